#include "web_profile.h"

#include "download_prompt.h"

#include <QWebEngineProfile>
#include <memory>

namespace {
std::unique_ptr<QWebEngineProfile>& instance() {
    static std::unique_ptr<QWebEngineProfile> profile;
    return profile;
}
} // namespace

namespace WebProfile {
QWebEngineProfile* shared() {
    auto& profile = instance();
    if (!profile) {
        profile = std::make_unique<QWebEngineProfile>(QStringLiteral("Pelorin"));
        askWhereToSaveDownloads(*profile);
    }
    return profile.get();
}

void release() {
    instance().reset();
}
} // namespace WebProfile
