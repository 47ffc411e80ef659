#pragma once

#include "components/t_object.h"
#include "definition/definition_error.h"
#include "shell/win_types.h"

#include <functional>
#include <string>
#include <variant>

using TNotifyEvent = std::function<void(TObject* Sender)>;
using TCloseQueryEvent = std::function<void(TObject* Sender, bool& CanClose)>;
// A page asks for a new window on bstrUrl; setting Cancel keeps it from opening anywhere else.
using TEWBNewWindow3 =
    std::function<void(TObject* ASender, WordBool& Cancel, const std::u16string& bstrUrl)>;

// A form's handler, bound to the form instance, as the window definition refers to it by name.
using PublishedMethod = std::variant<TNotifyEvent, TCloseQueryEvent, TEWBNewWindow3>;

// Takes the handler of the type an event expects, or throws naming the event.
template <class Event>
Event eventHandler(const PublishedMethod& method, const std::string& eventName) {
    if (const auto* handler = std::get_if<Event>(&method))
        return *handler;
    throw EDefinitionError("the handler bound to " + eventName + " has the wrong parameters");
}
