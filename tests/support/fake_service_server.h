#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace httplib {
class Server;
struct Request;
struct Response;
} // namespace httplib

struct RecordedRequest {
    std::string host;   // the Host header, lower case, without ":port"
    std::string target; // path with query, exactly as sent
    std::string method;
    std::chrono::steady_clock::time_point time;
    std::map<std::string, std::string> headers; // names in lower case; repeated ones joined
    std::string cookie;                         // the Cookie header, empty when none was sent

    // The header's value, empty when it was not sent.
    std::string header(const std::string& name) const;
};

// What a responder answers; a status of 3xx with a Location header redirects.
struct FakeResponse {
    int status = 200;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string html;
};

// What the server answers for a host and path: a page by default, or a file a page downloads.
struct ServedResponse {
    std::string body;
    std::string contentType = "text/html; charset=utf-8";
    std::vector<std::pair<std::string, std::string>> headers; // e.g. Content-Disposition
};

// A local HTTP server standing in for every web service. The browser is sent here with
// Chromium's host-resolver rule, so every host arrives on this one port and is told apart
// by its Host header. Every request is recorded, the page reports (/__report) too. Requests
// in a proxy's absolute form ("GET http://host/path") are taken as their path.
class FakeServiceServer {
public:
    using Observer = std::function<void(const RecordedRequest&)>;
    using Responder = std::function<FakeResponse(const RecordedRequest&)>;

    // port 0 picks a free one. Throws std::runtime_error when the port cannot be bound.
    explicit FakeServiceServer(int port = 0);
    ~FakeServiceServer();
    FakeServiceServer(const FakeServiceServer&) = delete;
    FakeServiceServer& operator=(const FakeServiceServer&) = delete;

    int port() const { return m_port; }
    // "MAP * 127.0.0.1:PORT"
    std::string hostResolverRules() const;
    // The value for QTWEBENGINE_CHROMIUM_FLAGS; the rule is quoted because Qt splits the
    // value at spaces.
    std::string pelorinChromiumFlags() const;

    // Serves html for host and path (a path ending in .pdf as a PDF document). A request whose
    // whole target (path with query) was set wins; else one set for its path without the query;
    // else the default page.
    void setPage(const std::string& host, const std::string& path, const std::string& html);
    // The same for any response: another content type, extra headers.
    void setResponse(const std::string& host, const std::string& path, ServedResponse response);
    // Answers requests for host and path (without the query) with what responder makes of
    // each, on a server thread; wins over a page set for them.
    void setResponder(const std::string& host, const std::string& path, Responder responder);

    // Serves the response's headers and the first half of its body for host and path, then
    // holds the rest back until releaseHeld() or the server's end: a download that stays under
    // way for as long as a test needs.
    void setHeldResponse(const std::string& host, const std::string& path, ServedResponse response);
    // Sends the rest of every held response, those to come too.
    void releaseHeld();

    std::vector<RecordedRequest> requests() const;
    int countRequests(const std::string& host, const std::string& pathWithQuery) const;
    // True as soon as a matching request has been recorded since the last clearRequests(),
    // including one recorded before the call; on a timeout, the message names the request
    // awaited and the last ones that came.
    testing::AssertionResult waitForRequest(const std::string& host,
                                            const std::string& pathWithQuery,
                                            std::chrono::milliseconds timeout);
    void clearRequests();

    // Called on a server thread for each request, after it is recorded.
    void setObserver(Observer observer);

private:
    void handle(const httplib::Request& request, httplib::Response& response);
    void serveHeld(ServedResponse held, httplib::Response& response);
    int countLocked(const std::string& host, const std::string& pathWithQuery) const;

    std::unique_ptr<httplib::Server> m_server;
    std::thread m_thread;
    int m_port = 0;

    mutable std::mutex m_mutex;
    std::condition_variable m_recorded;
    std::vector<RecordedRequest> m_requests;
    std::map<std::pair<std::string, std::string>, ServedResponse> m_pages;
    std::map<std::pair<std::string, std::string>, Responder> m_responders;
    std::map<std::pair<std::string, std::string>, ServedResponse> m_held;
    bool m_heldReleased = false;
    bool m_stopping = false;
    std::condition_variable m_heldChanged;
    Observer m_observer;
};
