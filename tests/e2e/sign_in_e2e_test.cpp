#include "service_hosts.h"
#include "start_targets.h"
#include "tray_session.h"

#include <mutex>

namespace {
const std::string mailHost = MailHost;
const std::string signInHost = SignInHost;
const std::string sessionCookie = "SID=signed-in";

// The sign-in page reports what its script sees of the browser to the sign-in check.
const char signInPage[] = R"(<!doctype html><title>sign in</title><script>
fetch('/signin/check', {headers: {
  'X-Navigator-User-Agent': navigator.userAgent,
  'X-Navigator-User-Agent-Data': String('userAgentData' in navigator)}})
  .then(answer => answer.ok ? answer.text() : Promise.reject())
  .then(next => location.replace(next));
</script>)";

bool hasClientHints(const RecordedRequest& request) {
    return std::any_of(request.headers.begin(), request.headers.end(),
                       [](const auto& header) { return header.first.starts_with("sec-ch-ua"); });
}

std::string header(const RecordedRequest& request, const std::string& name) {
    const auto found = request.headers.find(name);
    return found == request.headers.end() ? std::string() : found->second;
}
} // namespace

// A stand-in for Google's sign-in: the mail page sends a visitor without the session cookie to
// the sign-in host, which lets in only a browser it takes for Firefox, with the same user
// agent in every request header and in navigator and no client hints against it; it then
// sets a long-lived cookie for the Google domain and sends the visitor back to the mail.
class SignIn : public TraySession {
protected:
    void prepareStart() override {
        server.setResponder(mailHost, "/mail", [](const RecordedRequest& request) {
            if (header(request, "cookie").find(sessionCookie) != std::string::npos)
                return FakeResponse{200, {}, "<!doctype html><title>inbox</title>"};
            return FakeResponse{
                302, {{"Location", "http://" + signInHost + "/ServiceLogin?continue=mail"}}, {}};
        });
        server.setResponder(signInHost, "/ServiceLogin", [this](const RecordedRequest& request) {
            std::lock_guard lock(m_mutex);
            m_pageUserAgent = header(request, "user-agent");
            m_pageClientHints = hasClientHints(request);
            return FakeResponse{200, {}, signInPage};
        });
        server.setResponder(signInHost, "/signin/check", [this](const RecordedRequest& request) {
            std::lock_guard lock(m_mutex);
            const std::string userAgent = header(request, "user-agent");
            const bool firefox = userAgent.find(" Gecko/20100101 Firefox/") != std::string::npos &&
                                 userAgent.find("Chrome") == std::string::npos;
            const bool oneBrowser = userAgent == m_pageUserAgent &&
                                    userAgent == header(request, "x-navigator-user-agent") &&
                                    header(request, "x-navigator-user-agent-data") == "false" &&
                                    !m_pageClientHints && !hasClientHints(request);
            if (!firefox || !oneBrowser) {
                m_refusal = "page " + m_pageUserAgent + ", check " + userAgent + ", navigator " +
                            header(request, "x-navigator-user-agent") + ", userAgentData " +
                            header(request, "x-navigator-user-agent-data");
                return FakeResponse{403, {}, "This browser or app may not be secure"};
            }
            ++m_signIns;
            return FakeResponse{200,
                                {{"Set-Cookie", sessionCookie + "; Domain=.google.com; Path=/; "
                                                                "Max-Age=31536000"}},
                                "http://" + mailHost + mailTarget};
        });
    }

    bool mailSeenSignedIn() {
        const auto requests = server.requests();
        return std::any_of(requests.begin(), requests.end(), [](const RecordedRequest& request) {
            return request.host == mailHost && request.target == mailTarget &&
                   header(request, "cookie").find(sessionCookie) != std::string::npos;
        });
    }

    int signIns() {
        std::lock_guard lock(m_mutex);
        return m_signIns;
    }

    std::string refusal() {
        std::lock_guard lock(m_mutex);
        return m_refusal;
    }

private:
    std::mutex m_mutex;
    std::string m_pageUserAgent;
    bool m_pageClientHints = false;
    std::string m_refusal;
    int m_signIns = 0;
};

TEST_F(SignIn, TheSignInTakesTheBrowserAndItsSessionOutlivesAnExitFromTheTray) {
    ASSERT_TRUE(eventually([&] { return mailSeenSignedIn() || !refusal().empty(); },
                           std::chrono::seconds(30)))
        << "the mail page went to the sign-in and back";
    ASSERT_EQ(refusal(), "") << "the sign-in turned the browser away";
    EXPECT_EQ(signIns(), 1);

    ASSERT_TRUE(tray.chooseFromMenu(Exit, shotPath("menu.png")));
    x11.waitUntil([&] { return !stillRunning(); }, std::chrono::seconds(30));
    const auto exitCode = pelorin->waitForExit(std::chrono::seconds(1));
    ASSERT_TRUE(exitCode.has_value()) << "退出 ended it";
    EXPECT_EQ(*exitCode, 0);
    ASSERT_TRUE(tray.waitUntilIconGone());

    server.clearRequests();
    pelorin = startPelorin();
    ASSERT_TRUE(waitForMainWindowShown()) << pelorin->stderrText().toStdString();
    ASSERT_TRUE(server.waitForRequest(mailHost, mailTarget, std::chrono::seconds(30)));
    EXPECT_TRUE(eventually([&] { return mailSeenSignedIn(); }, std::chrono::seconds(10)))
        << "the second start comes with the session cookie";
    waitUntilServerIsQuiet();
    EXPECT_EQ(server.countRequests(signInHost, "/ServiceLogin?continue=mail"), 0)
        << "still signed in: no way through the sign-in again";
    EXPECT_EQ(signIns(), 1);
}
