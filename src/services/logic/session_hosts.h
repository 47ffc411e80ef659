#pragma once

#include <string>
#include <vector>

// The hosts whose pages belong to the user's session in the program: every service's host and
// the sign-in host, each once, in service table order with the sign-in host last. A clicked new
// window on one of them opens in the program, where the session is, not in another browser.
std::vector<std::string> SessionHosts();

// The services' own hosts, each once, in service table order: their pages may notify.
std::vector<std::string> ServiceHosts();
