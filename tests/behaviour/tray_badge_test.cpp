#include "components/program_icon.h"
#include "form_fixture.h"
#include "page_loader.h"
#include "service_hosts.h"
#include "tray/t_cool_tray_icon.h"
#include "tray/tray_badge.h"

#include <QElapsedTimer>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QWebEngineView>

namespace {
QImage pictureOf(const QIcon& icon, int size) {
    return icon.pixmap(QSize(size, size), 1.0)
        .toImage()
        .convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// Whether the two pictures agree inside the rectangle.
bool sameIn(const QImage& a, const QImage& b, const QRect& rect) {
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        for (int x = rect.left(); x <= rect.right(); ++x) {
            if (a.pixel(x, y) != b.pixel(x, y))
                return false;
        }
    }
    return true;
}

int countPixels(const QImage& picture, const std::function<bool(QColor)>& which) {
    int count = 0;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x)
            count += which(picture.pixelColor(x, y));
    }
    return count;
}

bool isCounterRed(QColor c) {
    return c.red() > 180 && c.green() < 90 && c.blue() < 90;
}

bool isFigureWhite(QColor c) {
    return c.red() > 200 && c.green() > 200 && c.blue() > 200;
}

// The bounds of the counter's red.
QRect counterBounds(const QImage& picture) {
    QRect bounds;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            if (isCounterRed(picture.pixelColor(x, y)))
                bounds |= QRect(x, y, 1, 1);
        }
    }
    return bounds;
}
} // namespace

TEST(TrayBadge, EverySizeIsOfferedAndACountMarksOnlyItsLowerPart) {
    const QIcon plain = trayIconWithCount(programIcon(), 0);
    const QIcon original = programIcon();
    for (const int size : TrayIconSizes) {
        SCOPED_TRACE(size);
        EXPECT_TRUE(plain.availableSizes().contains(QSize(size, size)));
        EXPECT_EQ(pictureOf(plain, size), pictureOf(original, size))
            << "no count: the program's own picture of that size";
        for (const int count : {1, 3, 12, 99, 100, 99999}) {
            SCOPED_TRACE(count);
            const QImage badged = pictureOf(trayIconWithCount(programIcon(), count), size);
            const QImage base = pictureOf(plain, size);
            ASSERT_EQ(badged.size(), QSize(size, size));
            EXPECT_NE(badged, base);
            // The picture stays known: its top is untouched.
            const QRect kept(0, 0, size, size < 22 ? 4 : size / 2 - 1);
            EXPECT_TRUE(sameIn(badged, base, kept));
            // A red counter with white figures on it, large enough to read.
            const int red = countPixels(badged, isCounterRed);
            const int white = countPixels(badged.copy(counterBounds(badged)), isFigureWhite);
            EXPECT_GE(red, size * size / 10) << "red " << red;
            EXPECT_GE(white, size < 22 ? 6 : size / 2) << "white " << white;
        }
    }
}

TEST(TrayBadge, CountsTellApartUpToTheLimitOfTheFigures) {
    for (const int size : TrayIconSizes) {
        SCOPED_TRACE(size);
        auto picture = [&](int count) {
            return pictureOf(trayIconWithCount(programIcon(), count), size);
        };
        EXPECT_NE(picture(3), picture(8));
        EXPECT_NE(picture(3), picture(12));
        EXPECT_NE(picture(12), picture(99));
        EXPECT_NE(picture(99), picture(100));
        EXPECT_EQ(picture(100), picture(99999)) << "more than 99 all read the same";
        EXPECT_EQ(picture(-5), picture(0));
    }
}

TEST(TrayBadge, ATooSmallOrEmptyPictureIsNoFault) {
    EXPECT_TRUE(pictureWithCount(QImage(), 3).isNull());
    QImage tiny(4, 4, QImage::Format_ARGB32_Premultiplied);
    tiny.fill(Qt::blue);
    EXPECT_EQ(pictureWithCount(tiny, 12).size(), tiny.size());
}

// The titles of the form's pages drive the icon, also while the window is in the tray.
class TrayUnreadCount : public ShownFormFixture {
protected:
    void SetUp() override {
        ShownFormFixture::SetUp();
        ASSERT_TRUE(QSystemTrayIcon::isSystemTrayAvailable()) << "needs the test desktop's tray";
        plain = pictureOf(form->CoolTrayIcon1->trayIcon().icon(), 16);
        form->CoolTrayIcon1->HideToTray();
        ASSERT_TRUE(eventsBring([&] { return !form->Visible(); }));
    }

    QImage shown16() const { return pictureOf(form->CoolTrayIcon1->trayIcon().icon(), 16); }

    bool loadTitled(TEmbeddedWB& browser, const std::string& host, const std::string& title) {
        static int page = 0;
        const std::string path = "/titled-" + std::to_string(++page);
        return loadTestPage(browser, host, path,
                            "<!doctype html><meta charset='utf-8'><title>" + title +
                                "</title><p>page");
    }

    // Each title also goes out to the accessibility bus where it is on, which a machine busy
    // with other work can take most of a minute for over two thousand titles.
    testing::AssertionResult waitForCount(int count) {
        return eventsBring([&] { return form->CoolTrayIcon1->unreadCount() == count; },
                           [&] { return std::to_string(form->CoolTrayIcon1->unreadCount()); },
                           std::chrono::seconds(90));
    }

    QImage plain;
};

TEST_F(TrayUnreadCount, TitlesWithACountAddUpOnTheIconAndWithoutOneItIsPlainAgain) {
    struct Step {
        const char* name;
        TEmbeddedWB* TForm1::*browser;
        std::string host;
        std::string title;
        int total;
    };
    const Step steps[] = {
        {"mail", &TForm1::EmbeddedWB1, MailHost, "收件箱 (3) - someone@example.com - Gmail", 3},
        {"calendar", &TForm1::EmbeddedWB2, PortalHost, "日历 (2)", 5},
        {"translation carries none", &TForm1::EmbeddedWB4, TranslateHost, "翻译 (7)", 5},
        {"task list", &TForm1::EmbeddedWB5, TaskListHost, "Tasks (10)", 15},
        {"mail read", &TForm1::EmbeddedWB1, MailHost, "收件箱 - Gmail", 12},
        {"calendar none", &TForm1::EmbeddedWB2, PortalHost, "日历 (abc)", 10},
        {"task list done", &TForm1::EmbeddedWB5, TaskListHost, "Tasks (0)", 0},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        ASSERT_TRUE(loadTitled(*(form->*step.browser), step.host, step.title));
        ASSERT_TRUE(waitForCount(step.total)) << form->CoolTrayIcon1->unreadCount();
        EXPECT_FALSE(form->Visible()) << "the window stays in the tray";
        if (step.total == 0)
            EXPECT_EQ(shown16(), plain);
        else
            EXPECT_NE(shown16(), plain);
    }
    EXPECT_TRUE(errors.empty());
}

TEST_F(TrayUnreadCount, AHiddenPageKeepsRunningAndItsCountKeepsComing) {
    // A web mail that polls its server and puts what it learns in its title.
    fakeServer().setPage(MailHost, "/count", "");
    ASSERT_TRUE(loadTestPage(*form->EmbeddedWB1, MailHost, "/polling",
                             "<!doctype html><meta charset='utf-8'><title>Gmail</title><script>"
                             "let n = 0;"
                             "setInterval(function() {"
                             "  fetch('/count?' + (++n)).then(function() {"
                             "    document.title = '收件箱 (' + n + ') - Gmail'; });"
                             "}, 400);</script>"));
    for (const int count : {1, 2, 3, 4}) {
        SCOPED_TRACE(count);
        ASSERT_TRUE(eventsBring([&] { return form->CoolTrayIcon1->unreadCount() >= count; }))
            << form->CoolTrayIcon1->unreadCount();
        EXPECT_EQ(fakeServer().countRequests(MailHost, "/count?" + std::to_string(count)), 1);
    }
    EXPECT_FALSE(form->Visible());
    EXPECT_FALSE(form->window().isVisible());
}

// A title that counts a thousand times a second: the icon is drawn a few times a second, not for
// every count, and ends on the last one. Messages drive the page, as the timers of a page in a
// hidden window slow down to one a second.
TEST_F(TrayUnreadCount, ATitleCountingAThousandTimesASecondRedrawsTheIconAFewTimesEndingOnTheLast) {
    ASSERT_TRUE(loadTestPage(*form->EmbeddedWB1, MailHost, "/counting",
                             "<!doctype html><meta charset='utf-8'><title>Gmail</title><script>"
                             "let n = 0, last = 0;"
                             "const channel = new MessageChannel();"
                             "channel.port1.onmessage = function() {"
                             "  if (performance.now() - last >= 1) {"
                             "    last = performance.now();"
                             "    document.title = '收件箱 (' + (++n) + ') - Gmail';"
                             "  }"
                             "  if (n < 2000) channel.port2.postMessage(0);"
                             "};"
                             "channel.port2.postMessage(0);</script>"));
    int redraws = 0;
    qint64 icon = form->CoolTrayIcon1->trayIcon().icon().cacheKey();
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        const qint64 now = form->CoolTrayIcon1->trayIcon().icon().cacheKey();
        redraws += now != icon;
        icon = now;
    });
    QElapsedTimer elapsed;
    elapsed.start();
    watch.start(0);
    ASSERT_TRUE(waitForCount(2000)) << form->CoolTrayIcon1->unreadCount();
    watch.stop();
    const qint64 time = elapsed.elapsed();
    EXPECT_LE(redraws, time / 100 + 2) << "in " << time << " ms";
    EXPECT_NE(shown16(), plain);
    // An absence: two redraw intervals, in which a later count would have been drawn.
    processEventsFor(TCoolTrayIcon::BadgeInterval * 2);
    EXPECT_EQ(form->CoolTrayIcon1->unreadCount(), 2000) << "the last count stays";
}
