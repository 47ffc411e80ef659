#include "web/notifications/notification_allowance.h"

bool NotificationAllowance::take(const QString& site) {
    Left& left = m_left[site];
    if (!left.since.isValid())
        left.since.start();
    if (const qint64 earned = left.since.elapsed() / Refill.count(); earned > 0) {
        left.count = static_cast<int>(std::min<qint64>(Burst, left.count + earned));
        left.since.start();
    }
    if (left.count == 0)
        return false;
    --left.count;
    return true;
}
