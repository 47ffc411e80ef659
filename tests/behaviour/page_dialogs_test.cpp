#include "components/program_icon.h"
#include "dialog_answerer.h"
#include "form_fixture.h"
#include "page_loader.h"
#include "service_hosts.h"
#include "web/profile/web_context.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintDialog>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEngineProfile>

namespace {
bool sameImage(const QIcon& a, const QIcon& b, int size) {
    return a.pixmap(size, size).toImage() == b.pixmap(size, size).toImage();
}

const std::string mailHost = MailHost;
} // namespace

class PageDialogs : public FormFixture {
protected:
    void SetUp() override {
        FormFixture::SetUp();
        fakeServer().setPage(mailHost, "/files/attachment", "附件内容");
        form->Show();
        ASSERT_TRUE(loadTestPage(*form->EmbeddedWB1, mailHost, "/dialogs",
                                 "<html><body><p>dialogs</p></body></html>"));
    }
};

TEST_F(PageDialogs, AnAlertComesUpWithTheProgramsIconAndNoEngineName) {
    QString caption, text;
    bool programIconShown = false;
    DialogAnswerer answerer([&](QWidget* dialog) {
        caption = dialog->windowTitle();
        if (auto* box = qobject_cast<QMessageBox*>(dialog))
            text = box->text();
        programIconShown = sameImage(dialog->windowIcon(), programIcon(), 16);
        QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
    });
    runScript(*form->EmbeddedWB1, QStringLiteral("alert('您有新邮件'); 'after'"));
    ASSERT_TRUE(answerer.seen());
    EXPECT_EQ(text, QStringLiteral("您有新邮件"));
    EXPECT_EQ(caption, QStringLiteral("来自网页的消息"));
    for (const char* engine :
         {"JavaScript", "Qt", "Chromium", "WebEngine", "Microsoft", "Internet Explorer"})
        EXPECT_FALSE(caption.contains(QLatin1String(engine), Qt::CaseInsensitive)) << engine;
    EXPECT_TRUE(programIconShown);
}

TEST_F(PageDialogs, ConfirmAndPromptReturnTheUsersAnswer) {
    DialogAnswerer cancelConfirm(
        [](QWidget* dialog) { QMetaObject::invokeMethod(dialog, "reject", Qt::QueuedConnection); });
    EXPECT_EQ(runScript(*form->EmbeddedWB1, QStringLiteral("confirm('删除？')")).toBool(), false);
    DialogAnswerer answerPrompt([](QWidget* dialog) {
        if (auto* edit = dialog->findChild<QLineEdit*>())
            edit->setText(QStringLiteral("回答"));
        QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
    });
    EXPECT_EQ(runScript(*form->EmbeddedWB1, QStringLiteral("prompt('名字？', '默认')")).toString(),
              QStringLiteral("回答"));
    EXPECT_EQ(answerPrompt.title(), QStringLiteral("来自网页的消息"));
}

TEST_F(PageDialogs, ScriptErrorsRaiseNoDialogAndScriptsKeepRunning) {
    DialogAnswerer anyDialog([](QWidget* dialog) { QMetaObject::invokeMethod(dialog, "reject"); });
    runScript(*form->EmbeddedWB1,
              QStringLiteral("setTimeout(function(){ undefinedFunction(); }, 0);"
                             "setTimeout(function(){ window.ranOn = 42; }, 50); 1"));
    // The error came first: a dialog for it would be up by the time the second timer ran.
    EXPECT_TRUE(eventsBring([&] {
        return runScript(*form->EmbeddedWB1, QStringLiteral("window.ranOn")).toInt() == 42;
    }));
    EXPECT_FALSE(anyDialog.seen());
}

namespace {
const QString startDownload =
    QStringLiteral("var a = document.createElement('a');"
                   "a.href = '/files/attachment';"
                   "a.download = 'attachment.txt'; document.body.appendChild(a); a.click(); 1");
}

TEST_F(PageDialogs, ADownloadAsksWhereAndSavesThere) {
    QTemporaryDir target;
    const QString chosen = target.filePath(QStringLiteral("saved-here.txt"));
    QString suggested;
    DialogAnswerer answerer([&](QWidget* dialog) {
        auto* files = qobject_cast<QFileDialog*>(dialog);
        ASSERT_NE(files, nullptr) << dialog->metaObject()->className();
        suggested = files->selectedFiles().value(0);
        // The whole path typed into the name field, as a user may: selectFile() would change
        // the dialog's folder, which its file system model catches up with in a thread of its
        // own, and an accept before that took the name in the old folder.
        auto* name = files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(name, nullptr);
        name->setText(chosen);
        ASSERT_EQ(files->selectedFiles().value(0), chosen);
        QMetaObject::invokeMethod(files, "accept", Qt::QueuedConnection);
    });
    runScript(*form->EmbeddedWB1, startDownload);
    ASSERT_TRUE(answerer.waitForDialog());
    EXPECT_TRUE(suggested.endsWith(QLatin1String("attachment.txt"))) << suggested.toStdString();
    ASSERT_TRUE(eventsBring([&] { return QFileInfo(chosen).size() > 0; }))
        << "in the suggested folder instead: "
        << QDir(QFileInfo(suggested).path()).entryList(QDir::Files).join(' ').toStdString();
    QFile saved(chosen);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(saved.readAll()).contains(QStringLiteral("附件内容")));
}

TEST_F(PageDialogs, ACancelledDownloadSavesNothing) {
    QTemporaryDir downloads;
    webContext().profile().setDownloadPath(downloads.path());
    DialogAnswerer answerer(
        [](QWidget* dialog) { QMetaObject::invokeMethod(dialog, "reject", Qt::QueuedConnection); });
    runScript(*form->EmbeddedWB1, startDownload);
    ASSERT_TRUE(answerer.waitForDialog());
    // An absence: a file the cancelled download still wrote would be there by now.
    processEventsFor(std::chrono::milliseconds(800));
    EXPECT_TRUE(QDir(downloads.path()).isEmpty());
    EXPECT_TRUE(QDir(QStandardPaths::writableLocation(QStandardPaths::DownloadLocation)).isEmpty());
}

TEST_F(PageDialogs, WindowPrintOpensThePrintDialog) {
    const char* dialogClass = nullptr;
    DialogAnswerer answerer([&](QWidget* dialog) {
        dialogClass = qobject_cast<QPrintDialog*>(dialog) ? "QPrintDialog"
                                                          : dialog->metaObject()->className();
        QMetaObject::invokeMethod(dialog, "reject", Qt::QueuedConnection);
    });
    runScript(*form->EmbeddedWB1,
              QStringLiteral("setTimeout(function(){ window.print(); }, 0); 1"));
    ASSERT_TRUE(answerer.waitForDialog());
    EXPECT_STREQ(dialogClass, "QPrintDialog");
}

namespace {
const QColor green(0x88, 0xcc, 0x88);

// A page that asks before it is left, as a mail draft does; the engine asks only once the user
// has acted on the page.
const std::string leavingPage =
    "<html><body style='margin:0'><div onclick='window.clicked = true' "
    "style='width:400px;height:300px;background:#8c8'>草稿</div><script>"
    "onbeforeunload = function(event) { event.preventDefault(); event.returnValue = ''; };"
    "</script></body></html>";

struct LeaveQuestion {
    QString text;
    QString informativeText;
    QStringList buttons;
};
} // namespace

// Opens the leaving page and acts on it, as the engine asks only then.
void openAndClickTheLeavingPage(TEmbeddedWB& browser) {
    fakeServer().setPage(mailHost, "/elsewhere", "<html><body><p>别处</p></body></html>");
    ASSERT_TRUE(loadTestPage(browser, mailHost, "/leaving", leavingPage));
    ASSERT_TRUE(waitUntilPainted(browser, QPoint(100, 100), green));
    // A click that comes before the engine takes input is dropped, which nothing on the screen
    // tells: clicked again, as a person would, only while the page has not had one.
    for (int attempt = 0; attempt < 5 && !runScript(browser, "!!window.clicked").toBool();
         ++attempt)
        QTest::mouseClick(browser.view().focusProxy(), Qt::LeftButton, {}, QPoint(100, 100));
    ASSERT_TRUE(runScript(browser, "!!window.clicked").toBool());
}

void leaveLater(TEmbeddedWB& browser) {
    runScript(browser, "setTimeout(function() { location.href = '/elsewhere'; }, 0)");
}

TEST_F(PageDialogs, LeavingAPageThatAsksAsksInChineseNamingTheSite) {
    openAndClickTheLeavingPage(*form->EmbeddedWB1);
    for (const QString& answer : {QStringLiteral("留下"), QStringLiteral("离开")}) {
        SCOPED_TRACE(answer.toStdString());
        LeaveQuestion seen;
        DialogAnswerer answerer([&](QWidget* dialog) {
            auto* box = qobject_cast<QMessageBox*>(dialog);
            ASSERT_NE(box, nullptr) << dialog->metaObject()->className();
            seen = {box->text(), box->informativeText(), {}};
            QAbstractButton* answering = nullptr;
            for (QAbstractButton* button : box->buttons()) {
                seen.buttons << button->text();
                if (button->text() == answer)
                    answering = button;
            }
            // A question without the answer is closed, so that the case ends.
            if (answering)
                QMetaObject::invokeMethod(answering, "click", Qt::QueuedConnection);
            else
                QMetaObject::invokeMethod(box, "reject", Qt::QueuedConnection);
        });
        leaveLater(*form->EmbeddedWB1);
        ASSERT_TRUE(answerer.waitForDialog());
        EXPECT_TRUE(seen.text.contains(QStringLiteral("确定要离开此页吗？")))
            << seen.text.toStdString();
        EXPECT_TRUE(seen.informativeText.contains(QString::fromStdString(mailHost)))
            << seen.informativeText.toStdString();
        EXPECT_FALSE(seen.text.contains(QStringLiteral("Are you sure")));
        EXPECT_EQ(seen.buttons.join(' ').toStdString(), "离开 留下");
        if (answer == QStringLiteral("离开")) {
            EXPECT_TRUE(eventsBring(
                [&] { return form->EmbeddedWB1->view().url().path() == "/elsewhere"; }));
        } else {
            // An absence: the page staying is the outcome; a leave would have loaded by now.
            processEventsFor(std::chrono::milliseconds(800));
            EXPECT_EQ(form->EmbeddedWB1->view().url().path().toStdString(), "/leaving");
        }
    }
}

TEST_F(PageDialogs, APageStoppedFromAskingIsLeftWithoutAQuestion) {
    openAndClickTheLeavingPage(*form->EmbeddedWB1);
    // Asked twice in a row, the second question offers to stop the page; the user stops it
    // and stays.
    bool offered = false;
    DialogAnswerer answerer(
        [&](QWidget* dialog) {
            auto* box = qobject_cast<QMessageBox*>(dialog);
            ASSERT_NE(box, nullptr);
            if (box->checkBox()) {
                offered = true;
                box->checkBox()->setChecked(true);
            }
            QMetaObject::invokeMethod(box, "reject", Qt::QueuedConnection);
        },
        DialogAnswerer::Every);
    for (int question = 1; question <= 2; ++question) {
        leaveLater(*form->EmbeddedWB1);
        ASSERT_TRUE(eventsBring([&] { return answerer.answered() == question; }));
        ASSERT_TRUE(eventsBring([] { return !QApplication::activeModalWidget(); }));
    }
    ASSERT_TRUE(offered);
    EXPECT_EQ(form->EmbeddedWB1->view().url().path().toStdString(), "/leaving");
    leaveLater(*form->EmbeddedWB1);
    EXPECT_TRUE(eventsBring([&] { return form->EmbeddedWB1->view().url().path() == "/elsewhere"; }))
        << "a stopped page keeps the user on it";
    EXPECT_EQ(answerer.answered(), 2);
}
