#include "web/notifications/notification_image.h"

NotificationImage NotificationImage::fromImage(const QImage& image) {
    QImage picture = image;
    if (picture.width() > Limit || picture.height() > Limit)
        picture = picture.scaled(Limit, Limit, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    picture = picture.convertToFormat(QImage::Format_RGBA8888);
    NotificationImage result;
    result.width = picture.width();
    result.height = picture.height();
    result.rowStride = static_cast<int>(picture.bytesPerLine());
    result.data = QByteArray(reinterpret_cast<const char*>(picture.constBits()),
                             static_cast<qsizetype>(picture.sizeInBytes()));
    return result;
}

QDBusArgument& operator<<(QDBusArgument& argument, const NotificationImage& image) {
    argument.beginStructure();
    argument << image.width << image.height << image.rowStride << image.hasAlpha
             << image.bitsPerSample << image.channels << image.data;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, NotificationImage& image) {
    argument.beginStructure();
    argument >> image.width >> image.height >> image.rowStride >> image.hasAlpha >>
        image.bitsPerSample >> image.channels >> image.data;
    argument.endStructure();
    return argument;
}
