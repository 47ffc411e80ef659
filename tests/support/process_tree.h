#pragma once

#include <sys/types.h>
#include <vector>

// A running program and the processes it started, read from /proc as a user's `ps` would.
namespace process_tree {

// The process and all its descendants that are alive now.
std::vector<pid_t> members(pid_t root);

// PSS in KiB summed over the tree (/proc/PID/smaps_rollup): each shared page counted once,
// split among the processes that map it.
long long pssKib(pid_t root);

// The anonymous and shared-memory part of that PSS: the tree's own memory, which other
// programs mapping the same libraries (another test's browser) do not lower.
long long ownMemoryKib(pid_t root);
// The same of one process alone.
long long processOwnMemoryKib(pid_t pid);

// The process that runs the program itself: the launcher's one child that runs the same
// executable (the launcher stays as a watch that starts it again after a fault), else root.
pid_t program(pid_t root);

// The web engine's renderers: the processes its zygote forked. They keep the zygote's
// command line, so they are known by their parent, not by their own arguments.
std::vector<pid_t> renderers(pid_t root);

// The processes of the tree that ended and that no one has waited for.
std::vector<pid_t> zombies(pid_t root);

// The engine's zygotes, the processes every renderer is forked from.
std::vector<pid_t> zygotes(pid_t root);

} // namespace process_tree
