#include "e2e_session.h"
#include "service_hosts.h"
#include "start_targets.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <functional>
#include <sys/stat.h>

namespace {
constexpr char DroppedLine[] = "pelorin: the zoom is not kept: ";

int droppedLines(const PelorinProcess& pelorin) {
    int count = 0;
    for (const QByteArray& line : pelorin.stderrText().split('\n'))
        count += line.startsWith(DroppedLine);
    return count;
}

bool isFifo(const QString& path) {
    struct stat status {};
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 && S_ISFIFO(status.st_mode);
}
} // namespace

// The zoom file as a user's folder may hold it: whatever is in its place, the program starts,
// a zoom change never holds it up, and what cannot be kept is said.
class ZoomFile : public E2eSession {};

TEST_F(ZoomFile, WhateverIsInTheFilesPlaceTheProgramStartsZoomsAndEnds) {
    struct Case {
        const char* what;
        std::function<bool(const QString& file)> make;
        const char* said; // what a zoom change says of the file; none when the zoom is kept
        std::function<bool(const QString& file)> leftAsItWas;
    };
    const auto fifo = [](const QString& file) {
        return ::mkfifo(QFile::encodeName(file).constData(), 0600) == 0;
    };
    const auto folder = [](const QString& file) { return QDir().mkpath(file); };
    const auto tooLarge = [](const QString& file) {
        QFile large(file);
        return large.open(QIODevice::WriteOnly) &&
               large.write("[General]\ntsGMail=2\n" + QByteArray(70000, '#')) > 0;
    };
    const Case cases[] = {
        {"a FIFO in the file's place", fifo, "is not a regular file", isFifo},
        {"a folder in the file's place", folder, "is not a regular file",
         [](const QString& file) { return QFileInfo(file).isDir(); }},
        {"a file past the size limit", tooLarge, "is larger than 65536 bytes",
         [](const QString& file) { return QFileInfo(file).size() > 70000; }},
        // QSettings waited on its lock file for good with a folder there.
        {"a folder in the place of QSettings' lock file",
         [folder](const QString& file) { return folder(file + ".lock"); }, nullptr,
         [](const QString& file) { return QFileInfo(file + ".lock").isDir(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchHome in;
        const QString file = in.path() + "/config/Pelorin/zoom.conf";
        ASSERT_TRUE(QDir().mkpath(QFileInfo(file).path()));
        ASSERT_TRUE(c.make(file));
        PelorinProcess pelorin(PELORIN_BINARY, in, server);
        if (c.said)
            pelorin.expectWarning(DroppedLine);
        ASSERT_TRUE(pelorin.start());
        const auto window = waitForMainWindowShown();
        ASSERT_TRUE(window) << "the start hangs: " << pelorin.stderrText().toStdString();
        ASSERT_TRUE(server.waitForRequest(MailHost, mailTarget, std::chrono::seconds(30)));
        ASSERT_TRUE(
            eventually([&] { return x11.activeWindow() == *window; }, std::chrono::seconds(10)));

        // Ctrl+= zooms the mail page to 110 %; pressed again only while nothing came of it, as
        // a key right after the window took the focus may reach it before the page.
        int presses = 0;
        const auto changed = [&] {
            if (c.said)
                return droppedLines(pelorin) > 0;
            QFile kept(file);
            return kept.open(QIODevice::ReadOnly) && kept.readAll().contains("tsGMail=1.1");
        };
        for (; presses < 3 && !changed(); ++presses) {
            ASSERT_TRUE(x11.keyToWindow(*window, "ctrl+equal"));
            x11.waitUntil(changed, std::chrono::seconds(5));
        }
        EXPECT_TRUE(changed()) << pelorin.stderrText().toStdString();
        if (c.said) {
            EXPECT_EQ(droppedLines(pelorin), presses) << "a line for each zoom change not kept";
            const QByteArray line = DroppedLine + QFile::encodeName(file) + ' ' + c.said;
            EXPECT_TRUE(pelorin.stderrText().contains(line + '\n'))
                << pelorin.stderrText().toStdString();
        } else {
            EXPECT_EQ(droppedLines(pelorin), 0) << pelorin.stderrText().toStdString();
        }
        EXPECT_TRUE(c.leftAsItWas(file)) << "what the user had there was replaced";

        // The window still answers: SIGTERM ends the program as at any other time.
        pelorin.terminate();
        const auto exitCode = pelorin.waitForExit(std::chrono::seconds(20));
        ASSERT_TRUE(exitCode.has_value()) << "SIGTERM did not end it";
        EXPECT_EQ(*exitCode, 0) << pelorin.endReport();
        ASSERT_TRUE(eventually([&] { return !mainWindow(); }, std::chrono::seconds(10)));
    }
}
