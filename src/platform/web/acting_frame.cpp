#include "web/acting_frame.h"

#include "web/site_name.h"

#include <QUrl>
#include <QUuid>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <chrono>

namespace {
// Longer than the engine lets a click count for a navigation (5 s in Chromium).
constexpr std::chrono::seconds lately{10};
} // namespace

ActingFrame::ActingFrame(QWebEnginePage& page)
    : m_mark(QUuid::createUuid().toString(QUuid::WithoutBraces)) {
    QWebEngineScript script;
    script.setName(QStringLiteral("acting-frame"));
    script.setWorldId(QWebEngineScript::ApplicationWorld);
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setRunsOnSubFrames(true);
    // Capturing on the window, registered before any of the page's scripts run: the page
    // cannot stop these before they are heard.
    script.setSourceCode(QStringLiteral("(function() {"
                                        "  const report = function() {"
                                        "    console.log('%1 ' + self.origin);"
                                        "  };"
                                        "  for (const type of ['pointerdown', 'keydown'])"
                                        "    addEventListener(type, report, true);"
                                        "})();")
                             .arg(m_mark));
    page.scripts().insert(script);
}

void ActingFrame::take(const QString& consoleMessage) {
    if (!consoleMessage.startsWith(m_mark + u' '))
        return;
    m_origin = consoleMessage.mid(m_mark.size() + 1);
    m_since.start();
}

QString ActingFrame::site() const {
    if (!m_since.isValid() || m_since.elapsed() > std::chrono::milliseconds(lately).count())
        return {};
    return siteName(QUrl(m_origin));
}
