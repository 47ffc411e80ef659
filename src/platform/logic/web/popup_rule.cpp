#include "web/popup_rule.h"

#include "web/engine_scheme.h"

#include <QRect>
#include <QStringList>
#include <QUrl>

namespace {
// Smaller than this is a page's mistake rather than a window anyone could use.
constexpr QSize SmallestSane{200, 150};
} // namespace

bool opensInPopup(const QUrl& url, bool userInitiated, bool asksForWindowFeatures,
                  const QStringList& sessionHosts) {
    if (!userInitiated)
        return false;
    if (url.isEmpty())
        return asksForWindowFeatures;
    if (!url.isValid() || !isEngineScheme(url.scheme()))
        return false;
    return asksForWindowFeatures || sessionHosts.contains(url.host(), Qt::CaseInsensitive);
}

QSize popupSize(const QRect& requested, const QRect& available) {
    const QSize size = requested.size();
    const bool sane = size.width() >= SmallestSane.width() &&
                      size.height() >= SmallestSane.height() && size.width() <= available.width() &&
                      size.height() <= available.height();
    return sane ? size : DefaultPopupSize;
}
