#include "loader/definition_loader.h"

#include "components/t_form.h"
#include "definition/component_definition.h"
#include "loader/component_registry.h"

namespace {
void applySettings(TForm& form, TComponent& component, const ComponentDefinition& definition) {
    for (const auto& [name, value] : definition.properties)
        component.setProperty(name, value);
    for (const auto& [eventName, handlerName] : definition.events) {
        const auto handler = form.MethodAddress(handlerName);
        if (!handler)
            throw EDefinitionError(std::string(definition.name)
                                       .append(".")
                                       .append(eventName)
                                       .append(": the form has no handler ")
                                       .append(handlerName));
        component.bindEvent(eventName, *handler);
    }
}

void createChildren(TForm& form, TComponent& parent, const ComponentDefinition& definition,
                    WebContext& web, std::vector<TComponent*>& created) {
    for (const ComponentDefinition& childDefinition : definition.children) {
        TComponent* child = createComponent(childDefinition.className, &form, web);
        child->Name = childDefinition.name;
        form.bindField(child->Name, *child);
        child->setParentComponent(&parent);
        applySettings(form, *child, childDefinition);
        created.push_back(child);
        createChildren(form, *child, childDefinition, web, created);
    }
}
} // namespace

void loadDefinition(TForm& form, const ComponentDefinition& definition, WebContext& web) {
    if (definition.className != form.ClassName())
        throw EDefinitionError("the definition is of " + definition.className + ", not " +
                               std::string(form.ClassName()));
    form.Name = definition.name;
    applySettings(form, form, definition);
    std::vector<TComponent*> created;
    createChildren(form, form, definition, web, created);
    for (TComponent* component : created)
        component->Loaded();
    form.Loaded();
}
