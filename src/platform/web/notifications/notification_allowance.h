#pragma once

#include <QElapsedTimer>
#include <QString>
#include <chrono>
#include <map>

// How many notifications each site may still show: Burst at once, and one more for every
// Refill since. A page that sends hundreds in a loop, or one from each one's close, is not
// heard past that, and the desktop's notification service keeps answering.
class NotificationAllowance {
public:
    static constexpr int Burst = 30;
    static constexpr std::chrono::milliseconds Refill{2000};

    // Takes one of the site's; false when it has none left.
    bool take(const QString& site);

private:
    struct Left {
        int count = Burst;
        QElapsedTimer since; // the last refill
    };
    std::map<QString, Left> m_left;
};
