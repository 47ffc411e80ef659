#include "program_icon.h"

QIcon programIcon() {
    // The pictures are compiled into a static library, whose resource registration the linker
    // drops unless something calls it.
    static const bool registered = [] {
        Q_INIT_RESOURCE(resources);
        return true;
    }();
    (void)registered;
    QIcon icon;
    for (const int size : {16, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/icons/pelorin-%1.png").arg(size), QSize(size, size));
    return icon;
}
