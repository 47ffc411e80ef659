#pragma once

#include <string>

class TComponent;
class WebContext;

// Creates a component of a registered class by its class name, owned by AOwner, a browser on
// web; throws EDefinitionError for a class the program does not have.
TComponent* createComponent(const std::string& className, TComponent* AOwner, WebContext& web);
