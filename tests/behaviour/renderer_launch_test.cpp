#include "form_fixture.h"
#include "web/page/web_page.h"
#include "web/profile/renderer_launches.h"
#include "web/profile/web_context.h"

#include <QSignalSpy>
#include <QWebEnginePage>

namespace {
// What the engine gave as the exit code of a renderer it could not start once its zygotes were
// gone, on Qt 6.4 and 6.8 alike.
constexpr int LaunchFailureCode = 1002;
// What a renderer that ran and then gave up ends with.
constexpr int OrdinaryFailureCode = 1;
} // namespace

// The engine's zygotes gone, it starts no renderer any more, and the program is told so that it
// can start afresh; a renderer that ran and ended badly is the page's matter. Killing this
// process's zygotes would take the engine from every test after this one, so the page is given
// the engine's report itself, as Qt 6.8 words it: an abnormal end with the launcher's code (6.4
// gives none of its statuses).
class RendererLaunchReport : public ShownFormFixture {
protected:
    void SetUp() override {
        ShownFormFixture::SetUp();
        toldOfUnavailable =
            QObject::connect(&form->EmbeddedWB1->browser().context().rendererLaunches(),
                             &RendererLaunches::unavailable, [this] { ++toldUnavailable; });
    }

    void TearDown() override {
        QObject::disconnect(toldOfUnavailable);
        ShownFormFixture::TearDown();
    }

    void reportAbnormalEnd(int exitCode) {
        emit form->EmbeddedWB1->page().renderProcessTerminated(
            QWebEnginePage::AbnormalTerminationStatus, exitCode);
    }

    int toldUnavailable = 0;
    QMetaObject::Connection toldOfUnavailable;
};

TEST_F(RendererLaunchReport, OnlyRenderersThatCouldNotStartAreTakenForTheEngineLost) {
    QWebEnginePage& page = form->EmbeddedWB1->page();
    ASSERT_TRUE(eventsBring([&] { return !page.isLoading() && !page.url().isEmpty(); }));

    QSignalSpy loaded(&page, &QWebEnginePage::loadFinished);
    reportAbnormalEnd(OrdinaryFailureCode);
    reportAbnormalEnd(OrdinaryFailureCode);
    ASSERT_TRUE(eventsBring([&] { return !loaded.isEmpty() && loaded.last().at(0).toBool(); }))
        << "the page is reloaded, as after any crash";
    EXPECT_EQ(toldUnavailable, 0);

    loaded.clear();
    reportAbnormalEnd(LaunchFailureCode);
    reportAbnormalEnd(LaunchFailureCode);
    EXPECT_TRUE(eventsBring([&] { return toldUnavailable == 1; }));
    EXPECT_TRUE(errors.empty());
    // The first of those reports tries the page once more; that load ends here, or its request
    // reaches the server in the next test.
    EXPECT_TRUE(eventsBring([&] { return !loaded.isEmpty(); }));
}
