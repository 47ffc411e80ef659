#include "web/popups/first_document_preferences.h"

#include <QUrl>
#include <QWebEnginePage>
#include <QtWebEngineCore/qtwebenginecoreversion.h>

bool keepsOpenersDocument(const QUrl& requestedUrl) {
    return requestedUrl.isEmpty() || requestedUrl.scheme() == QLatin1String("about");
}

bool makeFirstDocumentPreferences([[maybe_unused]] QWebEnginePage& page,
                                  [[maybe_unused]] std::function<void()> done) {
#if QTWEBENGINECORE_VERSION < QT_VERSION_CHECK(6, 5, 0)
    // The preferences are made as the request starts; the document is not wanted.
    page.printToPdf([done = std::move(done)](const QByteArray&) { done(); });
    return true;
#else
    return false;
#endif
}
