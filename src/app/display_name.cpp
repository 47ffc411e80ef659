#include "display_name.h"

std::string displayServer(const std::string& display) {
    std::string server = display;
    const auto colon = server.rfind(':');
    if (colon == std::string::npos)
        return server;
    if (const auto screen = server.find('.', colon); screen != std::string::npos)
        server.erase(screen);
    if (server.starts_with("unix:"))
        server.erase(0, 4);
    return server;
}
