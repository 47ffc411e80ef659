#include "web/popups/first_document_preferences.h"

#include <QUrl>
#include <QWebEnginePage>
#include <QtWebEngineCore/qtwebenginecoreversion.h>

bool keepsOpenersDocument(const QUrl& requestedUrl) {
    return requestedUrl.isEmpty() || requestedUrl.scheme() == QLatin1String("about");
}

void makeFirstDocumentPreferences([[maybe_unused]] QWebEnginePage& page) {
#if QTWEBENGINECORE_VERSION < QT_VERSION_CHECK(6, 5, 0)
    // The preferences are made as the request starts; the document is not wanted.
    page.printToPdf([](const QByteArray&) {});
#endif
}
