#include "web/profile/profile_storage_check.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QWebEngineProfile>
#include <cstdlib>
#include <gtest/gtest.h>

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
    }
}
