#pragma once

#include <QByteArray>
#include <QDBusArgument>
#include <QImage>
#include <QMetaType>

// A picture as the desktop notification service takes it in the "image-data" hint: width,
// height, bytes per row, alpha, bits per sample, samples per pixel, the RGBA bytes.
struct NotificationImage {
    int width = 0;
    int height = 0;
    int rowStride = 0;
    bool hasAlpha = true;
    int bitsPerSample = 8;
    int channels = 4;
    QByteArray data;

    // Scaled down to fit Limit on each side, as servers show no more.
    static NotificationImage fromImage(const QImage& image);
    static constexpr int Limit = 128;
};
Q_DECLARE_METATYPE(NotificationImage)

QDBusArgument& operator<<(QDBusArgument& argument, const NotificationImage& image);
const QDBusArgument& operator>>(const QDBusArgument& argument, NotificationImage& image);
