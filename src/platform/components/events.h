#pragma once

#include "components/t_object.h"
#include "definition/definition_error.h"

#include <any>
#include <functional>
#include <string>
#include <utility>

using TNotifyEvent = std::function<void(TObject* Sender)>;
using TCloseQueryEvent = std::function<void(TObject* Sender, bool& CanClose)>;

// A form's handler, bound to the form instance, as the window definition refers to it by name:
// an event of the types above or of a wing's own (a browser's new window), held as the type
// the form made it of.
class PublishedMethod {
public:
    template <class Result, class... Parameters>
    PublishedMethod(std::function<Result(Parameters...)> handler) : m_handler(std::move(handler)) {}

    template <class Event> const Event* as() const { return std::any_cast<Event>(&m_handler); }

private:
    std::any m_handler;
};

// Takes the handler of the type an event expects, or throws naming the event.
template <class Event>
Event eventHandler(const PublishedMethod& method, const std::string& eventName) {
    if (const Event* handler = method.as<Event>())
        return *handler;
    throw EDefinitionError("the handler bound to " + eventName + " has the wrong parameters");
}
