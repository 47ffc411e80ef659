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

// Until the view shows colour at point: input that reaches a page before its first frame is on
// screen can be dropped, and a loaded page on a busy machine may not have drawn yet.
inline bool waitUntilPainted(QWebEngineView& view, QPoint point, QColor colour) {
    return processEventsUntil([&] { return view.grab().toImage().pixelColor(point) == colour; });
}

inline bool waitUntilPainted(TEmbeddedWB& browser, QPoint point, QColor colour) {
    return waitUntilPainted(browser.view(), point, colour);
}

// A page script that sets window.presented once the page's first paint is on the screen (the
// paint timing entry comes with the engine's word that the frame was shown, and the engine
// takes input only from then on); in a frame it tells its parent too, which sets its own flag
// on that word (PresentedFromFrames).
inline const std::string PresentedFlag =
    "new PerformanceObserver(function (list) {"
    "  if (!list.getEntries().some(function (e) { return e.name == 'first-contentful-paint'; }))"
    "    return;"
    "  window.presented = true;"
    "  if (parent !== window) parent.postMessage('presented', '*');"
    "}).observe({type: 'paint', buffered: true});";

// A page script that sets window.presented when a frame says it is on the screen: a page that
// a frame fills has no paint of its own.
inline const std::string PresentedFromFrames =
    "addEventListener('message', function (e) {"
    "  if (e.data == 'presented') window.presented = true; });";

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

// Until the page (one with PresentedFlag, or PresentedFromFrames) says it is on the screen.
inline bool waitUntilPresented(QWebEngineView& view) {
    return processEventsUntil(
        [&] { return runScript(view, QStringLiteral("window.presented === true")).toBool(); });
}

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

// loadTestPage for a page loaded again at the address it is at: waits for a document newer
// than the one shown before, since the end of a load before this one (a link to another
// program the page was refused) may come late, and the page before looks the same.
inline bool loadTestPageAnew(TEmbeddedWB& browser, const std::string& host, const std::string& path,
                             const std::string& html) {
    QWebEngineView& view = browser.view();
    const auto documentStart = [&] {
        return runScript(view, QStringLiteral("performance.timeOrigin"), std::chrono::seconds(2))
            .toDouble();
    };
    const double before = documentStart();
    if (!loadTestPage(browser, host, path, html))
        return false;
    return processEventsUntil([&] {
        const double start = documentStart();
        return start > 0 && start != before;
    });
}
