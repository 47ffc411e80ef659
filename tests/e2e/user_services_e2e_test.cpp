#include "coloured_pages.h"
#include "e2e_session.h"
#include "service_hosts.h"
#include "start_targets.h"
#include "tray_session.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <functional>

namespace {
const std::string webmail = "webmail.example.org";

QString servicesFile(const ScratchHome& home) {
    return home.path() + "/config/Pelorin/services.conf";
}

bool writeServicesFile(const ScratchHome& home, const QByteArray& bytes) {
    QDir().mkpath(home.path() + "/config/Pelorin");
    QFile file(servicesFile(home));
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.read(1 << 20) : QByteArray();
}

// The program's message boxes on screen, captioned with the program's name: windows the
// window manager keeps, not the docked icon, which is named so too.
std::vector<xcb_window_t> noticeBoxes(X11Driver& x11) {
    std::vector<xcb_window_t> boxes;
    const std::vector<xcb_window_t> managed = x11.clientList();
    for (const xcb_window_t box : x11.findWindowsByClass("Pelorin")) {
        if (x11.title(box) == "Pelorin" && x11.isViewable(box) &&
            std::find(managed.begin(), managed.end(), box) != managed.end())
            boxes.push_back(box);
    }
    return boxes;
}

// The lines the program wrote about its services file.
QStringList linesAbout(const QString& path, const QByteArray& stderrText) {
    QStringList lines;
    for (const QString& line : QString::fromUtf8(stderrText).split(u'\n')) {
        if (line.contains(path))
            lines.push_back(line);
    }
    return lines;
}

// expected with "…" standing for any text, as the system's words for an error are.
bool matches(const QString& line, const QString& expected) {
    QStringList parts = expected.split(u'…');
    for (QString& part : parts)
        part = QRegularExpression::escape(part);
    return QRegularExpression(QRegularExpression::anchoredPattern(parts.join(".+")))
        .match(line)
        .hasMatch();
}

struct FileCase {
    const char* name;
    std::function<bool(const ScratchHome&)> make;
    std::string mailHost; // where the mail page is asked for
    std::string mailTarget;
    const char* stderrLine; // %1 the file; "…" any text; empty: none, and no box
};

void PrintTo(const FileCase& c, std::ostream* out) {
    *out << c.name;
}

bool noFile(const ScratchHome&) {
    return true;
}

std::function<bool(const ScratchHome&)> file(QByteArray bytes) {
    return [bytes](const ScratchHome& home) { return writeServicesFile(home, bytes); };
}

bool linkLoop(const ScratchHome& home) {
    QDir().mkpath(home.path() + "/config/Pelorin");
    const QString other = home.path() + "/config/Pelorin/other.conf";
    return QFile::link(other, servicesFile(home)) && QFile::link(servicesFile(home), other);
}

bool gigabyte(const ScratchHome& home) {
    if (!writeServicesFile(home, "[mail]\naddress=http://webmail.example.org/\n"))
        return false;
    QFile file(servicesFile(home));
    return file.resize(qint64(1) << 30);
}

const FileCase fileCases[] = {
    {"NoFile", noFile, MailHost, mailTarget, ""},
    {"AGoodFile",
     file("[mail]\ncaption=邮件\naddress=http://webmail.example.org/inbox?from=pelorin\n"), webmail,
     "/inbox?from=pelorin", ""},
    {"ABadAddressAndAnUnknownKey",
     file("[mail]\ncaption=邮件\naddress=ftp://webmail.example.org/\ncolour=red\n"), MailHost,
     mailTarget,
     "pelorin: ignored in %1: line 3: address \"ftp://webmail.example.org/\" in [mail] is not an "
     "http or https address, the built-in one kept; line 4: unknown key \"colour\" in [mail], "
     "ignored"},
    {"AnEmptyCaption", file("[mail]\ncaption=\naddress=http://webmail.example.org/\n"), webmail,
     "/", "pelorin: ignored in %1: line 2: empty caption in [mail], the built-in one kept"},
    {"AnUnknownSection", file("[music]\naddress=http://webmail.example.org/\n"), MailHost,
     mailTarget, "pelorin: ignored in %1: line 1: unknown section [music], ignored with its keys"},
    {"NotUtf8", file("[mail]\naddress=http://webmail.example.org/\ncaption=\xD3\xCA\xBC\xFE\n"),
     MailHost, mailTarget,
     "pelorin: %1 is not UTF-8 (line 3), not read; the built-in services are used"},
    {"ALoopOfLinks", linkLoop, MailHost, mailTarget,
     "pelorin: %1 cannot be read (…); the built-in services are used"},
    {"AGigabyte", gigabyte, MailHost, mailTarget,
     "pelorin: %1 is larger than 65536 bytes, not read; the built-in services are used"},
};
} // namespace

// Each kind of services file: where the first page is asked for, and what the user is told.
class UserServicesFile : public E2eSession, public testing::WithParamInterface<FileCase> {};

TEST_P(UserServicesFile, StartsWithWhatIsRightAndSaysOnceWhatWasLeftOut) {
    const FileCase& c = GetParam();
    ASSERT_TRUE(c.make(home));
    const QByteArray before = fileBytes(servicesFile(home));
    const std::uint32_t pageColour = colouredPages[0].colour;
    server.setPage(c.mailHost, c.mailTarget.substr(0, c.mailTarget.find('?')),
                   colouredHtml(pageColour));
    auto pelorin = startPelorin();
    if (*c.stderrLine) {
        const QString start = QString::fromUtf8(c.stderrLine).section("%1", 0, 0);
        pelorin->expectWarning((start + servicesFile(home)).toUtf8());
    }
    const auto shown = waitForMainWindowShown();
    ASSERT_TRUE(shown) << pelorin->stderrText().toStdString();
    ASSERT_TRUE(server.waitForRequest(c.mailHost, c.mailTarget, std::chrono::seconds(30)))
        << pelorin->stderrText().toStdString();
    if (!*c.stderrLine) {
        waitUntilServerIsQuiet();
        EXPECT_TRUE(noticeBoxes(x11).empty());
        EXPECT_TRUE(linesAbout(servicesFile(home), pelorin->stderrText()).isEmpty())
            << pelorin->stderrText().toStdString();
    } else {
        // The box is on show over the window, not behind it: once the page is drawn beside
        // it, the box's own middle is not the page's colour.
        const auto client = x11.geometry(*shown);
        ASSERT_TRUE(client);
        ASSERT_TRUE(
            eventually([&] { return x11.pixel(client->x + 40, client->y + 200) == pageColour; },
                       std::chrono::seconds(30)));
        EXPECT_TRUE(eventually(
            [&] {
                const std::vector<xcb_window_t> boxes = noticeBoxes(x11);
                const auto box = boxes.empty() ? std::nullopt : x11.geometry(boxes.front());
                return box &&
                       x11.pixel(box->x + box->width / 2, box->y + box->height / 2) != pageColour;
            },
            std::chrono::seconds(10)))
            << "a box over the window says what was left out";
        // For a person to look at: the box over the window.
        x11.screenshot(
            (screenshotDirectory() + "/services-notice-" + c.name + ".png").toStdString());
        const QString expected = QString::fromUtf8(c.stderrLine).arg(servicesFile(home));
        const QStringList said = linesAbout(servicesFile(home), pelorin->stderrText());
        ASSERT_EQ(said.size(), 1) << pelorin->stderrText().toStdString();
        EXPECT_TRUE(matches(said.front(), expected)) << said.front().toStdString() << "\nnot\n"
                                                     << expected.toStdString();
        waitUntilServerIsQuiet();
    }
    if (c.mailHost != MailHost) {
        EXPECT_EQ(server.countRequests(MailHost, mailTarget), 0);
    }
    EXPECT_EQ(fileBytes(servicesFile(home)), before) << "the file is left as it was";
}

INSTANTIATE_TEST_SUITE_P(Files, UserServicesFile, testing::ValuesIn(fileCases),
                         [](const testing::TestParamInfo<FileCase>& info) {
                             return std::string(info.param.name);
                         });

namespace {
const std::string feeds = "feeds.example.org";
constexpr std::uint32_t feedsColour = 0x8030a0;
} // namespace

// The reader's tab on a feed reader of the user's own, renamed: its tab, its menu item and a
// window a page asks for there all show it, and the built-in reader is never asked for.
class RenamedReader : public TraySession {
protected:
    void prepareStart() override {
        ASSERT_TRUE(writeServicesFile(
            home, "[reader]\ncaption=订阅\naddress=http://feeds.example.org/reader/\n"));
        serveColouredPages(server);
        server.setPage(feeds, "/reader/", colouredHtml(feedsColour));
        // The whole mail page is a link to an item of the feed reader, in a new window.
        server.setPage(MailHost, "/mail",
                       "<!doctype html><body style='margin:0'><a target='_blank' "
                       "href='http://feeds.example.org/reader/item?id=7' style='display:block;"
                       "height:100vh;background:#c03030'>条目</a>");
    }

    std::string screenshot(const char* name) const {
        return (screenshotDirectory() + "/" + name).toStdString();
    }
};

TEST_F(RenamedReader, ItsTabItsMenuItemAndARoutedWindowShowTheUsersReader) {
    const std::uint32_t mailColour = colouredPages[0].colour;
    ASSERT_TRUE(waitForPageColour(x11, window, mailColour, std::chrono::seconds(30)));

    ASSERT_TRUE(clickTab(x11, window, 2));
    ASSERT_TRUE(server.waitForRequest(feeds, "/reader/", std::chrono::seconds(30)));
    ASSERT_TRUE(waitForPageColour(x11, window, feedsColour));
    x11.screenshot(screenshot("renamed-reader-tab.png"));

    ASSERT_TRUE(showTab(x11, window, 0));
    ASSERT_TRUE(clickPageWhenDrawn(mailColour));
    EXPECT_TRUE(waitForPageColour(x11, window, feedsColour)) << "the routed window shows the tab";

    ASSERT_TRUE(showTab(x11, window, 0));
    hideWithAltF4();
    ASSERT_TRUE(tray.chooseFromMenu(Reader, screenshot("renamed-reader-menu.png")));
    EXPECT_TRUE(waitUntilShownInFront());
    EXPECT_TRUE(waitForPageColour(x11, window, feedsColour));

    waitUntilServerIsQuiet();
    EXPECT_EQ(server.countRequests(feeds, "/reader/"), 1);
    EXPECT_EQ(server.countRequests(feeds, "/reader/item?id=7"), 0);
    EXPECT_EQ(server.countRequests(PortalHost, "/reader/view/?tab=cy"), 0);
    EXPECT_TRUE(home.recordedXdgOpenCalls().isEmpty());
}
