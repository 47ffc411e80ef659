#include "web/open_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>

using namespace std::chrono_literals;

class OpenFiles : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(scratch.isValid());
        ASSERT_TRUE(QDir(scratch.path()).mkpath("profile/Local Storage"));
        ASSERT_TRUE(QDir(scratch.path()).mkpath("profile-old"));
    }

    QString path(const QString& name) const { return scratch.filePath(name); }

    QTemporaryDir scratch;
};

TEST_F(OpenFiles, OnlyFilesInsideTheFolderCountAtAnyDepthAndThroughALinkedName) {
    QFile cookies(path("profile/Cookies"));
    QFile deep(path("profile/Local Storage/LOCK"));
    QFile beside(path("profile-old/Cookies")); // shares the folder's name as a prefix
    for (QFile* file : {&cookies, &deep, &beside})
        ASSERT_TRUE(file->open(QIODevice::WriteOnly));
    ASSERT_TRUE(QFile::link(path("profile"), path("linked")));

    for (const QString& folder : {path("profile"), path("linked"), path("profile/")}) {
        SCOPED_TRACE(folder.toStdString());
        QStringList open = filesOpenUnder(folder);
        open.sort();
        EXPECT_EQ(open, QStringList({QFileInfo(cookies).canonicalFilePath(),
                                     QFileInfo(deep).canonicalFilePath()}));
    }
    EXPECT_TRUE(filesOpenUnder(path("missing")).isEmpty());
}

TEST_F(OpenFiles, FilesInASkippedSubfolderDoNotCountNorHoldTheWait) {
    ASSERT_TRUE(QDir(scratch.path()).mkpath("profile/GPUCache"));
    ASSERT_TRUE(QDir(scratch.path()).mkpath("profile/GPUCacheOld"));
    QFile cache(path("profile/GPUCache/data_0"));
    QFile alike(path("profile/GPUCacheOld/data_0")); // the skipped name as a prefix only
    for (QFile* file : {&cache, &alike})
        ASSERT_TRUE(file->open(QIODevice::WriteOnly));
    const QStringList skipped{"GPUCache"};
    EXPECT_EQ(filesOpenUnder(path("profile"), skipped),
              QStringList{QFileInfo(alike).canonicalFilePath()});
    alike.close();
    EXPECT_TRUE(waitUntilNoFileOpenUnder(path("profile"), 0ms, skipped));
    EXPECT_FALSE(waitUntilNoFileOpenUnder(path("profile"), 0ms)) << "counted when not skipped";
}

TEST_F(OpenFiles, TheWaitEndsWhenTheLastFileClosesOrSaysItDidNotAtTheLimit) {
    QFile cookies(path("profile/Cookies"));
    ASSERT_TRUE(cookies.open(QIODevice::WriteOnly));
    EXPECT_FALSE(waitUntilNoFileOpenUnder(path("profile"), 50ms)) << "still held open";

    // Closed by another thread while the wait runs, as the engine's storage threads do.
    std::thread closer([&] {
        std::this_thread::sleep_for(100ms);
        cookies.close();
    });
    EXPECT_TRUE(waitUntilNoFileOpenUnder(path("profile"), 30s));
    closer.join();
    EXPECT_TRUE(waitUntilNoFileOpenUnder(path("profile"), 0ms)) << "nothing open: at once";
}
