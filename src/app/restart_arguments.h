#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

// What a copy started again takes over from the one before it.
struct RestartState {
    std::size_t service = 0; // the row of the service whose page was active
    bool hidden = false;     // the window was in the tray
    bool afterFault = false; // the copy before was brought down by a fault, not restarted
};

// The command line of a copy started again: the program's own arguments and the state.
struct RestartArguments {
    std::vector<std::string> own; // the program's own arguments, argv[0] first
    std::optional<RestartState> resumed;
};

RestartArguments readRestartArguments(const std::vector<std::string>& arguments);
// An argv for texts, ending in a null: valid while texts is unchanged.
std::vector<char*> argumentPointers(std::vector<std::string>& texts);
std::vector<std::string> argumentsResuming(const std::vector<std::string>& own,
                                           const RestartState& state);
