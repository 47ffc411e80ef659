#include "service_hosts.h"
#include "session_hosts.h"

#include <gtest/gtest.h>

TEST(SessionHosts, AreTheServicesHostsOnceEachAndTheSignInHost) {
    const std::vector<std::string> expected = {MailHost, PortalHost, TranslateHost, TaskListHost,
                                               SignInHost};
    EXPECT_EQ(SessionHosts(), expected);
}

TEST(SessionHosts, TheServicesOwnHostsLeaveOutTheSignInHost) {
    const std::vector<std::string> expected = {MailHost, PortalHost, TranslateHost, TaskListHost};
    EXPECT_EQ(ServiceHosts(), expected);
}
