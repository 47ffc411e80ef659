#include "session_hosts.h"

#include "service_hosts.h"
#include "service_table.h"

#include <QString>
#include <QUrl>
#include <algorithm>

namespace {
// "http://host[:port]/path" → "host[:port]"
std::string hostOf(const std::string& address) {
    const QUrl url(QString::fromStdString(address));
    const QString host = url.host();
    return (url.port() < 0 ? host : host + u':' + QString::number(url.port())).toStdString();
}
} // namespace

std::vector<std::string> ServiceHosts() {
    std::vector<std::string> hosts;
    for (const ServiceEntry& entry : ServiceTable()) {
        const std::string host = hostOf(entry.startAddress);
        if (std::find(hosts.begin(), hosts.end(), host) == hosts.end())
            hosts.push_back(host);
    }
    return hosts;
}

std::vector<std::string> SessionHosts() {
    std::vector<std::string> hosts = ServiceHosts();
    if (std::find(hosts.begin(), hosts.end(), SignInHost) == hosts.end())
        hosts.push_back(SignInHost);
    return hosts;
}
