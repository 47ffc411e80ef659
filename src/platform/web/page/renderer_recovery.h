#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QWebEnginePage>
#include <optional>

class CrashNotice;
class QWebEngineView;
class RendererLaunches;

// Brings a page back after its renderer process died (killed, crashed, out of memory), at the
// address it was on: a page on show reloads at once, a hidden one the next time it is shown.
// A page on show whose renderer dies again right after such a reload is not reloaded in a loop:
// it says so and offers a reload, and is reloaded again when the user next looks at it.
class RendererRecovery : public QObject {
    Q_OBJECT
public:
    // Tells launches of the renderers that could not be started and of the pages that loaded.
    RendererRecovery(QWebEngineView& view, RendererLaunches& launches);

    bool eventFilter(QObject* watched, QEvent* event) override;

    // What follows the end of a renderer the user is about to end: told, with a reload offered
    // (a page left as it hung is not reloaded into the same trouble), or a reload.
    enum class AfterEnd { Tell, Reload };
    void expectEnd(AfterEnd after) { m_expectedEnd = after; }

private:
    void rendererTerminated(QWebEnginePage::RenderProcessTerminationStatus status, int exitCode);
    bool diedRightAfterRecovery() const;
    void reloadLostPage();

    QWebEngineView& m_view;
    RendererLaunches& m_launches;
    CrashNotice* m_notice;
    bool m_rendererLost = false;
    bool m_recovering = false;
    std::optional<AfterEnd> m_expectedEnd;
    int m_launchFailures = 0;
    QElapsedTimer m_sinceRecovery;
};
