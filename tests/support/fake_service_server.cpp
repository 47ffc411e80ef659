#include "fake_service_server.h"

#include <algorithm>
#include <cctype>
#include <httplib.h>
#include <memory>
#include <optional>
#include <stdexcept>
#include <sys/socket.h>

namespace {

std::string lowerCase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

std::string hostWithoutPort(std::string host) {
    host = lowerCase(std::move(host));
    if (!host.empty() && host.front() == '[') {
        return host.substr(0, host.find(']') + 1);
    }
    return host.substr(0, host.find(':'));
}

std::string htmlEscaped(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

std::string defaultPage(const std::string& host, const std::string& path) {
    const std::string name = htmlEscaped(host + " " + path);
    return "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>" + name +
           "</title></head>\n<body><h1>" + name + "</h1></body></html>\n";
}

ServedResponse htmlResponse(std::string html) {
    ServedResponse response;
    response.body = std::move(html);
    return response;
}

// A proxy asks in absolute form ("http://host/path"); the page is the same as for "/path".
std::string originFormTarget(const std::string& target) {
    const std::string scheme = "http://";
    if (target.compare(0, scheme.size(), scheme) != 0)
        return target;
    const auto path = target.find('/', scheme.size());
    return path == std::string::npos ? "/" : target.substr(path);
}
} // namespace

std::string RecordedRequest::header(const std::string& name) const {
    const auto found = headers.find(name);
    return found == headers.end() ? std::string() : found->second;
}

FakeServiceServer::FakeServiceServer(int port) : m_server(std::make_unique<httplib::Server>()) {
    // Five pages keep several keep-alive connections each, and every connection holds a
    // pool thread: the default pool of 8 would leave new requests queued for seconds.
    m_server->new_task_queue = [] { return new httplib::ThreadPool(64); };
    // httplib's default adds SO_REUSEPORT, which lets a second server share a taken port.
    m_server->set_socket_options([](socket_t socket) {
        const int on = 1;
        setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    });
    const auto handler = [this](const httplib::Request& request, httplib::Response& response) {
        handle(request, response);
    };
    m_server->Get(".*", handler);
    m_server->Post(".*", handler);
    m_server->Put(".*", handler);
    m_server->Patch(".*", handler);
    m_server->Delete(".*", handler);
    m_server->Options(".*", handler);

    if (port == 0) {
        m_port = m_server->bind_to_any_port("127.0.0.1");
    } else if (m_server->bind_to_port("127.0.0.1", port)) {
        m_port = port;
    }
    if (m_port <= 0) {
        throw std::runtime_error("FakeServiceServer: cannot listen on 127.0.0.1:" +
                                 std::to_string(port));
    }
    m_thread = std::thread([this] { m_server->listen_after_bind(); });
    // stop() before the loop runs would be lost and the join below would hang.
    while (!m_server->is_running()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

FakeServiceServer::~FakeServiceServer() {
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_heldChanged.notify_all();
    m_server->stop();
    m_thread.join();
}

std::string FakeServiceServer::hostResolverRules() const {
    return "MAP * 127.0.0.1:" + std::to_string(m_port);
}

std::string FakeServiceServer::pelorinChromiumFlags() const {
    return "--host-resolver-rules=\"" + hostResolverRules() + "\" --disable-gpu";
}

void FakeServiceServer::setPage(const std::string& host, const std::string& path,
                                const std::string& html) {
    ServedResponse response = htmlResponse(html);
    if (path.ends_with(".pdf"))
        response.contentType = "application/pdf";
    setResponse(host, path, std::move(response));
}

void FakeServiceServer::setResponse(const std::string& host, const std::string& path,
                                    ServedResponse response) {
    std::lock_guard lock(m_mutex);
    m_pages[{hostWithoutPort(host), path}] = std::move(response);
}

void FakeServiceServer::setResponder(const std::string& host, const std::string& path,
                                     Responder responder) {
    std::lock_guard lock(m_mutex);
    m_responders[{hostWithoutPort(host), path}] = std::move(responder);
}

void FakeServiceServer::setHeldResponse(const std::string& host, const std::string& path,
                                        ServedResponse response) {
    std::lock_guard lock(m_mutex);
    m_held[{hostWithoutPort(host), path}] = std::move(response);
    m_heldReleased = false;
}

void FakeServiceServer::releaseHeld() {
    {
        std::lock_guard lock(m_mutex);
        m_heldReleased = true;
    }
    m_heldChanged.notify_all();
}

void FakeServiceServer::serveHeld(ServedResponse held, httplib::Response& response) {
    for (const auto& [name, value] : held.headers)
        response.set_header(name, value);
    auto body = std::make_shared<std::string>(std::move(held.body));
    const size_t half = body->size() / 2;
    response.set_content_provider(
        body->size(), held.contentType,
        [this, body, half](size_t offset, size_t, httplib::DataSink& sink) {
            if (offset < half)
                return sink.write(body->data() + offset, half - offset);
            std::unique_lock lock(m_mutex);
            // The browser may give up on it meanwhile (a cancelled download).
            while (!m_heldReleased && !m_stopping) {
                m_heldChanged.wait_for(lock, std::chrono::milliseconds(100));
                if (sink.is_writable && !sink.is_writable())
                    return false;
            }
            if (m_stopping)
                return false;
            lock.unlock();
            return sink.write(body->data() + offset, body->size() - offset);
        });
}

std::vector<RecordedRequest> FakeServiceServer::requests() const {
    std::lock_guard lock(m_mutex);
    return m_requests;
}

int FakeServiceServer::countRequests(const std::string& host,
                                     const std::string& pathWithQuery) const {
    std::lock_guard lock(m_mutex);
    return countLocked(host, pathWithQuery);
}

testing::AssertionResult FakeServiceServer::waitForRequest(const std::string& host,
                                                           const std::string& pathWithQuery,
                                                           std::chrono::milliseconds timeout) {
    std::unique_lock lock(m_mutex);
    if (m_recorded.wait_for(lock, timeout, [&] { return countLocked(host, pathWithQuery) > 0; }))
        return testing::AssertionSuccess();
    std::string last;
    const auto from = m_requests.size() > 8 ? m_requests.end() - 8 : m_requests.begin();
    for (auto request = from; request != m_requests.end(); ++request)
        last += " " + request->host + request->target;
    return testing::AssertionFailure()
           << "no request for " << host << pathWithQuery << " within " << timeout.count()
           << " ms; the last ones:" << (last.empty() ? " none" : last);
}

void FakeServiceServer::clearRequests() {
    std::lock_guard lock(m_mutex);
    m_requests.clear();
}

void FakeServiceServer::setObserver(Observer observer) {
    std::lock_guard lock(m_mutex);
    m_observer = std::move(observer);
}

int FakeServiceServer::countLocked(const std::string& host,
                                   const std::string& pathWithQuery) const {
    return static_cast<int>(std::count_if(m_requests.begin(), m_requests.end(), [&](auto& r) {
        return r.host == host && r.target == pathWithQuery;
    }));
}

void FakeServiceServer::handle(const httplib::Request& request, httplib::Response& response) {
    RecordedRequest recorded{hostWithoutPort(request.get_header_value("Host")),
                             originFormTarget(request.target),
                             request.method,
                             std::chrono::steady_clock::now(),
                             {},
                             request.get_header_value("Cookie")};
    for (const auto& [name, value] : request.headers) {
        std::string& joined = recorded.headers[lowerCase(name)];
        joined += joined.empty() ? value : ", " + value;
    }
    Observer observer;
    Responder responder;
    ServedResponse page;
    std::optional<ServedResponse> held;
    {
        std::lock_guard lock(m_mutex);
        m_requests.push_back(recorded);
        observer = m_observer;
        const std::string withoutQuery = recorded.target.substr(0, recorded.target.find('?'));
        auto found = m_pages.find({recorded.host, recorded.target});
        if (found == m_pages.end()) {
            found = m_pages.find({recorded.host, withoutQuery});
        }
        page = found != m_pages.end() ? found->second
                                      : htmlResponse(defaultPage(recorded.host, withoutQuery));
        const auto respond = m_responders.find({recorded.host, withoutQuery});
        if (respond != m_responders.end())
            responder = respond->second;
        const auto holding = m_held.find({recorded.host, withoutQuery});
        if (holding != m_held.end())
            held = holding->second;
    }
    m_recorded.notify_all();
    if (observer) {
        observer(recorded);
    }

    if (request.path == "/__report") {
        // Pages report with fetch() from their own origin to any host; let them all through.
        response.status = 204;
        response.set_header("Access-Control-Allow-Origin", "*");
        response.set_header("Access-Control-Allow-Headers", "*");
        response.set_header("Access-Control-Allow-Methods", "GET, POST, OPTIONS");
        return;
    }
    response.set_header("Cache-Control", "no-store");
    if (held)
        return serveHeld(std::move(*held), response);
    if (responder) {
        const FakeResponse answer = responder(recorded);
        response.status = answer.status;
        page = htmlResponse(answer.html);
        page.headers = answer.headers;
    }
    for (const auto& [name, value] : page.headers) {
        response.set_header(name, value);
    }
    response.set_content(page.body, page.contentType);
}
