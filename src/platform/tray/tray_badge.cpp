#include "tray/tray_badge.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

namespace {
QString counterText(int count, int size) {
    if (count < 100)
        return QString::number(count);
    return size < 22 ? QStringLiteral("..") : QStringLiteral("99+");
}

// The counter's height: most of a 16 px picture, where less could not be read; from 22 px
// about half, as the corner layer of other tray programs.
int counterHeight(int size) {
    return size < 22 ? 11 : size / 2;
}

QFont counterFont(int pixelSize) {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(pixelSize);
    font.setBold(true);
    // Hinted glyphs without smoothing stay sharp at the small sizes.
    font.setHintingPreference(QFont::PreferFullHinting);
    return font;
}
} // namespace

QImage pictureWithCount(const QImage& plain, int count) {
    QImage picture = plain.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (count <= 0 || picture.isNull())
        return picture;
    const int size = std::min(picture.width(), picture.height());
    const QString text = counterText(count, size);
    const int height = counterHeight(size);
    int pixelSize = height - 1;
    QFont font = counterFont(pixelSize);
    // Shrinks the figures until they fit the picture's width with a pixel either side.
    while (pixelSize > 6 && QFontMetrics(font).horizontalAdvance(text) + 2 > size)
        font = counterFont(--pixelSize);
    const int textWidth = QFontMetrics(font).horizontalAdvance(text);
    const int width = std::min(size, std::max(height, textWidth + height / 2));
    const QRectF counter(picture.width() - width, picture.height() - height, width, height);

    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing, size >= 22);
    QPainterPath outline;
    const qreal radius = size < 22 ? 2 : height / 2.0;
    outline.addRoundedRect(counter, radius, radius);
    painter.fillPath(outline, QColor(0xd9, 0x30, 0x25));
    if (size >= 22) {
        // A light rim keeps the corner apart from the picture under it.
        painter.setPen(QPen(QColor(255, 255, 255, 200), 1));
        painter.drawPath(outline);
    }
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(counter, Qt::AlignCenter, text);
    return picture;
}

QIcon trayIconWithCount(const QIcon& plain, int count) {
    QIcon icon;
    for (const int size : TrayIconSizes) {
        const QImage picture = plain.pixmap(QSize(size, size), 1.0).toImage();
        // A smaller picture than asked for is centred, not stretched.
        QImage slot(size, size, QImage::Format_ARGB32_Premultiplied);
        slot.fill(Qt::transparent);
        QPainter(&slot).drawImage((size - picture.width()) / 2, (size - picture.height()) / 2,
                                  picture);
        icon.addPixmap(QPixmap::fromImage(pictureWithCount(slot, count)));
    }
    return icon;
}
