#include "dialog_answerer.h"
#include "form_fixture.h"
#include "page_loader.h"
#include "service_hosts.h"
#include "shown_popups.h"
#include "tray/t_cool_tray_icon.h"
#include "tray/t_menu_item.h"
#include "web/profile/web_context.h"

#include <QAbstractButton>
#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QPointer>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <QWebEngineDownloadRequest>
#include <QWebEngineProfile>
#include <future>
#include <utility>
#include <vector>

// What the tray menu's 退出 asks before the program ends. The answers here keep the program:
// one that ends it would end the test's own process (the end-to-end cases end it).
namespace {
const std::string mailHost = MailHost;
const std::string portalHost = PortalHost;
const QColor green(0x88, 0xcc, 0x88);

// A page all of whose area is one element that records a click, with what script adds.
std::string clickablePage(const std::string& onClick, const std::string& script = {}) {
    return "<html><head><meta charset='utf-8'><title>页</title></head><body style='margin:0'>"
           "<div onclick=\"window.clicked = true; " +
           onClick + "\" style='width:100%;height:100vh;background:#8c8'>草稿</div><script>" +
           PresentedFlag + script + "</script></body></html>";
}

// A draft that asks before it is left, as a mail's compose page does.
const std::string askingDraft = clickablePage(
    "", "onbeforeunload = function(event) { event.preventDefault(); event.returnValue = ''; };");

// Clicks the page until it took the click: the engine asks only once the user has acted on it.
bool clickUntilTaken(QWebEngineView& view) {
    if (!waitUntilPainted(view, QPoint(100, 100), green) || !waitUntilPresented(view))
        return false;
    for (int attempt = 0; attempt < 5; ++attempt) {
        if (runScript(view, "window.clicked === true").toBool())
            return true;
        QTest::mouseClick(view.focusProxy(), Qt::LeftButton, {}, QPoint(100, 100));
        processEventsUntil([&] { return runScript(view, "window.clicked === true").toBool(); },
                           std::chrono::seconds(2));
    }
    return runScript(view, "window.clicked === true").toBool();
}

// A question as it came up, and the answer given by the button of that text.
struct Question {
    QString text;
    QString informativeText;
    QStringList buttons;
    QWidget* over = nullptr;
    bool windowShown = false;
};

// Answers every box that comes up with the button whose text is answer (a box without one is
// closed, so that the case ends), and keeps what each asked.
class Answers {
public:
    Answers(const QString& answer, const TForm1& form)
        : m_answerer(
              [this, answer, &form](QWidget* dialog) {
                  auto* box = qobject_cast<QMessageBox*>(dialog);
                  if (!box) {
                      QMetaObject::invokeMethod(dialog, "reject", Qt::QueuedConnection);
                      return;
                  }
                  Question seen{
                      box->text(), box->informativeText(), {}, box->parentWidget(), form.Visible()};
                  QObject* answering = box;
                  for (QAbstractButton* button : box->buttons()) {
                      seen.buttons << button->text();
                      if (button->text() == answer)
                          answering = button;
                  }
                  questions.push_back(seen);
                  QMetaObject::invokeMethod(answering, answering == box ? "reject" : "click",
                                            Qt::QueuedConnection);
              },
              DialogAnswerer::Every) {}

    std::vector<Question> questions;

private:
    DialogAnswerer m_answerer;
};
} // namespace

class ExitQuestions : public ShownFormFixture {
protected:
    // As the tray menu's item is chosen.
    void chooseExit() { form->N4->action().trigger(); }

    // Nothing to wait on when the program stays: a short while in which it would have ended.
    void settle() { processEventsFor(std::chrono::milliseconds(800)); }

    // The program going on: the window was not closed for its end.
    bool stillOn() const { return form->Visible() && form->Tag == 0; }

    void TearDown() override {
        fakeServer().releaseHeld();
        ShownFormFixture::TearDown();
    }
};

namespace {
enum class Where { ShownTab, TabInTheTray, FrozenTab, Popup };

struct AskingPageCase {
    const char* what;
    Where where;
};

const AskingPageCase askingPageCases[] = {
    {"the mail tab on show", Where::ShownTab},
    {"the mail tab, the window in the tray on another tab", Where::TabInTheTray},
    {"the mail tab asleep behind another, its scripts frozen", Where::FrozenTab},
    {"a popup the mail page opened", Where::Popup},
};
} // namespace

TEST_F(ExitQuestions, APageThatAsksBeforeItIsLeftIsAskedNamedAndStayingKeepsTheProgram) {
    for (const AskingPageCase& c : askingPageCases) {
        SCOPED_TRACE(c.what);
        fakeServer().setPage(mailHost, "/draft", askingDraft);
        QWebEngineView* asking = &form->EmbeddedWB1->view();
        QPointer<PopupWindow> popup;
        if (c.where == Where::Popup) {
            ASSERT_TRUE(loadTestPage(*form->EmbeddedWB1, mailHost, "/opener",
                                     clickablePage("window.open('/draft', 'draft', "
                                                   "'width=500,height=400')")));
            ASSERT_TRUE(clickUntilTaken(form->EmbeddedWB1->view()));
            ASSERT_TRUE(eventsBring([&] { return !shownPopups().empty(); }));
            popup = shownPopups().front();
            asking = &popup->view();
            ASSERT_TRUE(eventsBring([&] { return asking->url().path() == "/draft"; }));
        } else {
            ASSERT_TRUE(loadTestPageAnew(*form->EmbeddedWB1, mailHost, "/draft", askingDraft));
        }
        ASSERT_TRUE(clickUntilTaken(*asking));
        if (c.where == Where::TabInTheTray || c.where == Where::FrozenTab) {
            form->EmbeddedWB2->Tag = 1; // as after its first show: showing its tab loads nothing
            form->NxPageControl1->setActivePage(form->tsCalendar);
        }
        if (c.where == Where::TabInTheTray) {
            form->CoolTrayIcon1->HideToTray();
            ASSERT_TRUE(eventsBring([&] { return !form->Visible(); }));
        }
        QWebEnginePage& page = *asking->page();
        if (c.where == Where::FrozenTab) {
            // As a page with text typed into it sleeps once hidden a while.
            ASSERT_TRUE(eventsBring([&] { return !page.isVisible(); }));
            page.setLifecycleState(QWebEnginePage::LifecycleState::Frozen);
            ASSERT_EQ(page.lifecycleState(), QWebEnginePage::LifecycleState::Frozen);
        }
        // Asked again after staying, it asks again.
        for (int exit = 1; exit <= 2; ++exit) {
            SCOPED_TRACE(exit);
            Answers answers(QStringLiteral("留下"), *form);
            chooseExit();
            ASSERT_TRUE(eventsBring([&] { return !answers.questions.empty(); }))
                << "ended without asking";
            settle();
            ASSERT_EQ(answers.questions.size(), 1u);
            const Question& question = answers.questions.front();
            EXPECT_TRUE(question.text.contains(QStringLiteral("确定要离开此页吗？")))
                << question.text.toStdString();
            EXPECT_TRUE(question.informativeText.contains(QString::fromStdString(mailHost)))
                << question.informativeText.toStdString();
            EXPECT_EQ(question.buttons.join(' ').toStdString(), "离开 留下");
            EXPECT_TRUE(question.windowShown) << "the window came out of the tray with it";
            EXPECT_EQ(question.over, asking->window());
            EXPECT_TRUE(stillOn());
            EXPECT_EQ(asking->url().path().toStdString(), "/draft");
            if (c.where == Where::Popup) {
                EXPECT_TRUE(popup && popup->isVisible()) << "the popup stays open";
            } else {
                EXPECT_EQ(form->NxPageControl1->ActivePage(), form->tsGMail)
                    << "on the tab it is about";
            }
        }
        // Out of the way of the next case, without a question.
        runScript(*asking, "onbeforeunload = null; 1");
        delete popup;
    }
}

TEST_F(ExitQuestions, EachPageThatAsksIsAskedInTurnAndStayingAtAnyEndsTheAsking) {
    ASSERT_TRUE(loadTestPage(*form->EmbeddedWB1, mailHost, "/draft", askingDraft));
    ASSERT_TRUE(clickUntilTaken(form->EmbeddedWB1->view()));
    form->EmbeddedWB2->Tag = 1;
    form->NxPageControl1->setActivePage(form->tsCalendar);
    ASSERT_TRUE(loadTestPage(*form->EmbeddedWB2, portalHost, "/calendar-draft", askingDraft));
    ASSERT_TRUE(clickUntilTaken(form->EmbeddedWB2->view()));
    form->NxPageControl1->setActivePage(form->tsGMail);
    // The first is let go and the second kept, in whichever order they come: the program stays,
    // both pages where they were.
    QStringList asked;
    int questions = 0;
    DialogAnswerer answerer(
        [&](QWidget* dialog) {
            auto* box = qobject_cast<QMessageBox*>(dialog);
            ASSERT_NE(box, nullptr);
            asked << box->informativeText();
            const QString answer =
                ++questions == 1 ? QStringLiteral("离开") : QStringLiteral("留下");
            QObject* answering = box;
            for (QAbstractButton* button : box->buttons()) {
                if (button->text() == answer)
                    answering = button;
            }
            QMetaObject::invokeMethod(answering, answering == box ? "reject" : "click",
                                      Qt::QueuedConnection);
        },
        DialogAnswerer::Every);
    chooseExit();
    ASSERT_TRUE(eventsBring([&] { return questions == 2; })) << asked.join(" | ").toStdString();
    settle();
    EXPECT_EQ(questions, 2);
    ASSERT_EQ(asked.size(), 2);
    const QString mail = QStringLiteral("此消息来自 %1").arg(QString::fromStdString(mailHost));
    const QString portal = QStringLiteral("此消息来自 %1").arg(QString::fromStdString(portalHost));
    EXPECT_TRUE((asked == QStringList{mail, portal}) || (asked == QStringList{portal, mail}))
        << asked.join(" | ").toStdString();
    EXPECT_TRUE(stillOn());
    EXPECT_EQ(form->NxPageControl1->ActivePage(),
              asked[1] == mail ? form->tsGMail : form->tsCalendar)
        << "on the page kept";
    EXPECT_EQ(form->EmbeddedWB1->view().url().path().toStdString(), "/draft");
    EXPECT_EQ(form->EmbeddedWB2->view().url().path().toStdString(), "/calendar-draft");
}

TEST_F(ExitQuestions, ATabLoadingItsFirstPageWhenTheUserStaysLoadsItAllTheSame) {
    // The reader's first page comes only once the question was answered.
    // Sent at the latest as the case ends, so that the server's thread is not held for good.
    struct Release {
        std::promise<void> promise;
        bool done = false;
        void operator()() {
            if (!std::exchange(done, true))
                promise.set_value();
        }
        ~Release() { (*this)(); }
    } release;
    const std::shared_future<void> sent = release.promise.get_future().share();
    fakeServer().setResponder(portalHost, "/first", [sent](const RecordedRequest&) {
        sent.wait();
        return FakeResponse{200, {}, "<p>第一页</p>"};
    });
    ASSERT_TRUE(loadTestPage(*form->EmbeddedWB1, mailHost, "/draft", askingDraft));
    ASSERT_TRUE(clickUntilTaken(form->EmbeddedWB1->view()));
    TEmbeddedWB& reader = *form->EmbeddedWB3;
    reader.view().load(QUrl(QString::fromStdString("http://" + portalHost + "/first")));
    ASSERT_TRUE(eventsBring([&] { return fakeServer().countRequests(portalHost, "/first") > 0; }));

    Answers answers(QStringLiteral("留下"), *form);
    chooseExit();
    ASSERT_TRUE(eventsBring([&] { return !answers.questions.empty(); })) << "ended without asking";
    settle();
    EXPECT_TRUE(stillOn());
    release();
    EXPECT_TRUE(eventsBring([&] {
        return runScript(reader, "document.body ? document.body.innerText : ''").toString() ==
               QStringLiteral("第一页");
    })) << "at "
        << reader.view().url().toString().toStdString();
}

namespace {
const std::string downloadPath = "/files/large-report";

ServedResponse largeReport() {
    ServedResponse report;
    report.body = std::string(256 * 1024, 'x');
    report.contentType = "application/octet-stream";
    report.headers = {{"Content-Disposition", "attachment; filename=report.bin"}};
    return report;
}
} // namespace

TEST_F(ExitQuestions, ExitWhileDownloadsRunAsksNamingHowManyAndContinuingKeepsThem) {
    fakeServer().setHeldResponse(mailHost, downloadPath, largeReport());
    ASSERT_TRUE(loadTestPage(*form->EmbeddedWB1, mailHost, "/downloads", "<p>下载</p>"));
    QSignalSpy requested(&webContext().profile(), &QWebEngineProfile::downloadRequested);
    // The save dialog of each takes the name it proposes.
    DialogAnswerer saveAs(
        [](QWidget* dialog) {
            if (qobject_cast<QFileDialog*>(dialog))
                QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
        },
        DialogAnswerer::Every);
    std::vector<QPointer<QWebEngineDownloadRequest>> downloads;
    for (int download = 1; download <= 2; ++download) {
        // Each one the user's, as a click on each attachment is: a page's downloads that follow
        // one another with no act of the user in between are refused.
        QTest::mouseClick(form->EmbeddedWB1->view().focusProxy(), Qt::LeftButton, {},
                          QPoint(200, 200));
        runScript(*form->EmbeddedWB1,
                  QStringLiteral("var a = document.createElement('a'); a.href = '%1?n=%2';"
                                 "document.body.appendChild(a); a.click(); 1")
                      .arg(QString::fromStdString(downloadPath))
                      .arg(download));
        ASSERT_TRUE(eventsBring([&] { return requested.size() == download; }));
        downloads.emplace_back(qvariant_cast<QWebEngineDownloadRequest*>(requested.back().at(0)));
        ASSERT_TRUE(eventsBring([&] {
            return downloads.back() &&
                   downloads.back()->state() == QWebEngineDownloadRequest::DownloadInProgress &&
                   downloads.back()->receivedBytes() > 0;
        })) << "download "
            << download << " under way: state "
            << (downloads.back() ? downloads.back()->state() : -1) << ", "
            << (downloads.back() ? downloads.back()->receivedBytes() : -1) << " bytes, "
            << saveAs.answered() << " asked";
    }
    const auto running = [&] {
        return std::all_of(downloads.begin(), downloads.end(), [](const auto& download) {
            return download && download->state() == QWebEngineDownloadRequest::DownloadInProgress;
        });
    };
    ASSERT_TRUE(running());
    {
        Answers answers(QStringLiteral("继续下载"), *form);
        chooseExit();
        ASSERT_TRUE(eventsBring([&] { return !answers.questions.empty(); }))
            << "ended without asking";
        settle();
        ASSERT_EQ(answers.questions.size(), 1u);
        const Question& question = answers.questions.front();
        EXPECT_TRUE(question.text.contains(QStringLiteral("2 项"))) << question.text.toStdString();
        EXPECT_TRUE(question.buttons.contains(QStringLiteral("退出")))
            << question.buttons.join(' ').toStdString();
        EXPECT_TRUE(stillOn());
        EXPECT_TRUE(running()) << "the downloads go on";
    }
    fakeServer().releaseHeld();
    EXPECT_TRUE(eventsBring([&] {
        return std::all_of(downloads.begin(), downloads.end(), [](const auto& download) {
            return download && download->state() == QWebEngineDownloadRequest::DownloadCompleted;
        });
    })) << "and end whole";
    for (const auto& download : downloads) {
        if (download)
            QFile::remove(
                QDir(download->downloadDirectory()).filePath(download->downloadFileName()));
    }
}
