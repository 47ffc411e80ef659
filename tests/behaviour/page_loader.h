#pragma once

#include "behaviour_environment.h"
#include "fake_service_server.h"
#include "web/browser/t_embedded_wb.h"

#include <QColor>
#include <QImage>
#include <QSignalSpy>
#include <QWebEngineView>
#include <memory>
#include <string>

// Serves a test page from the fake server on a service's host and opens it in a browser, so
// the page's origin is that service's, as a real page's would be.
inline bool loadTestPage(TEmbeddedWB& browser, const std::string& host, const std::string& path,
                         const std::string& html) {
    fakeServer().setPage(host, path, html);
    QSignalSpy finished(&browser.view(), &QWebEngineView::loadFinished);
    browser.view().load(QUrl(QString::fromStdString("http://" + host + path)));
    return processEventsUntil([&] {
        return !finished.isEmpty() && browser.view().url().path() == QString::fromStdString(path);
    });
}

// Until the view shows colour at point: input that reaches a page before its first frame is on
// screen can be dropped, and a loaded page on a busy machine may not have drawn yet.
inline bool waitUntilPainted(QWebEngineView& view, QPoint point, QColor colour) {
    return processEventsUntil([&] { return view.grab().toImage().pixelColor(point) == colour; });
}

inline bool waitUntilPainted(TEmbeddedWB& browser, QPoint point, QColor colour) {
    return waitUntilPainted(browser.view(), point, colour);
}

// Runs a script in the page and waits for its result; a result that comes too late is dropped.
inline QVariant runScript(QWebEngineView& view, const QString& script,
                          std::chrono::milliseconds timeout = std::chrono::seconds(15)) {
    struct Outcome {
        QVariant result;
        bool done = false;
    };
    auto outcome = std::make_shared<Outcome>();
    view.page()->runJavaScript(script, [outcome](const QVariant& value) {
        outcome->result = value;
        outcome->done = true;
    });
    processEventsUntil([&] { return outcome->done; }, timeout);
    return outcome->result;
}

inline QVariant runScript(TEmbeddedWB& browser, const QString& script,
                          std::chrono::milliseconds timeout = std::chrono::seconds(15)) {
    return runScript(browser.view(), script, timeout);
}
