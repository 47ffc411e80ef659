#include "restart_arguments.h"

#include <charconv>
#include <string_view>

namespace {
constexpr std::string_view ServiceArgument = "--restarted-on-service=";
constexpr std::string_view HiddenArgument = "--restarted-hidden";
constexpr std::string_view FaultArgument = "--restarted-after-fault";
} // namespace

RestartArguments readRestartArguments(const std::vector<std::string>& arguments) {
    RestartArguments read;
    bool restarted = false;
    RestartState state;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view argument(arguments[i]);
        if (i > 0 && argument.starts_with(ServiceArgument)) {
            const std::string_view number = argument.substr(ServiceArgument.size());
            restarted =
                std::from_chars(number.data(), number.data() + number.size(), state.service).ec ==
                std::errc();
        } else if (i > 0 && argument == HiddenArgument) {
            state.hidden = true;
        } else if (i > 0 && argument == FaultArgument) {
            state.afterFault = true;
        } else {
            read.own.emplace_back(argument);
        }
    }
    if (restarted)
        read.resumed = state;
    return read;
}

std::vector<std::string> argumentsResuming(const std::vector<std::string>& own,
                                           const RestartState& state) {
    std::vector<std::string> arguments = own;
    arguments.push_back(std::string(ServiceArgument) + std::to_string(state.service));
    if (state.hidden)
        arguments.emplace_back(HiddenArgument);
    if (state.afterFault)
        arguments.emplace_back(FaultArgument);
    return arguments;
}

std::vector<char*> argumentPointers(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    pointers.reserve(texts.size() + 1);
    for (std::string& text : texts)
        pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}
