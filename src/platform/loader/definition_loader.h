#pragma once

class TForm;
class WebContext;
struct ComponentDefinition;

// Builds a form from its definition: creates the components (owned by the form, its browsers on
// web), applies their settings, binds their events to the form's handlers by name, fills the
// form's fields, then lets every component finish its set-up in creation order. Throws
// EDefinitionError for an unknown class, setting, event or handler.
void loadDefinition(TForm& form, const ComponentDefinition& definition, WebContext& web);
