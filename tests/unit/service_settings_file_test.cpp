#include "service_settings_file.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {
struct PathCase {
    const char* what;
    std::function<bool(const QDir& dir)> make; // makes services.conf in dir
    std::optional<SettingsProblem::Kind> problem;
    int error;         // of an unreadable one
    bool readsCaption; // the mail caption the file sets is taken
};

bool write(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

const QByteArray mailCaption = "[mail]\ncaption=邮件\n";

std::vector<PathCase> pathCases() {
    return {
        {"no file", [](const QDir&) { return true; }, std::nullopt, 0, false},
        {"a file",
         [](const QDir& dir) { return write(dir.filePath("services.conf"), mailCaption); },
         std::nullopt, 0, true},
        {"a link to a file",
         [](const QDir& dir) {
             return write(dir.filePath("mine.conf"), mailCaption) &&
                    QFile::link(dir.filePath("mine.conf"), dir.filePath("services.conf"));
         },
         std::nullopt, 0, true},
        {"a loop of links",
         [](const QDir& dir) {
             return QFile::link(dir.filePath("other.conf"), dir.filePath("services.conf")) &&
                    QFile::link(dir.filePath("services.conf"), dir.filePath("other.conf"));
         },
         SettingsProblem::Unreadable, ELOOP, false},
        {"a folder", [](const QDir& dir) { return dir.mkdir("services.conf"); },
         SettingsProblem::Unreadable, 0, false},
        {"a FIFO nobody writes to",
         [](const QDir& dir) {
             return ::mkfifo(QFile::encodeName(dir.filePath("services.conf")).constData(), 0600) ==
                    0;
         },
         SettingsProblem::Unreadable, 0, false},
        {"a file of a gigabyte",
         [](const QDir& dir) {
             QFile file(dir.filePath("services.conf"));
             return file.open(QIODevice::WriteOnly) && file.write(mailCaption) > 0 &&
                    file.resize(qint64(1) << 30);
         },
         SettingsProblem::TooLarge, 0, false},
    };
}
} // namespace

TEST(ServiceSettingsFile, ReadsAFileOrSaysWhyNotAndNeitherWaitsNorReadsPastTheLimit) {
    const ServiceRows builtIn = BuiltInServiceTable();
    for (const PathCase& c : pathCases()) {
        SCOPED_TRACE(c.what);
        const QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        const QDir dir(folder.path());
        ASSERT_TRUE(c.make(dir));
        const ServiceSettings settings =
            readServiceSettings(dir.filePath("services.conf"), builtIn);
        if (c.problem) {
            ASSERT_EQ(settings.problems.size(), 1u);
            EXPECT_EQ(settings.problems[0].kind, *c.problem);
            EXPECT_EQ(settings.problems[0].line, 0);
            EXPECT_EQ(settings.problems[0].error, c.error);
            EXPECT_FALSE(settings.problems[0].detail.isEmpty());
        } else {
            EXPECT_TRUE(settings.problems.empty());
        }
        EXPECT_EQ(settings.services[0].caption == QStringLiteral("邮件"), c.readsCaption);
    }
}
