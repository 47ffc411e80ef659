#include "behaviour_environment.h"
#include "web/profile/profile_storage_check.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QWebEngineProfile>
#include <cstdlib>
#include <gtest/gtest.h>
#include <vector>

namespace {
// XDG_DATA_HOME pointed elsewhere for the test's length, where the profile's folder is looked
// for; the process's own value back afterwards.
class DataHome {
public:
    explicit DataHome(const QString& path) : m_before(qgetenv("XDG_DATA_HOME")) {
        qputenv("XDG_DATA_HOME", QFile::encodeName(path));
    }
    ~DataHome() { qputenv("XDG_DATA_HOME", m_before); }
    DataHome(const DataHome&) = delete;
    DataHome& operator=(const DataHome&) = delete;

private:
    QByteArray m_before;
};
} // namespace

std::vector<QMessageBox*> offTheRecordNotices() {
    std::vector<QMessageBox*> notices;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        auto* box = qobject_cast<QMessageBox*>(window);
        if (box && box->isVisible() && box->windowTitle() == QStringLiteral("无法保存浏览数据"))
            notices.push_back(box);
    }
    return notices;
}

// The profile is stored where it can be; where it cannot, the engine is not given the folder.
TEST(ProfileStorage, AWritableFolderHoldsTheProfileAnUnwritableOneGivesAProfileOffTheRecord) {
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    {
        const DataHome data(scratch.filePath("data"));
        const std::unique_ptr<QWebEngineProfile> profile =
            storedProfileOrOffTheRecord(QStringLiteral("Probe"));
        EXPECT_FALSE(profile->isOffTheRecord());
        EXPECT_TRUE(profile->persistentStoragePath().startsWith(scratch.filePath("data")))
            << profile->persistentStoragePath().toStdString();
        EXPECT_TRUE(QDir(profile->persistentStoragePath()).exists());
        // An absence: the notice would come with the next turn of the event loop.
        processEventsFor(std::chrono::milliseconds(100));
        EXPECT_TRUE(offTheRecordNotices().empty());
    }
    // A plain file where the data folder would be: no folder can be made there, even as root.
    QFile blocker(scratch.filePath("blocker"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    {
        const DataHome data(blocker.fileName() + "/data");
        const std::unique_ptr<QWebEngineProfile> profile =
            storedProfileOrOffTheRecord(QStringLiteral("Blocked"));
        EXPECT_TRUE(profile->isOffTheRecord());
        ASSERT_TRUE(eventsBring([] { return !offTheRecordNotices().empty(); }))
            << "the user is not told that sign-ins will not be kept";
        const std::vector<QMessageBox*> notices = offTheRecordNotices();
        EXPECT_EQ(notices.size(), 1u);
        QMessageBox* notice = notices.front();
        EXPECT_FALSE(notice->isModal());
        const QString text = notice->text().remove(u'\n');
        EXPECT_TRUE(text.contains(blocker.fileName())) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("同名的文件"))) << text.toStdString();
        delete notice;
    }
}
