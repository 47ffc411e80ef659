#include "web/downloads/automatic_download_limit.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <QWidget>
#include <utility>

AutomaticDownloadLimit::AutomaticDownloadLimit(QObject* parent) : QObject(parent) {
    // The whole application's input, as Qt WebEngine 6.4 takes a page's input in a render
    // widget that it creates, and replaces after a crashed renderer, inside the view.
    if (QCoreApplication* application = QCoreApplication::instance())
        application->installEventFilter(this);
}

bool AutomaticDownloadLimit::allows(const QWebEnginePage* page) {
    if (!page)
        return true;
    if (!m_waitingForUser.contains(page))
        connect(page, &QObject::destroyed, this, [this, page] { m_waitingForUser.remove(page); });
    return !std::exchange(m_waitingForUser[page], true);
}

bool AutomaticDownloadLimit::eventFilter(QObject* watched, QEvent* event) {
    if (!m_waitingForUser.isEmpty() &&
        (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::KeyPress)) {
        for (auto* widget = qobject_cast<QWidget*>(watched); widget;
             widget = widget->parentWidget()) {
            if (auto* view = qobject_cast<QWebEngineView*>(widget)) {
                if (auto found = m_waitingForUser.find(view->page());
                    found != m_waitingForUser.end())
                    *found = false;
                break;
            }
        }
    }
    return QObject::eventFilter(watched, event);
}
