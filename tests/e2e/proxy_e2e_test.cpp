#include "e2e_session.h"
#include "proxy_server.h"
#include "service_hosts.h"
#include "tab_positions.h"

#include <QDir>
#include <QTemporaryDir>
#include <set>

namespace {
struct StartRequest {
    std::string host;
    std::string target;
};

// The start address of each tab, in tab order.
const StartRequest startRequests[] = {
    {MailHost, "/mail?hl=zh-CN"},
    {PortalHost, "/calendar/render"},
    {PortalHost, "/reader/view/?tab=cy"},
    {TranslateHost, "/translate_t"},
    {TaskListHost, "/"},
};

QString absolute(const StartRequest& request) {
    return QString::fromStdString("http://" + request.host + request.target);
}

struct ProxyCase {
    const char* noProxy;         // the desktop's no_proxy
    std::set<int> bypassingTabs; // tabs whose host no_proxy names
};

void PrintTo(const ProxyCase& c, std::ostream* out) {
    *out << "no_proxy=" << c.noProxy << " (tabs past the proxy:";
    for (const int tab : c.bypassingTabs)
        *out << ' ' << tab;
    *out << ')';
}
} // namespace

// The program goes through the desktop's proxy, as the http_proxy and no_proxy variables
// give it, to a real proxy server that alone leads to the fake services: the browsers are
// given no host resolver rule, so only what the proxy forwards reaches a service.
class DesktopProxy : public E2eSession {
protected:
    void startProxy(const QString& user = {}, const QString& password = {}) {
        ASSERT_TRUE(scratch.isValid());
        proxy = std::make_unique<ProxyServer>(scratch.path(), server.port(), user, password);
        ASSERT_TRUE(proxy->isRunning()) << "tinyproxy did not start";
    }

    std::unique_ptr<PelorinProcess> startThroughProxy(const QString& noProxy = {}) {
        auto process = std::make_unique<PelorinProcess>(PELORIN_BINARY, home, server);
        QProcessEnvironment& environment = process->environment();
        environment.insert("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu");
        for (const char* name : {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY",
                                 "all_proxy", "ALL_PROXY", "no_proxy", "NO_PROXY"})
            environment.remove(QString::fromLatin1(name));
        environment.insert("http_proxy", proxy->address());
        if (!noProxy.isEmpty())
            environment.insert("no_proxy", noProxy);
        EXPECT_TRUE(process->start());
        return process;
    }

    bool requested(const StartRequest& request) {
        return server.countRequests(request.host, request.target) > 0;
    }

    QTemporaryDir scratch;
    std::unique_ptr<ProxyServer> proxy;
};

class DesktopProxyCases : public DesktopProxy, public testing::WithParamInterface<ProxyCase> {};

TEST_P(DesktopProxyCases, EveryServicePageGoesThroughTheProxyBarTheHostsNoProxyNames) {
    startProxy();
    auto pelorin = startThroughProxy(QString::fromLatin1(GetParam().noProxy));
    const auto window = waitForMainWindowShown();
    ASSERT_TRUE(window) << pelorin->stderrText().toStdString();
    for (int tab = 0; tab < 5; ++tab) {
        if (tab > 0) {
            ASSERT_TRUE(clickTab(x11, *window, tab));
        }
        if (!GetParam().bypassingTabs.contains(tab)) {
            EXPECT_TRUE(
                eventually([&] { return requested(startRequests[tab]); }, std::chrono::seconds(20)))
                << startRequests[tab].host << startRequests[tab].target;
        }
    }
    waitUntilServerIsQuiet();

    const QStringList throughProxy = proxy->requestedAddresses();
    for (int tab = 0; tab < 5; ++tab) {
        const bool bypassing = GetParam().bypassingTabs.contains(tab);
        EXPECT_EQ(throughProxy.contains(absolute(startRequests[tab])), !bypassing)
            << absolute(startRequests[tab]).toStdString() << " in "
            << throughProxy.join(u' ').toStdString();
        EXPECT_EQ(requested(startRequests[tab]), !bypassing);
    }
    for (const RecordedRequest& request : server.requests())
        EXPECT_NE(request.header("via").find("tinyproxy"), std::string::npos)
            << request.host << request.target;
}

INSTANTIATE_TEST_SUITE_P(NoProxy, DesktopProxyCases,
                         testing::Values(ProxyCase{"", {}}, ProxyCase{TaskListHost, {4}}));

namespace {
constexpr char proxyUser[] = "pel";
constexpr char proxyPassword[] = "orin9";
} // namespace

// A proxy that wants a login: the program's dialog comes up for it, and the login typed there
// takes the page through; cancelled, nothing gets through.
class ProxyLogin : public DesktopProxy {
protected:
    std::optional<xcb_window_t> waitForLoginDialog() {
        std::optional<xcb_window_t> found;
        x11.waitUntil(
            [&] {
                for (const xcb_window_t window : x11.findWindowsByClass("Pelorin")) {
                    if (x11.title(window) == "需要登录" && x11.isViewable(window) &&
                        x11.activeWindow() == window)
                        found = window;
                }
                return found.has_value();
            },
            std::chrono::seconds(20));
        return found;
    }

    bool type(const std::string& text) {
        for (const char c : text) {
            if (!x11.key(std::string(1, c)))
                return false;
        }
        return true;
    }
};

TEST_F(ProxyLogin, TheLoginTypedInTheProgramsDialogTakesThePageThrough) {
    startProxy(QString::fromLatin1(proxyUser), QString::fromLatin1(proxyPassword));
    auto pelorin = startThroughProxy();
    const auto dialog = waitForLoginDialog();
    ASSERT_TRUE(dialog) << pelorin->stderrText().toStdString();
    EXPECT_FALSE(requested(startRequests[0]));
    ASSERT_TRUE(type(proxyUser));
    ASSERT_TRUE(x11.key("Tab"));
    ASSERT_TRUE(type(proxyPassword));
    ASSERT_TRUE(x11.key("Return"));
    EXPECT_TRUE(eventually([&] { return requested(startRequests[0]); }, std::chrono::seconds(20)));
}

TEST_F(ProxyLogin, CancelledNothingGetsThrough) {
    startProxy(QString::fromLatin1(proxyUser), QString::fromLatin1(proxyPassword));
    auto pelorin = startThroughProxy();
    const auto dialog = waitForLoginDialog();
    ASSERT_TRUE(dialog) << pelorin->stderrText().toStdString();
    ASSERT_TRUE(x11.key("Escape"));
    EXPECT_TRUE(eventually([&] { return !x11.isViewable(*dialog); }, std::chrono::seconds(10)));
    waitUntilServerIsQuiet();
    EXPECT_TRUE(server.requests().empty());
    EXPECT_TRUE(proxy->requestedAddresses().contains(absolute(startRequests[0])))
        << "the page was asked of the proxy";
}
