#pragma once

#include "fake_service_server.h"

#include <string>

// Sets a lasting cookie on its first visit and reports the cookies it finds on every load;
// then asks once more, a request that carries the cookie once the engine's store has it.
inline constexpr char cookieScript[] = R"(const seen = document.cookie;
if (!seen.includes('kept=yes'))
  document.cookie = 'kept=yes; max-age=86400; path=/';
fetch('/__report?cookies=' + encodeURIComponent(seen || 'none'))
  .then(() => fetch('/__report?stored'));)";
inline const std::string cookiePage =
    std::string("<!doctype html><title>mail</title><script>") + cookieScript + "</script>";

// Whether a load of the cookie page reported cookies containing expected (URL-encoded).
inline bool reportedCookie(const FakeServiceServer& server, const std::string& expected) {
    for (const RecordedRequest& request : server.requests()) {
        if (request.target.starts_with("/__report?cookies=") &&
            request.target.find(expected) != std::string::npos)
            return true;
    }
    return false;
}

// Whether the engine's cookie store holds the page's cookie: a request of the page carried it.
inline bool cookieStored(const FakeServiceServer& server) {
    for (const RecordedRequest& request : server.requests()) {
        if (request.target == "/__report?stored" &&
            request.cookie.find("kept=yes") != std::string::npos)
            return true;
    }
    return false;
}
