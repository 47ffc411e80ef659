#include "sleep_while_hidden.h"

#include <QWebEnginePage>
#include <malloc.h>

namespace {
// The discarded page's frames are freed once the engine has taken its view down, on the next
// turns of the event loop.
constexpr std::chrono::seconds TrimAfterDiscard{2};
} // namespace

SleepWhileHidden::SleepWhileHidden(QWebEnginePage& page, std::chrono::milliseconds after)
    : QObject(&page), m_page(page) {
    m_hidden.setSingleShot(true);
    m_hidden.setInterval(after);
    connect(&m_hidden, &QTimer::timeout, this, [this] {
        m_due = true;
        sleep();
    });
    connect(&page, &QWebEnginePage::visibleChanged, this, [this](bool visible) {
        m_due = false;
        if (visible)
            m_hidden.stop();
        else
            m_hidden.start();
    });
    // The engine recommends one step at a time (frozen, then discarded), and a page that could
    // not sleep when it was due (still loading, playing sound) sleeps once the engine allows it.
    // Queued: the engine tells the new recommendation from inside the change of state.
    connect(
        &page, &QWebEnginePage::recommendedStateChanged, this,
        [this] {
            if (m_due)
                sleep();
        },
        Qt::QueuedConnection);
    // A frame is several MiB, more than glibc's heap gives back by itself once freed: without
    // this the program would stay as large as before the discard.
    m_trim.setSingleShot(true);
    m_trim.setInterval(TrimAfterDiscard);
    connect(&m_trim, &QTimer::timeout, this, [] { malloc_trim(0); });
}

void SleepWhileHidden::setDelay(std::chrono::milliseconds after) {
    m_hidden.setInterval(after);
}

void SleepWhileHidden::sleep() {
    const QWebEnginePage::LifecycleState wanted = m_page.recommendedState();
    if (m_page.isVisible() || wanted == m_page.lifecycleState() ||
        wanted == QWebEnginePage::LifecycleState::Active)
        return;
    m_page.setLifecycleState(wanted);
    if (wanted == QWebEnginePage::LifecycleState::Discarded)
        m_trim.start();
}
