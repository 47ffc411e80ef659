#include "web/page/acting_frame.h"

#include "web/dialogs/site_name.h"

#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <QUuid>
#include <QVariant>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QtWebEngineCore/qtwebenginecoreversion.h>
#include <chrono>
#include <memory>
#if QTWEBENGINECORE_VERSION >= QT_VERSION_CHECK(6, 8, 0)
#include <QWebEngineFrame>
#endif

namespace {
#if QTWEBENGINECORE_VERSION < QT_VERSION_CHECK(6, 8, 0)
// Longer than the engine lets a click count for a navigation (5 s in Chromium).
constexpr std::chrono::seconds lately{10};
#else
// A frame that does not answer (busy, or gone) does not hold the question up for long.
constexpr std::chrono::milliseconds answerTime{500};

// The answers of the page's frames, in document order, parents before their children.
struct FrameAnswers {
    std::function<void(const QString&)> found;
    QList<QString> focusedOrigins; // per frame: its origin when it has the focus, else empty
    int waiting = 0;
    bool done = false;
};

void collectFrames(const QWebEngineFrame& frame, QList<QWebEngineFrame>& frames) {
    frames << frame;
    for (const QWebEngineFrame& child : frame.children())
        collectFrames(child, frames);
}
#endif
} // namespace

ActingFrame::ActingFrame(QWebEnginePage& page, const QStringList& ownHosts)
    : m_page(page), m_ownHosts(ownHosts),
      m_mark(QUuid::createUuid().toString(QUuid::WithoutBraces)) {
#if QTWEBENGINECORE_VERSION < QT_VERSION_CHECK(6, 8, 0)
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
#endif
}

void ActingFrame::take(const QString& consoleMessage) {
    if (!consoleMessage.startsWith(m_mark + u' '))
        return;
    m_origin = consoleMessage.mid(m_mark.size() + 1);
    m_since.start();
}

void ActingFrame::findSite(std::function<void(const QString&)> found) {
#if QTWEBENGINECORE_VERSION < QT_VERSION_CHECK(6, 8, 0)
    const bool heardLately =
        m_since.isValid() && m_since.elapsed() <= std::chrono::milliseconds(lately).count();
    const QString heard = heardLately ? siteName(QUrl(m_origin), m_ownHosts) : QString();
    QTimer::singleShot(0, this, [found = std::move(found), heard] { found(heard); });
#else
    // Qt 6.8 runs the page's scripts in no frame of another site, so a press there goes
    // unheard; the frame the user pressed in is the one with the focus, the innermost of the
    // frames that have it. Each frame's own world answers, where its page cannot.
    auto answers = std::make_shared<FrameAnswers>();
    answers->found = std::move(found);
    QList<QWebEngineFrame> frames;
    collectFrames(m_page.mainFrame(), frames);
    answers->focusedOrigins.resize(frames.size());
    answers->waiting = static_cast<int>(frames.size());
    const QPointer<ActingFrame> self(this);
    const auto finish = [self, answers] {
        if (!self || answers->done)
            return;
        answers->done = true;
        QString origin;
        for (const QString& focused : answers->focusedOrigins) {
            if (!focused.isEmpty())
                origin = focused;
        }
        // Not from inside the engine's callback: a question opened there would hold the
        // engine's own tasks (the cookies' writing among them) until it is answered.
        QTimer::singleShot(0, self, [answers, site = siteName(QUrl(origin), self->m_ownHosts)] {
            answers->found(site);
        });
    };
    for (qsizetype index = 0; index < frames.size(); ++index) {
        frames[index].runJavaScript(QStringLiteral("[document.hasFocus(), self.origin]"),
                                    QWebEngineScript::ApplicationWorld,
                                    [answers, finish, index](const QVariant& answer) {
                                        const QVariantList pair = answer.toList();
                                        if (pair.size() == 2 && pair[0].toBool())
                                            answers->focusedOrigins[index] = pair[1].toString();
                                        if (--answers->waiting == 0)
                                            finish();
                                    });
    }
    QTimer::singleShot(answerTime, this, finish);
#endif
}
