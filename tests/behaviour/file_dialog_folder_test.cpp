#include "dialog_answerer.h"
#include "fake_service_server.h"
#include "form_fixture.h"
#include "page_loader.h"
#include "service_hosts.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QStandardPaths>
#include <QTest>
#include <memory>

// The folder a file dialog opens in: the user's download folder, else the home folder; never
// the working folder, which is where Qt's dialogs open without one or with one that is missing.
namespace {
struct DownloadSetting {
    const char* name;
    // The download folder user-dirs.dirs names, from the scratch home; and the folder the
    // dialog is to open in.
    QString (*downloadFolder)(const QString& home);
    QString (*expected)(const QString& home);
};

void PrintTo(const DownloadSetting& setting, std::ostream* out) {
    *out << setting.name << " (download folder " << setting.downloadFolder("~").toStdString()
         << ", opens in " << setting.expected("~").toStdString() << ')';
}

const DownloadSetting downloadSettings[] = {
    {"AMissingDownloadFolderIsMade", [](const QString& home) { return home + "/下载"; },
     [](const QString& home) { return home + "/下载"; }},
    // Under a plain file, so that no folder can be made there, even as root.
    {"ADownloadFolderThatCannotBeMadeGivesTheHome",
     [](const QString& home) { return home + "/a-file/Downloads"; },
     [](const QString& home) { return home; }},
};

// The user's folders as the desktop names them, in $XDG_CONFIG_HOME/user-dirs.dirs, for one case.
class UserDirs {
public:
    explicit UserDirs(const QString& downloadFolder) {
        QFile blocker(QDir::homePath() + "/a-file");
        if (blocker.open(QIODevice::WriteOnly))
            blocker.close();
        QDir().mkpath(configFolder());
        QFile file(path());
        if (file.open(QIODevice::WriteOnly))
            file.write("XDG_DOWNLOAD_DIR=\"" + QFile::encodeName(downloadFolder) + "\"\n");
    }
    ~UserDirs() {
        QFile::remove(path());
        QFile::remove(QDir::homePath() + "/a-file");
    }
    UserDirs(const UserDirs&) = delete;
    UserDirs& operator=(const UserDirs&) = delete;

private:
    static QString configFolder() {
        return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    }
    static QString path() { return configFolder() + "/user-dirs.dirs"; }
};

// The folder and the filters of the next file dialog, which is then cancelled.
class FolderOfNextFileDialog {
public:
    FolderOfNextFileDialog()
        : m_answerer([this](QWidget* modal) {
              if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
                  m_folder = dialog->directory().absolutePath();
                  m_filters = dialog->nameFilters();
              }
              static_cast<QDialog*>(modal)->reject();
          }) {}
    bool wait() const { return m_answerer.waitForDialog(); }
    const QString& folder() const { return m_folder; }
    const QStringList& filters() const { return m_filters; }

private:
    QString m_folder;
    QStringList m_filters;
    DialogAnswerer m_answerer;
};

const std::string mailHost = MailHost;
const QPoint inThePage(100, 100);
} // namespace

class FileDialogFolder : public FormFixture, public testing::WithParamInterface<DownloadSetting> {
protected:
    void SetUp() override {
        FormFixture::SetUp();
        ASSERT_NE(QDir::currentPath(), QDir::homePath());
        // Qt's dialogs fall back to the folder the last one was in, and to the working folder
        // in a process that had none: a dialog there before stands for both.
        QFileDialog(nullptr, {}, QDir::currentPath()).open();
        m_userDirs = std::make_unique<UserDirs>(GetParam().downloadFolder(QDir::homePath()));
        QDir(GetParam().downloadFolder(QDir::homePath())).removeRecursively();
        form->Show();
    }
    void TearDown() override {
        QDir(GetParam().downloadFolder(QDir::homePath())).removeRecursively();
        m_userDirs.reset();
        FormFixture::TearDown();
    }

    QString expected() const { return GetParam().expected(QDir::homePath()); }

private:
    std::unique_ptr<UserDirs> m_userDirs;
};

// The save-as question of a download, in the process of the downloads' own.
class PageDownloadsFolder : public FileDialogFolder {};

TEST_P(PageDownloadsFolder, TheSaveDialogOfADownloadOpensThere) {
    ServedResponse report;
    report.body = "报告";
    report.contentType = "application/octet-stream";
    report.headers = {{"Content-Disposition", "attachment; filename=\"report.txt\""}};
    fakeServer().setResponse(mailHost, "/files/report", report);
    ASSERT_TRUE(loadTestPage(*form->EmbeddedWB1, mailHost, "/folder", "<body>"));
    FolderOfNextFileDialog dialog;
    runScript(*form->EmbeddedWB1, "location.href = '/files/report'; 1");
    ASSERT_TRUE(dialog.wait());
    EXPECT_EQ(dialog.folder().toStdString(), expected().toStdString());
}

INSTANTIATE_TEST_SUITE_P(, PageDownloadsFolder, testing::ValuesIn(downloadSettings),
                         [](const testing::TestParamInfo<DownloadSetting>& info) {
                             return std::string(info.param.name);
                         });

// A page's file input, clicked.
class FileChooserFolder : public FileDialogFolder {
protected:
    // Clicks a page whose click opens its file input with the given accept attribute.
    void clickFileInput(FolderOfNextFileDialog& dialog, const std::string& accept = {}) {
        ASSERT_TRUE(loadTestPage(
            *form->EmbeddedWB1, mailHost, "/chooser",
            "<body style='margin:0'><input type=file id=file style='display:none' accept='" +
                accept +
                "'><div style='width:400px;height:300px;background:#88cc88' "
                "onclick='document.getElementById(\"file\").click()'>上传</div><script>" +
                PresentedFlag + "</script>"));
        QWidget* renderer = form->EmbeddedWB1->view().focusProxy();
        ASSERT_NE(renderer, nullptr);
        ASSERT_TRUE(waitUntilPainted(*form->EmbeddedWB1, inThePage, QColor(0x88, 0xcc, 0x88)));
        // The grab can show the page before the engine has it on the screen, and a click before
        // that never reaches the page; the text gives it the first contentful paint that says so.
        ASSERT_TRUE(waitUntilPresented(form->EmbeddedWB1->view()));
        QTest::mouseClick(renderer, Qt::LeftButton, {}, inThePage);
        ASSERT_TRUE(dialog.wait());
    }
};

TEST_P(FileChooserFolder, TheChooserOfAFileInputOpensThere) {
    FolderOfNextFileDialog dialog;
    clickFileInput(dialog);
    EXPECT_EQ(dialog.folder().toStdString(), expected().toStdString());
}

TEST_P(FileChooserFolder, TheTypesThePageAcceptsAreOfferedBesideAllFiles) {
    FolderOfNextFileDialog dialog;
    clickFileInput(dialog, ".txt,image/png");
    const QStringList& filters = dialog.filters();
    ASSERT_EQ(filters.size(), 2) << filters.join(";;").toStdString();
    EXPECT_TRUE(filters.front().contains("*.txt")) << filters.front().toStdString();
    EXPECT_TRUE(filters.front().contains("*.png")) << filters.front().toStdString();
    EXPECT_EQ(filters.back(), QStringLiteral("所有文件 (*)"));
}

INSTANTIATE_TEST_SUITE_P(, FileChooserFolder, testing::ValuesIn(downloadSettings),
                         [](const testing::TestParamInfo<DownloadSetting>& info) {
                             return std::string(info.param.name);
                         });
