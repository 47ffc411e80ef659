/*
 * Builds the form from its definition and checks the result from several sides: the components and
 * their order, the pages against the service table, the bound handlers and the native X11 window's
 * class. These tests use the form that their fixture holds, and reach its components both by name
 * and through typed fields. The last test turns to the loader itself and feeds it small
 * definitions it has to refuse, expecting an EDefinitionError for each.
 */
#include "components/form_window.h"
#include "definition/component_definition.h"
#include "definition/definition_error.h"
#include "form_fixture.h"
#include "loader/definition_loader.h"
#include "show_service.h"
#include "tray/t_cool_tray_icon.h"
#include "tray/t_menu_item.h"
#include "tray/t_popup_menu.h"
#include "x11_driver.h"

#include <QTest>
#include <algorithm>

class WindowDefinition : public FormFixture {};

TEST_F(WindowDefinition, CreatesEveryComponentInTheDefinitionsOrder) {
    std::vector<std::string> names;
    for (const TComponent* component : form->Components())
        names.push_back(component->Name);
    // Compared as a whole list, so a missing, extra or swapped component fails. A container stands
    // before what it holds: tsGMail, then EmbeddedWB1, whose parent is that page.
    const std::vector<std::string> expected = {"NxPageControl1",
                                               "tsGMail",
                                               "EmbeddedWB1",
                                               "tsCalendar",
                                               "EmbeddedWB2",
                                               "tsRSS",
                                               "EmbeddedWB3",
                                               "tsTranslate",
                                               "EmbeddedWB4",
                                               "tsGTD",
                                               "EmbeddedWB5",
                                               "CoolTrayIcon1",
                                               "PopupMenu1",
                                               "N7",
                                               "N6",
                                               "GMail1",
                                               "N1",
                                               "N2",
                                               "N5",
                                               "N8",
                                               "GTD1",
                                               "N3",
                                               "N4"};
    EXPECT_EQ(names, expected);
    EXPECT_EQ(form->Name, "Form1");
}

TEST_F(WindowDefinition, PagesCarryTheServiceTablesCaptionsBrowsersAndHandlers) {
    TNxPageControl& pages = *form->NxPageControl1;
    // Stops here on a wrong count, because the loop uses the table's row as the page index and
    // would otherwise ask for pages that are not there.
    ASSERT_EQ(pages.PageCount(), static_cast<int>(ServiceCount));
    for (size_t row = 0; row < ServiceCount; ++row) {
        const ServiceEntry& entry = service(row);
        TNxTabSheet* page = pages.Pages(static_cast<int>(row));
        SCOPED_TRACE(entry.pageName);
        EXPECT_EQ(page->Name, entry.pageName);
        EXPECT_EQ(page->Caption(), entry.tabCaption);
        EXPECT_EQ(page->PageIndex(), static_cast<int>(row));
        EXPECT_TRUE(page->OnShow);
        auto& browser = form->component<TEmbeddedWB>(entry.browserName);
        EXPECT_EQ(browser.Parent(), page);
        EXPECT_TRUE(browser.OnNewWindow3);
        EXPECT_EQ(browser.DisableCtrlShortcuts(), "N");
        EXPECT_EQ(form->component<TMenuItem>(entry.menuItemName).Caption(), entry.menuCaption);
        // The lines above found the page by index and the browser by name. Comparing addresses,
        // not names, shows that the form's typed view leads to the same objects and not to two
        // that look alike.
        const ServiceView view = form->serviceView(entry);
        EXPECT_EQ(&view.page, page) << "the form's typed page of the row";
        EXPECT_EQ(&view.browser, &browser) << "the form's typed browser of the row";
    }
}

TEST_F(WindowDefinition, AComponentTheFormHasNoFieldForIsAnError) {
    TMenuItem stray(nullptr);
    stray.Name = "N9";
    // No field is called N9, so the name alone is refused. The next call uses a name that does
    // exist, but a TMenuItem must not go into a field for a TEmbeddedWB.
    EXPECT_THROW(form->bindField(stray.Name, stray), EDefinitionError);
    EXPECT_THROW(form->bindField("EmbeddedWB1", stray), EDefinitionError)
        << "a field of another class";
}

TEST_F(WindowDefinition, BindsEveryPublishedHandler) {
    const std::vector<std::string> expected = {"tsGMailShow",
                                               "tsCalendarShow",
                                               "tsRSSShow",
                                               "N4Click",
                                               "FormCloseQuery",
                                               "CoolTrayIcon1DblClick",
                                               "EmbeddedWB1NewWindow3",
                                               "tsTranslateShow",
                                               "N7Click",
                                               "tsGTDShow"};
    EXPECT_EQ(TForm1::publishedMethodNames(), expected);
    for (const std::string& name : expected)
        EXPECT_TRUE(form->MethodAddress(name).has_value()) << name;
    EXPECT_FALSE(form->MethodAddress("tsNothingShow").has_value());
    EXPECT_TRUE(form->OnCloseQuery);
    EXPECT_TRUE(form->CoolTrayIcon1->OnDblClick);
    EXPECT_EQ(form->CoolTrayIcon1->PopupMenu(), form->PopupMenu1);
}

TEST_F(WindowDefinition, TheNativeWindowCarriesTheClassPelorin) {
    ASSERT_TRUE(form->HandleAllocated());
    X11Driver x11;
    ASSERT_TRUE(x11.isConnected());
    const auto windows = x11.findWindowsByClass("Pelorin");
    // internalWinId only reads the id and gives 0 without a native window, whereas winId would
    // create one. The check of HandleAllocated keeps this from becoming a search for 0.
    const auto mainWindow = static_cast<xcb_window_t>(form->window().internalWinId());
    EXPECT_NE(std::find(windows.begin(), windows.end(), mainWindow), windows.end());
    showForm();
    // Read again because showing the form can replace the native window, and the earlier id would
    // then name one that is gone.
    const auto shown = static_cast<xcb_window_t>(form->window().internalWinId());
    const auto windowsAfterShow = x11.findWindowsByClass("Pelorin");
    EXPECT_NE(std::find(windowsAfterShow.begin(), windowsAfterShow.end(), shown),
              windowsAfterShow.end())
        << "still so after the window was re-created for the browsers";
}

namespace {
// A form with a definition of the test's own, to see the loader refuse what it does not know.
class TBrokenForm : public TForm {
public:
    TBrokenForm(TComponent* owner, const ComponentDefinition& definition) : TForm(owner) {
        // The load runs in the constructor, so a refused definition leaves no form behind: the
        // exception passes out and C++ destroys the TForm base already built.
        loadDefinition(*this, definition, webContext());
    }
    std::string_view ClassName() const override { return "TBrokenForm"; }
};

ComponentDefinition definitionWith(ComponentDefinition child) {
    // The root names the class that TBrokenForm reports, so a refusal has to come from the child.
    // The fields are class, name, settings, events and children, in that order.
    return {"TBrokenForm", "BrokenForm", {}, {}, {std::move(child)}};
}
} // namespace

TEST(WindowDefinitionLoader, FailsLoudlyOnWhatTheProgramDoesNotHave) {
    // The label tells the cases apart in a failure, as the check below looks at the exception's
    // type and not at its message. The last entry does without definitionWith because there the
    // root itself is wrong: TForm1 where the form is a TBrokenForm.
    const std::vector<std::pair<const char*, ComponentDefinition>> broken = {
        {"unknown class", definitionWith({"TNxSpinner", "Spinner1", {}, {}, {}})},
        {"unknown handler",
         definitionWith({"TPopupMenu",
                         "PopupMenu1",
                         {},
                         {},
                         {{"TMenuItem", "N1", {}, {{"OnClick", "N1Click"}}, {}}}})},
        {"unknown event",
         definitionWith({"TPopupMenu", "PopupMenu1", {}, {{"OnPopup", "N1Click"}}, {}})},
        {"unknown setting",
         definitionWith({"TPopupMenu", "PopupMenu1", {{"Images", std::string("x")}}, {}, {}})},
        {"wrong value type",
         definitionWith({"TCoolTrayIcon", "Tray1", {{"IconVisible", 1}}, {}, {}})},
        {"a browser outside a page",
         definitionWith(
             {"TNxPageControl", "Pages1", {}, {}, {{"TEmbeddedWB", "EmbeddedWB1", {}, {}, {}}}})},
        {"definition of another form", {"TForm1", "Form1", {}, {}, {}}},
    };
    for (const auto& [what, definition] : broken) {
        SCOPED_TRACE(what);
        EXPECT_THROW(TBrokenForm(nullptr, definition), EDefinitionError);
    }
}
