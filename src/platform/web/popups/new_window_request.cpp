#include "web/popups/new_window_request.h"

#include "shell/desktop_open.h"

#include <QUrl>

bool openOutside(const QUrl& url, bool userInitiated) {
    if (!userInitiated || !url.isValid())
        return false;
    const QString scheme = url.scheme();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        return false;
    return openWithDesktop(url);
}
