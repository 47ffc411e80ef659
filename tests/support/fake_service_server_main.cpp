// fake-service-server [--port N] [--log FILE]: the fake service server on its own, for manual
// runs and benchmarks. Prints PORT=N, logs "time_ms host target" per request (time_ms is
// Unix time in milliseconds) and runs until SIGTERM or SIGINT.
#include "fake_service_server.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <mutex>
#include <optional>
#include <pthread.h>
#include <stdexcept>
#include <string>

namespace {

int usage(const char* program) {
    std::cerr << "usage: " << program << " [--port N] [--log FILE]\n";
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    int port = 0;
    std::optional<std::string> logPath;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--port" && i + 1 < argc) {
            char* end = nullptr;
            const long value = std::strtol(argv[++i], &end, 10);
            if (*end != '\0' || value < 0 || value > 65535) {
                return usage(argv[0]);
            }
            port = static_cast<int>(value);
        } else if (arg == "--log" && i + 1 < argc) {
            logPath = argv[++i];
        } else {
            return usage(argv[0]);
        }
    }

    // Blocked before the server threads exist, so that they inherit the mask and the
    // signals reach only the sigwait() below.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    std::ofstream log;
    if (logPath) {
        log.open(*logPath, std::ios::app);
        if (!log) {
            std::cerr << "fake-service-server: cannot open " << *logPath << ": "
                      << std::strerror(errno) << "\n";
            return 1;
        }
    }
    std::mutex logMutex;

    try {
        FakeServiceServer server(port);
        if (logPath) {
            server.setObserver([&](const RecordedRequest& request) {
                const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(
                    std::chrono::system_clock::now().time_since_epoch());
                std::lock_guard lock(logMutex);
                log << now.count() << ' ' << request.host << ' ' << request.target << std::endl;
            });
        }
        std::cout << "PORT=" << server.port() << std::endl;

        int received = 0;
        sigwait(&stopSignals, &received);
    } catch (const std::exception& error) {
        std::cerr << "fake-service-server: " << error.what() << "\n";
        return 1;
    }
    return 0;
}
