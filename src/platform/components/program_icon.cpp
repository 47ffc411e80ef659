#include "components/program_icon.h"

#include "definition/definition_error.h"
#include "version.h"

namespace {
constexpr int pictureSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};
} // namespace

// The pictures are compiled into a static library, whose resource registration the linker
// drops unless something calls it. Outside the anonymous namespace: Q_INIT_RESOURCE declares
// the registration function in the enclosing one.
static void registerPictures() {
    static const bool registered = [] {
        Q_INIT_RESOURCE(resources);
        return true;
    }();
    (void)registered;
}

QIcon programIcon() {
    return programIconWith(QPixmap());
}

QString programIconName() {
    return QString::fromLatin1(PelorinIconName);
}

QPixmap namedPicture(const std::string& resource) {
    registerPictures();
    const QPixmap picture(QString::fromStdString(resource));
    if (picture.isNull())
        throw EDefinitionError("no picture " + resource);
    return picture;
}

QIcon programIconWith(const QPixmap& picture) {
    registerPictures();
    QIcon icon;
    if (!picture.isNull())
        icon.addPixmap(picture);
    for (const int size : pictureSizes) {
        if (picture.isNull() || picture.width() != size)
            icon.addFile(QStringLiteral(":/icons/pelorin-%1.png").arg(size), QSize(size, size));
    }
    return icon;
}
