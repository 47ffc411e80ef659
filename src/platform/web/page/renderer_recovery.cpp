#include "web/page/renderer_recovery.h"

#include "components/program_log.h"
#include "web/page/crash_notice.h"
#include "web/profile/renderer_launches.h"

#include <QEvent>
#include <QWebEngineView>
#include <utility>

namespace {
// A renderer that dies again this soon after its page was reloaded is taken to die of the page.
constexpr qint64 RepeatedCrashMs = 30000;

// The exit codes Chromium gives a renderer it could not start (its launcher's result codes);
// they lie above any exit status a process can end with.
constexpr int FirstLaunchResultCode = 1001;

// Qt 6.4 reports a renderer that could not be started at all with none of its statuses; later
// versions (6.8) as an abnormal termination, which only its exit code tells from a real one.
bool rendererStarted(QWebEnginePage::RenderProcessTerminationStatus status, int exitCode) {
    switch (status) {
    case QWebEnginePage::AbnormalTerminationStatus:
        return exitCode < FirstLaunchResultCode;
    case QWebEnginePage::NormalTerminationStatus:
    case QWebEnginePage::CrashedTerminationStatus:
    case QWebEnginePage::KilledTerminationStatus:
        return true;
    }
    return false;
}
} // namespace

RendererRecovery::RendererRecovery(QWebEngineView& view, RendererLaunches& launches)
    : QObject(&view), m_view(view), m_launches(launches),
      m_notice(new CrashNotice(view, [this] { reloadLostPage(); })) {
    view.installEventFilter(this);
    QWebEnginePage* page = view.page();
    connect(page, &QWebEnginePage::renderProcessTerminated, this,
            [this](QWebEnginePage::RenderProcessTerminationStatus status, int exitCode) {
                qCDebug(lcPage).noquote() << "renderer lost:" << loggedAddress(m_view.url())
                                          << "status" << status << "exit code" << exitCode;
                rendererTerminated(status, exitCode);
            });
    connect(page, &QWebEnginePage::loadStarted, m_notice, &QWidget::hide);
    connect(page, &QWebEnginePage::loadFinished, this, [this](bool ok) {
        if (!ok)
            return;
        m_recovering = false;
        m_launchFailures = 0;
        m_launches.succeeded();
    });
}

bool RendererRecovery::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &m_view && event->type() == QEvent::Show && m_rendererLost)
        reloadLostPage();
    return false;
}

void RendererRecovery::rendererTerminated(QWebEnginePage::RenderProcessTerminationStatus status,
                                          int exitCode) {
    // A renderer that never ran says nothing of the page: it is tried once more before the
    // engine is given up on, and never in a loop.
    const bool launchFailed = !rendererStarted(status, exitCode);
    if (launchFailed) {
        ++m_launchFailures;
        m_launches.failed();
    }
    m_rendererLost = true;
    const std::optional<AfterEnd> expected = std::exchange(m_expectedEnd, std::nullopt);
    if (!m_view.isVisible())
        return;
    if (expected == AfterEnd::Tell) {
        m_notice->cover(CrashNotice::Loss::LeftByUser);
        return;
    }
    if (expected != AfterEnd::Reload &&
        (launchFailed ? m_launchFailures > 1 : diedRightAfterRecovery())) {
        m_notice->cover();
        return;
    }
    // Not from inside the engine's signal about the renderer it is still cleaning up after.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (m_rendererLost && m_view.isVisible())
                reloadLostPage();
        },
        Qt::QueuedConnection);
}

bool RendererRecovery::diedRightAfterRecovery() const {
    return m_sinceRecovery.isValid() &&
           (m_recovering || m_sinceRecovery.elapsed() < RepeatedCrashMs);
}

void RendererRecovery::reloadLostPage() {
    m_rendererLost = false;
    m_recovering = true;
    m_sinceRecovery.start();
    m_notice->hide();
    QWebEnginePage& page = *m_view.page();
    // A renderer that died before its first page committed leaves only the address asked for.
    if (!page.url().isEmpty())
        page.triggerAction(QWebEnginePage::Reload);
    else if (!page.requestedUrl().isEmpty())
        page.load(page.requestedUrl());
}
