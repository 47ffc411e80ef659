#pragma once

#include <QWidget>
#include <functional>

class QLabel;

// Laid over a page whose renderer died again right after it was reloaded, or was ended by the
// user as the page hung: says so and offers a reload, as Chromium's "Aw, Snap!" page does, so
// that a page that keeps crashing is not reloaded in a loop.
class CrashNotice : public QWidget {
    Q_OBJECT
public:
    enum class Loss { RepeatedCrash, LeftByUser };

    CrashNotice(QWidget& page, std::function<void()> reload);

    // Covers the page and takes the focus, so that Enter reloads.
    void cover(Loss loss = Loss::RepeatedCrash);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget& m_page;
    QLabel* m_reason;
};
