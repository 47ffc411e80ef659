#include "tray_desktop.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <set>
#include <signal.h>
#include <sys/types.h>
#include <unistd.h>

namespace {
std::string runCapture(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(30000))
        return {};
    return process.readAllStandardOutput().toStdString();
}

// The tray the test desktop started (scripts/test-desktop exports it).
QString trayProgram() {
    const QString named = qEnvironmentVariable("TEST_DESKTOP_TRAY");
    return named.isEmpty() ? QStringLiteral("trayer") : named;
}

// A /proc link's own text ("net:[4026531833]"), which is no path to resolve.
QByteArray linkText(const QString& path) {
    char target[128];
    const ssize_t length = ::readlink(path.toLocal8Bit().constData(), target, sizeof target);
    return length > 0 ? QByteArray(target, static_cast<int>(length)) : QByteArray();
}

QByteArray fileText(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The tray's processes on this display, told by their name, their DISPLAY and their network
// namespace (a display number is one server per namespace: a suite in a chroot of its own runs
// its own :90): stalonetray puts no process id on its window, and another test desktop may run
// a tray of its own.
std::set<pid_t> trayProcesses() {
    const QByteArray name = trayProgram().toUtf8() + '\n';
    const QByteArray display = "DISPLAY=" + qgetenv("DISPLAY");
    const QByteArray network = linkText("/proc/self/ns/net");
    std::set<pid_t> found;
    for (const QString& entry : QDir("/proc").entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool isNumber = false;
        const pid_t pid = static_cast<pid_t>(entry.toInt(&isNumber));
        const QString process = "/proc/" + entry;
        if (!isNumber || fileText(process + "/comm") != name ||
            linkText(process + "/ns/net") != network)
            continue;
        if (fileText(process + "/environ").split('\0').contains(display))
            found.insert(pid);
    }
    return found;
}
} // namespace

std::optional<X11Driver::Geometry> TrayDesktop::waitForIcon() {
    std::optional<X11Driver::Geometry> icon = m_x11.trayIconGeometry();
    if (icon && icon == m_settledIcon)
        return icon;
    // The tray sizes and places the socket after docking: the icon has settled where looks some
    // tens of milliseconds apart find it in the same place.
    std::optional<X11Driver::Geometry> seen;
    auto seenSince = std::chrono::steady_clock::now();
    const bool settled = X11Driver::waitUntil(
        [&] {
            icon = m_x11.trayIconGeometry();
            const auto now = std::chrono::steady_clock::now();
            if (icon != seen) {
                seen = icon;
                seenSince = now;
                return false;
            }
            return icon && now - seenSince >= std::chrono::milliseconds(60);
        },
        std::chrono::seconds(20));
    m_settledIcon = settled ? icon : std::nullopt;
    return m_settledIcon;
}

bool TrayDesktop::waitUntilIconGone() {
    return X11Driver::waitUntil([&] { return !m_x11.trayIconGeometry(); },
                                std::chrono::seconds(20));
}

namespace {
QString cropOf(const X11Driver::Geometry& icon) {
    return QStringLiteral("%1x%2+%3+%4").arg(icon.width).arg(icon.height).arg(icon.x).arg(icon.y);
}
} // namespace

std::string TrayDesktop::iconPixels(const std::string& screenshotPath,
                                    const std::string& iconPath) {
    const auto icon = m_x11.trayIconGeometry();
    if (!icon || !m_x11.screenshot(screenshotPath))
        return {};
    runCapture("convert", {QString::fromStdString(screenshotPath), "-crop", cropOf(*icon),
                           "+repage", QString::fromStdString(iconPath)});
    return runCapture("convert", {QString::fromStdString(iconPath), "-depth", "8", "rgb:-"});
}

int TrayDesktop::iconColourCount(const std::string& screenshotPath) {
    const auto icon = m_x11.trayIconGeometry();
    if (!icon || !m_x11.screenshot(screenshotPath))
        return 0;
    const QString crop = cropOf(*icon);
    const std::string text =
        runCapture("convert", {QString::fromStdString(screenshotPath), "-crop", crop, "+repage",
                               "-unique-colors", "-depth", "8", "txt:-"});
    int colours = 0;
    for (const char c : text)
        colours += c == '\n';
    return colours > 0 ? colours - 1 : 0; // the first line is the header
}

bool TrayDesktop::minimize(xcb_window_t window) {
    QProcess process;
    process.start("xdotool", {"windowminimize", QString::number(window)});
    return process.waitForFinished(15000) && process.exitStatus() == QProcess::NormalExit &&
           process.exitCode() == 0;
}

bool TrayDesktop::doubleClickIcon() {
    const auto icon = waitForIcon();
    return icon && m_x11.doubleClick(icon->x + icon->width / 2, icon->y + icon->height / 2);
}

bool TrayDesktop::singleClickIcon() {
    const auto icon = waitForIcon();
    return icon && m_x11.click(icon->x + icon->width / 2, icon->y + icon->height / 2);
}

bool TrayDesktop::chooseFromMenu(int itemNumber, const std::string& screenshotPath) {
    const auto icon = waitForIcon();
    if (!icon || !m_x11.click(icon->x + icon->width / 2, icon->y + icon->height / 2, 3))
        return false;
    // The keys go to the menu once it is up and holds the keyboard.
    if (!X11Driver::waitUntil(
            [&] {
                return !m_x11.popupWindows("Pelorin").empty() && m_x11.keyboardGrabbedElsewhere();
            },
            std::chrono::seconds(10)))
        return false;
    if (!screenshotPath.empty())
        m_x11.screenshot(screenshotPath);
    for (int i = 0; i < itemNumber; ++i) {
        if (!m_x11.key("Down"))
            return false;
    }
    return m_x11.key("Return");
}

bool TrayDesktop::stopTray(int signal) {
    const std::set<pid_t> found = trayProcesses();
    if (found.empty())
        return false;
    m_trayChanged = true;
    for (const pid_t pid : found)
        ::kill(pid, signal);
    return X11Driver::waitUntil([&] { return !m_x11.trayOwner(); }, std::chrono::seconds(10));
}

bool TrayDesktop::startTray(int height) {
    // The new tray outlives the test; it must not hold the test's output open, or the test
    // runner waits for it to the time limit.
    QProcess tray;
    tray.setProgram(trayProgram());
    const QString size = QString::number(height);
    if (trayProgram() == QLatin1String("trayer")) {
        tray.setArguments({"--edge", "bottom", "--align", "right", "--widthtype", "pixel",
                           "--width", "160", "--height", size, "--transparent", "false",
                           "--SetDockType", "true"});
    } else {
        tray.setArguments({"--geometry", "5x1-0-0", "--icon-size", size, "--slot-size", size,
                           "--window-type", "dock", "--kludges", "force_icons_size", "--no-shrink",
                           "--log-level", "err"});
    }
    tray.setStandardInputFile(QProcess::nullDevice());
    tray.setStandardOutputFile(QProcess::nullDevice());
    tray.setStandardErrorFile(QProcess::nullDevice());
    const bool started = tray.startDetached();
    if (started)
        m_trayChanged = height != StandardHeight;
    return started && X11Driver::waitUntil([&] { return m_x11.trayOwner().has_value(); },
                                           std::chrono::seconds(15));
}

bool TrayDesktop::restoreDesktopTray() {
    if (!m_trayChanged)
        return true;
    if (!trayProcesses().empty() && !stopTray())
        return false;
    return startTray();
}
