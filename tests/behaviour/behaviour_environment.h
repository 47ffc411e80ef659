#pragma once

#include <QStringList>
#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <string>

class FakeServiceServer;
class FakeTlsServer;
class WebContext;

// The fake service server every browser of this test process is pointed at.
FakeServiceServer& fakeServer();

// The web context of the process's forms and browsers, made as the program makes its own.
WebContext& webContext();

// HTTPS servers with self-signed certificates: the one for UntrustedHost is trusted by no
// browser, the one for SecureHost by the tests' browsers, as a real site's would be.
FakeTlsServer& untrustedServer();
FakeTlsServer& secureServer();
inline constexpr char UntrustedHost[] = "untrusted.pelorin.test";
inline constexpr char SecureHost[] = "secure.pelorin.test";

// What the stand-in default browser was asked to open, one line per call, since the last
// forgetDefaultBrowserCalls().
QStringList defaultBrowserCalls();
void forgetDefaultBrowserCalls();

// Runs the event loop until the condition holds or the time is up; returns the condition.
bool processEventsUntil(const std::function<bool()>& condition,
                        std::chrono::milliseconds timeout = std::chrono::seconds(15));
void processEventsFor(std::chrono::milliseconds duration);
// The same as an assertion: on a timeout its message says what `seen` last told of what was
// waited for, not only that it did not come.
testing::AssertionResult eventsBring(const std::function<bool()>& condition,
                                     const std::function<std::string()>& seen,
                                     std::chrono::milliseconds timeout = std::chrono::seconds(15));
// The same where the condition has nothing of its own to tell: on a timeout the message says
// what was on the screen (the windows shown, the focus) and the program's last log lines.
testing::AssertionResult eventsBring(const std::function<bool()>& condition,
                                     std::chrono::milliseconds timeout = std::chrono::seconds(15));

// The host and path-with-query of a service's start address.
std::string hostOf(const std::string& address);
std::string targetOf(const std::string& address);
