#include "fake_service_server.h"
#include "form_fixture.h"
#include "page_loader.h"
#include "service_hosts.h"
#include "shown_popups.h"
#include "web/profile/web_context.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWebEngineDownloadRequest>
#include <QWebEngineHistory>
#include <QWebEngineProfile>
#include <functional>

namespace {
const std::string mailHost = MailHost;
const QString reportContent = QStringLiteral("报告内容");

QString downloadFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
}

// The files in the download folder, in one line.
std::string saved() {
    return QDir(downloadFolder())
        .entryList(QDir::Files | QDir::Hidden | QDir::System)
        .join(' ')
        .toStdString();
}

QString contentOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

void write(const QString& path, const QString& content) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(content.toUtf8());
}

// Serves the report at path, named by the given Content-Disposition (none: not named).
void serveReport(const std::string& path, const std::string& contentDisposition = {}) {
    ServedResponse report;
    report.body = reportContent.toStdString();
    report.contentType = "application/octet-stream";
    if (!contentDisposition.empty())
        report.headers = {{"Content-Disposition", contentDisposition}};
    fakeServer().setResponse(mailHost, path, report);
}

// A page's script follows a link; with a name, the link is an <a download> of that name.
QString followLink(const QString& address, const QString& downloadName = {}) {
    return QStringLiteral("var a = document.createElement('a'); a.href = '%1';%2"
                          "document.body.appendChild(a); a.click(); 1")
        .arg(address, downloadName.isNull()
                          ? QString()
                          : QStringLiteral(" a.download = '%1';").arg(downloadName));
}

// Answers every save dialog that comes up, in turn, and keeps what each proposed.
class SaveDialogs : public QObject {
public:
    explicit SaveDialogs(std::function<void(QFileDialog&)> answer) : m_answer(std::move(answer)) {
        QApplication::instance()->installEventFilter(this);
    }
    qsizetype count() const { return m_proposed.size(); }
    const QStringList& proposed() const { return m_proposed; }

    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* dialog = qobject_cast<QFileDialog*>(watched);
        if (dialog && event->type() == QEvent::Show) {
            m_proposed << dialog->selectedFiles().value(0);
            QTimer::singleShot(0, dialog, [this, dialog] { m_answer(*dialog); });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void(QFileDialog&)> m_answer;
    QStringList m_proposed;
};

// The whole path typed into the name field, as a user may: selectFile() would change the
// dialog's folder, which its file system model catches up with in a thread of its own.
bool typeName(QFileDialog& dialog, const QString& path) {
    auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    EXPECT_NE(name, nullptr);
    if (name)
        name->setText(path);
    EXPECT_EQ(dialog.selectedFiles().value(0).toStdString(), path.toStdString());
    return dialog.selectedFiles().value(0) == path;
}

// Accepts the name typed in. A question the dialog asks first (whether to replace a file) is
// answered with answer and kept in question. A dialog still open after that is cancelled, so
// that no case waits for it for good; returns whether the dialog took the name.
bool accept(QFileDialog& dialog, QMessageBox::StandardButton answer = QMessageBox::No,
            QString* question = nullptr) {
    QTimer::singleShot(100, &dialog, [answer, question] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        if (question)
            *question = box->text();
        box->button(answer)->click();
    });
    // QFileDialog's own accept(), protected there, through QDialog's.
    static_cast<QDialog&>(dialog).accept();
    if (!dialog.isVisible())
        return true;
    dialog.reject();
    return false;
}

void acceptTheProposal(QFileDialog& dialog) {
    if (typeName(dialog, dialog.selectedFiles().value(0)))
        accept(dialog);
    else
        dialog.reject();
}

void cancel(QFileDialog& dialog) {
    dialog.reject();
}

int cancelled(const QSignalSpy& requests) {
    int count = 0;
    for (const QList<QVariant>& arguments : requests) {
        auto* request = qvariant_cast<QWebEngineDownloadRequest*>(arguments.at(0));
        count += request->state() == QWebEngineDownloadRequest::DownloadCancelled;
    }
    return count;
}

const std::string linkColour = "#88cc88";
const QPoint onTheLink(100, 100);
} // namespace

class PageDownloads : public FormFixture {
protected:
    void SetUp() override {
        FormFixture::SetUp();
        // Each case starts without a download folder: the first download makes it.
        QDir(downloadFolder()).removeRecursively();
        serveReport("/files/report", "attachment; filename=\"report.txt\"");
        form->Show();
        ASSERT_TRUE(loadTestPage(
            *form->EmbeddedWB1, mailHost, "/downloads",
            "<html><body style='margin:0'><a href='/files/clicked' download='clicked.txt' "
            "style='display:block;width:400px;height:300px;background:" +
                linkColour + "'>附件</a></body></html>"));
    }

    QVariant run(const QString& script) const { return runScript(*form->EmbeddedWB1, script); }

    void clickTheLink() const {
        QWidget* renderer = form->EmbeddedWB1->view().focusProxy();
        ASSERT_NE(renderer, nullptr);
        ASSERT_TRUE(waitUntilPainted(*form->EmbeddedWB1, onTheLink, QColor(linkColour.c_str())));
        QTest::mouseClick(renderer, Qt::LeftButton, {}, onTheLink);
    }

    QSignalSpy requests{&webContext().profile(), &QWebEngineProfile::downloadRequested};
};

namespace {
struct HostileName {
    const char* what;
    std::string contentDisposition; // or, when empty, an <a download> of pageName
    QString pageName;               // where the page aims, from the download folder
    QString offered;
};

std::ostream& operator<<(std::ostream& out, const HostileName& name) {
    return out << name.what;
}
} // namespace

// Each case in a form of its own: a page is asked about only one download it starts on its own.
class AHostileName : public PageDownloads, public testing::WithParamInterface<HostileName> {};

TEST_P(AHostileName, IsOfferedAsAPlainNameInTheDownloadFolderAndSavedThere) {
    const HostileName& hostile = GetParam();
    QTemporaryDir elsewhere;
    ASSERT_TRUE(elsewhere.isValid());
    const QString pageName = QString(hostile.pageName).replace("{elsewhere}", elsewhere.path());
    SaveDialogs dialogs(&acceptTheProposal);
    if (hostile.contentDisposition.empty()) {
        run(followLink(QStringLiteral("/files/report"), pageName));
    } else {
        const std::string disposition = QString::fromStdString(hostile.contentDisposition)
                                            .replace("{elsewhere}", elsewhere.path())
                                            .toStdString();
        serveReport("/files/named", disposition);
        run(followLink(QStringLiteral("/files/named")));
    }
    const QString offered = QDir(downloadFolder()).filePath(hostile.offered);
    ASSERT_TRUE(eventsBring([&] { return contentOf(offered) == reportContent; }))
        << "proposed: " << dialogs.proposed().join(' ').toStdString();
    EXPECT_EQ(dialogs.proposed().join(' ').toStdString(), offered.toStdString());
    EXPECT_EQ(saved(), hostile.offered.toStdString());
    if (!pageName.isEmpty()) {
        const QString aimedAt = QDir(downloadFolder()).absoluteFilePath(pageName);
        EXPECT_FALSE(QFileInfo::exists(aimedAt)) << aimedAt.toStdString();
    }
    EXPECT_TRUE(QDir(elsewhere.path()).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    PageDownloads, AHostileName,
    testing::Values(HostileName{"UpAFolder", "attachment; filename=\"../.bashrc\"", "../.bashrc",
                                "bashrc"},
                    HostileName{"AnAbsolutePath", "attachment; filename=\"{elsewhere}/x.sh\"",
                                "{elsewhere}/x.sh", "x.sh"},
                    HostileName{"ADownloadAttributeUpTwoFolders", "", "../../x.sh", "x.sh"},
                    HostileName{"AnEncodedLineBreak",
                                "attachment; filename*=UTF-8''%E6%8A%A5%0D%0A%E5%91%8A.txt", "",
                                QStringLiteral("报告.txt")},
                    HostileName{"NothingButDotsFallsBackToTheAddress",
                                "attachment; filename=\"..\"", "", "named"},
                    // Cut with room for the engine's ".download" while it writes.
                    HostileName{"AThousandCharacters",
                                "attachment; filename=\"" + std::string(996, 'a') + ".txt\"", "",
                                QString(242, u'a') + ".txt"}),
    [](const testing::TestParamInfo<HostileName>& info) { return std::string(info.param.what); });

namespace {
// The program's message that a download failed, once one is up.
QMessageBox* failureNotice() {
    for (QWidget* window : QApplication::topLevelWidgets()) {
        auto* box = qobject_cast<QMessageBox*>(window);
        if (box && box->isVisible() && box->windowTitle() == QStringLiteral("下载失败"))
            return box;
    }
    return nullptr;
}
} // namespace

TEST_F(PageDownloads, ADownloadThatCannotBeWrittenSaysSo) {
    // A name the save dialog takes but the engine cannot write: it has no room for the
    // engine's own ending while it writes.
    const QString tooLong = QString(251, u'b') + ".txt";
    SaveDialogs dialogs([&](QFileDialog& dialog) {
        if (typeName(dialog, QDir(downloadFolder()).filePath(tooLong)))
            accept(dialog);
        else
            dialog.reject();
    });
    run(followLink(QStringLiteral("/files/report")));
    ASSERT_TRUE(eventsBring([] { return failureNotice() != nullptr; })) << "saved: " << saved();
    const QString text = failureNotice()->text().remove(u'\n');
    EXPECT_TRUE(text.contains(QStringLiteral("没有保存"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("“bbbb")) && text.contains(QStringLiteral("b…b")) &&
                text.contains(QStringLiteral("bbbb.txt”")))
        << "names the file: " << text.toStdString();
    EXPECT_TRUE(text.contains(downloadFolder())) << text.toStdString();
    EXPECT_EQ(saved(), "");
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "the program's windows are held up";
    failureNotice()->close();
}

TEST_F(PageDownloads, AnExistingFileIsNotOfferedAndStaysAsItWas) {
    QDir().mkpath(downloadFolder());
    const QString existing = QDir(downloadFolder()).filePath("report.txt");
    write(existing, "旧内容");
    SaveDialogs dialogs(&acceptTheProposal);
    run(followLink(QStringLiteral("/files/report")));
    const QString offered = QDir(downloadFolder()).filePath("report (1).txt");
    ASSERT_TRUE(eventsBring([&] { return contentOf(offered) == reportContent; }))
        << "proposed: " << dialogs.proposed().join(' ').toStdString();
    EXPECT_EQ(dialogs.proposed().join(' ').toStdString(), offered.toStdString());
    EXPECT_EQ(contentOf(existing).toStdString(), "旧内容");
}

namespace {
enum class Replace { No, Yes };

std::ostream& operator<<(std::ostream& out, Replace replace) {
    return out << (replace == Replace::Yes ? "Yes" : "No");
}
} // namespace

class ReplacingAFile : public PageDownloads, public testing::WithParamInterface<Replace> {};

TEST_P(ReplacingAFile, TakesTheSaveDialogsOwnQuestion) {
    const bool replace = GetParam() == Replace::Yes;
    QDir().mkpath(downloadFolder());
    const QString existing = QDir(downloadFolder()).filePath("report.txt");
    write(existing, "旧内容");
    QString question;
    bool tookTheName = false;
    SaveDialogs dialogs([&](QFileDialog& dialog) {
        if (typeName(dialog, existing))
            tookTheName = accept(dialog, replace ? QMessageBox::Yes : QMessageBox::No, &question);
        else
            dialog.reject();
    });
    run(followLink(QStringLiteral("/files/report")));
    // Reported here once the dialog is done with.
    ASSERT_TRUE(eventsBring([&] { return requests.size() == 1; }));
    EXPECT_TRUE(question.contains("report.txt"))
        << "no question before replacing: " << question.toStdString();
    EXPECT_EQ(tookTheName, replace);
    if (replace) {
        EXPECT_TRUE(eventsBring([&] { return contentOf(existing) == reportContent; }));
    } else {
        EXPECT_EQ(cancelled(requests), 1);
        EXPECT_EQ(contentOf(existing).toStdString(), "旧内容");
    }
    EXPECT_EQ(saved(), "report.txt");
}

INSTANTIATE_TEST_SUITE_P(PageDownloads, ReplacingAFile, testing::Values(Replace::No, Replace::Yes),
                         [](const testing::TestParamInfo<Replace>& info) {
                             return std::string(info.param == Replace::Yes ? "Yes" : "No");
                         });

TEST_F(PageDownloads, FiftyAtOnceAskOnceAndSaveOnlyTheFileChosen) {
    for (int n = 0; n < 50; ++n)
        serveReport("/files/many-" + std::to_string(n));
    // The first dialog is answered; any other would be cancelled.
    int answered = 0;
    SaveDialogs dialogs([&](QFileDialog& dialog) {
        if (answered++ == 0)
            acceptTheProposal(dialog);
        else
            cancel(dialog);
    });
    // Ten clicks in the page and ten in each of four frames of its own: Chromium 102 lets one
    // frame start at most ten downloads a second and drops the rest itself
    // (blink::LocalFrame::ShouldThrottleDownload).
    run(QStringLiteral(
        "var n = 0;"
        "function clickTen(doc) { for (var i = 0; i < 10; ++i) {"
        "  var a = doc.createElement('a'); a.href = '/files/many-' + n++; a.download = 'many.txt';"
        "  doc.body.appendChild(a); a.click(); } }"
        "clickTen(document);"
        "for (var f = 0; f < 4; ++f) {"
        "  var frame = document.createElement('iframe'); document.body.appendChild(frame);"
        "  clickTen(frame.contentDocument); } 1"));
    const QString chosen = QDir(downloadFolder()).filePath("many.txt");
    ASSERT_TRUE(eventsBring([&] { return contentOf(chosen) == reportContent; }))
        << "proposed: " << dialogs.proposed().join(' ').toStdString();
    // A download is reported here once it has been let through or refused.
    processEventsUntil([&] { return requests.size() == 50; }, std::chrono::seconds(5));
    ASSERT_GE(requests.size(), 40) << "the page started only " << requests.size();
    EXPECT_EQ(dialogs.count(), 1);
    EXPECT_EQ(cancelled(requests), requests.size() - 1);
    EXPECT_EQ(saved(), "many.txt");
}

TEST_F(PageDownloads, AfterOneThePageMayAskAgainOnlyWhenTheUserHasActedOnIt) {
    SaveDialogs dialogs(&cancel);
    run(followLink(QStringLiteral("/files/report")));
    ASSERT_TRUE(eventsBring([&] { return dialogs.count() == 1 && requests.size() == 1; }));

    run(followLink(QStringLiteral("/files/report")));
    // Refused or asked about before the request is reported.
    ASSERT_TRUE(eventsBring([&] { return requests.size() == 2; }));
    EXPECT_EQ(dialogs.count(), 1) << "a second download on its own";

    clickTheLink();
    ASSERT_TRUE(eventsBring([&] { return dialogs.count() == 2; }))
        << "the user's click on a download link";
    EXPECT_EQ(dialogs.proposed().value(1).toStdString(),
              QDir(downloadFolder()).filePath("clicked.txt").toStdString());

    run(followLink(QStringLiteral("/files/report")));
    ASSERT_TRUE(eventsBring([&] { return requests.size() == 4; }));
    EXPECT_EQ(dialogs.count(), 2) << "one click, one download";
    EXPECT_EQ(cancelled(requests), 4);
    EXPECT_EQ(saved(), "");
}

TEST_F(PageDownloads, AClickedWindowThatTurnsIntoADownloadClosesAndOneWithAPageStays) {
    // On a host of no service: a service's own address would show its tab instead.
    ServedResponse report;
    report.body = reportContent.toStdString();
    report.contentType = "application/octet-stream";
    report.headers = {{"Content-Disposition", "attachment; filename=\"report.txt\""}};
    fakeServer().setResponse("files.example", "/report", report);
    fakeServer().setPage("files.example", "/list", "<!doctype html><p>附件列表</p>");
    struct Case {
        const char* what;
        const char* opened;
        bool save;
        bool closes;
    };
    const Case cases[] = {
        {"the download, saved", "/report", true, true},
        {"the download, cancelled", "/report", false, true},
        {"a page that then starts the download", "/list", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QDir(downloadFolder()).removeRecursively();
        ASSERT_TRUE(loadTestPage(
            *form->EmbeddedWB1, mailHost, "/opens-download",
            "<html><body style='margin:0'><div onclick=\"window.open('http://files.example" +
                std::string(c.opened) +
                "', '', 'width=500,height=400')\" style='display:block;width:400px;"
                "height:300px;background:" +
                linkColour + "'>附件</div></body></html>"));
        SaveDialogs dialogs(c.save ? &acceptTheProposal : &cancel);
        // A click can be lost while the main window takes the focus back from the last popup.
        const auto opened = [&] { return !shownPopups().empty() || dialogs.count() > 0; };
        for (int attempt = 0; attempt < 5 && !opened(); ++attempt) {
            clickTheLink();
            processEventsUntil(opened, std::chrono::seconds(2));
        }
        if (!c.closes) {
            ASSERT_TRUE(eventsBring([&] { return shownPopups().size() == 1; }));
            QWebEngineView& popupView = shownPopups().front()->view();
            // The list page is there, body and all, before its link is followed: a window's
            // history has its entry once the page is on its way, not yet parsed.
            ASSERT_TRUE(eventsBring([&] {
                return runScript(popupView,
                                 QStringLiteral("location.pathname == '/list' && "
                                                "document.readyState == 'complete'"),
                                 std::chrono::seconds(2))
                    .toBool();
            }));
            popupView.page()->runJavaScript(followLink(QStringLiteral("/report")));
        }
        ASSERT_TRUE(eventsBring([&] { return dialogs.count() == 1; }));
        const QString offered = QDir(downloadFolder()).filePath("report.txt");
        if (c.save) {
            EXPECT_TRUE(eventsBring([&] { return contentOf(offered) == reportContent; }));
        }
        if (c.closes) {
            EXPECT_TRUE(eventsBring([&] { return shownPopups().empty(); }))
                << "an empty window stays";
        } else {
            // An absence: the window staying is the outcome; a close would have come by now.
            processEventsFor(std::chrono::milliseconds(500));
            EXPECT_EQ(shownPopups().size(), 1u) << "the window with a page closed";
            for (PopupWindow* popup : shownPopups())
                popup->close();
        }
        EXPECT_EQ(saved(), c.save ? "report.txt" : "");
    }
}
