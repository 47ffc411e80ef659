#pragma once

#include <QWidget>
#include <functional>

// Laid over a page whose renderer died again right after it was reloaded: says so and offers a
// reload, as Chromium's "Aw, Snap!" page does, so that a page that keeps crashing is not
// reloaded in a loop.
class CrashNotice : public QWidget {
    Q_OBJECT
public:
    CrashNotice(QWidget& page, std::function<void()> reload);

    // Covers the page and takes the focus, so that Enter reloads.
    void cover();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget& m_page;
};
