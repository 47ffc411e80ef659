// bench-page-server [--port N] [--log FILE] [--tls CERT KEY] [--page HOST PATH FILE]...: the
// benchmarks' own
// stand-in for every web service. Like the tests' fake server it takes every host on one port
// (the browsers are sent here with a host-resolver rule) and logs "time_ms host target" per
// request, time_ms being Unix time in milliseconds; unlike it, it serves pages read from files,
// so that a benchmark can give each service a page of its own (a colour, a timer). With --tls
// it speaks HTTPS: Debian's Chromium upgrades the Google hosts to https (they are on its HSTS
// preload list), so its server must answer TLS where Pelorin's answers plain HTTP.
// A page is chosen by Host header and path without the query; others get a plain page.
// Prints PORT=N and runs until SIGTERM or SIGINT.
#include <algorithm>
#include <cctype>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <httplib.h>
#include <iostream>
#include <map>
#include <memory>
#include <mutex>
#include <pthread.h>
#include <sstream>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <utility>

namespace {

std::string hostWithoutPort(std::string host) {
    std::transform(host.begin(), host.end(), host.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return host.substr(0, host.find(':'));
}

int usage(const char* program) {
    std::cerr << "usage: " << program
              << " [--port N] [--log FILE] [--tls CERT KEY] [--page HOST PATH FILE]...\n";
    return 2;
}

bool readFile(const std::string& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream buffer;
    buffer << in.rdbuf();
    text = buffer.str();
    return true;
}

} // namespace

int main(int argc, char** argv) {
    int port = 0;
    std::string logPath;
    std::string certPath;
    std::string keyPath;
    std::map<std::pair<std::string, std::string>, std::string> pages;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--port" && i + 1 < argc) {
            port = std::atoi(argv[++i]);
        } else if (arg == "--log" && i + 1 < argc) {
            logPath = argv[++i];
        } else if (arg == "--tls" && i + 2 < argc) {
            certPath = argv[++i];
            keyPath = argv[++i];
        } else if (arg == "--page" && i + 3 < argc) {
            const std::string host = hostWithoutPort(argv[i + 1]);
            const std::string path = argv[i + 2];
            std::string html;
            if (!readFile(argv[i + 3], html)) {
                std::cerr << "bench-page-server: cannot read " << argv[i + 3] << "\n";
                return 1;
            }
            pages[{host, path}] = std::move(html);
            i += 3;
        } else {
            return usage(argv[0]);
        }
    }

    // Blocked before the server threads exist, so that only sigwait() below sees them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    std::ofstream log;
    if (!logPath.empty()) {
        log.open(logPath, std::ios::app);
        if (!log) {
            std::cerr << "bench-page-server: cannot open " << logPath << "\n";
            return 1;
        }
    }
    std::mutex logMutex;

    std::unique_ptr<httplib::Server> tlsOrPlain;
    if (certPath.empty()) {
        tlsOrPlain = std::make_unique<httplib::Server>();
    } else {
        auto tls = std::make_unique<httplib::SSLServer>(certPath.c_str(), keyPath.c_str());
        if (!tls->is_valid()) {
            std::cerr << "bench-page-server: cannot use " << certPath << " and " << keyPath << "\n";
            return 1;
        }
        tlsOrPlain = std::move(tls);
    }
    httplib::Server& server = *tlsOrPlain;
    // Two browsers with five pages each keep many keep-alive connections, each holding a
    // pool thread: httplib's default pool of 8 would queue new requests for seconds.
    server.new_task_queue = [] { return new httplib::ThreadPool(64); };
    server.set_socket_options([](socket_t socket) {
        const int on = 1;
        setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    });
    server.Get(".*", [&](const httplib::Request& request, httplib::Response& response) {
        const std::string host = hostWithoutPort(request.get_header_value("Host"));
        if (log.is_open()) {
            const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(
                std::chrono::system_clock::now().time_since_epoch());
            std::lock_guard lock(logMutex);
            log << now.count() << ' ' << host << ' ' << request.target << std::endl;
        }
        if (request.path == "/favicon.ico") {
            response.status = 404;
            return;
        }
        const auto found = pages.find({host, request.path});
        response.set_header("Cache-Control", "no-store");
        response.set_content(found != pages.end()
                                 ? found->second
                                 : "<!DOCTYPE html><html><head><meta charset=\"utf-8\">"
                                   "<title>bench</title></head><body></body></html>\n",
                             "text/html; charset=utf-8");
    });

    if (port == 0)
        port = server.bind_to_any_port("127.0.0.1");
    else if (!server.bind_to_port("127.0.0.1", port))
        port = -1;
    if (port <= 0) {
        std::cerr << "bench-page-server: cannot listen\n";
        return 1;
    }
    std::thread thread([&] { server.listen_after_bind(); });
    while (!server.is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::cout << "PORT=" << port << std::endl;

    int received = 0;
    sigwait(&stopSignals, &received);
    server.stop();
    thread.join();
    return 0;
}
