#include "form1_definition.h"

#include "component_definition.h"

namespace {
using Settings = std::vector<std::pair<std::string, PropertyValue>>;

Settings tabFont() {
    return {{"TabFont.Charset", std::string("DEFAULT_CHARSET")},
            {"TabFont.Color", std::string("clWindowText")},
            {"TabFont.Height", -11},
            {"TabFont.Name", std::string("MS Sans Serif")},
            {"TabFont.Style", PropertySet{}}};
}

ComponentDefinition tabSheet(const std::string& name, const std::u16string& caption, int pageIndex,
                             const std::string& showHandler, const std::string& browserName) {
    Settings settings = {{"Caption", caption},
                         {"PageIndex", pageIndex},
                         {"TabColor", std::string("clGradientActiveCaption")}};
    for (auto& setting : tabFont())
        settings.push_back(std::move(setting));
    ComponentDefinition browser{
        "TEmbeddedWB",
        browserName,
        {{"Align", std::string("alClient")},
         {"TabOrder", 0},
         {"DisableCtrlShortcuts", std::string("N")},
         {"PrintOptions.Header", std::string("<HTML></HTML>")},
         {"PrintOptions.Orientation", std::string("poPortrait")}},
        {{"OnNewWindow3", "EmbeddedWB1NewWindow3"}},
        {}};
    return {"TNxTabSheet", name, std::move(settings), {{"OnShow", showHandler}}, {std::move(browser)}};
}

ComponentDefinition menuItem(const std::string& name, const std::string& caption,
                             const std::string& onClick = {}) {
    ComponentDefinition item{"TMenuItem", name, {{"Caption", caption}}, {}, {}};
    if (!onClick.empty())
        item.events.emplace_back("OnClick", onClick);
    return item;
}

ComponentDefinition buildDefinition() {
    ComponentDefinition pageControl{
        "TNxPageControl",
        "NxPageControl1",
        {{"Align", std::string("alClient")},
         {"ActivePage", std::string("tsGMail")},
         {"TabStyle", std::string("tsOneNote")},
         {"TabHeight", 20},
         {"Options", PropertySet{"pgAlwaysShowTabsRect", "pgBoldActiveTab"}},
         {"BackgroundKind", std::string("bkSolid")},
         {"BackgroundColor", std::string("clSilver")},
         {"Margin", 0},
         {"Spacing", 0},
         {"Color", std::string("clBtnFace")},
         {"ParentColor", false}},
        {},
        {tabSheet("tsGMail", u"GMail", 0, "tsGMailShow", "EmbeddedWB1"),
         tabSheet("tsCalendar", u"日历", 1, "tsCalendarShow", "EmbeddedWB2"),
         tabSheet("tsRSS", u"阅读器", 2, "tsRSSShow", "EmbeddedWB3"),
         tabSheet("tsTranslate", u"在线翻译", 3, "tsTranslateShow", "EmbeddedWB4"),
         tabSheet("tsGTD", u"GTD", 4, "tsGTDShow", "EmbeddedWB5")}};

    ComponentDefinition trayIcon{"TCoolTrayIcon",
                                 "CoolTrayIcon1",
                                 {{"CycleInterval", 0},
                                  {"Icon", std::string(":/icons/pelorin-16.png")},
                                  {"IconVisible", true},
                                  {"IconIndex", 0},
                                  {"PopupMenu", std::string("PopupMenu1")},
                                  {"MinimizeToTray", true}},
                                 {{"OnDblClick", "CoolTrayIcon1DblClick"}},
                                 {}};

    ComponentDefinition popupMenu{"TPopupMenu",
                                  "PopupMenu1",
                                  {{"AutoHotkeys", std::string("maManual")},
                                   {"AutoLineReduction", std::string("maManual")}},
                                  {},
                                  {menuItem("N7", "访问主页", "N7Click"), menuItem("N6", "-"),
                                   menuItem("GMail1", "GMail", "tsGMailShow"),
                                   menuItem("N1", "日历", "tsCalendarShow"),
                                   menuItem("N2", "阅读器", "tsRSSShow"),
                                   menuItem("N5", "在线翻译", "tsTranslateShow"), menuItem("N8", "-"),
                                   menuItem("GTD1", "GTD", "tsGTDShow"), menuItem("N3", "-"),
                                   menuItem("N4", "退出", "N4Click")}};
    popupMenu.children.back().properties.emplace_back("AutoHotkeys", std::string("maManual"));

    return {"TForm1",
            "Form1",
            {{"Left", 205},
             {"Top", 183},
             {"Width", 696},
             {"Height", 480},
             {"Caption", std::string("Pelorin - Version 0.2.2")},
             {"ClientHeight", 453},
             {"ClientWidth", 688},
             {"Color", std::string("clBtnFace")},
             {"Font.Charset", std::string("DEFAULT_CHARSET")},
             {"Font.Color", std::string("clWindowText")},
             {"Font.Height", -11},
             {"Font.Name", std::string("MS Sans Serif")},
             {"Font.Style", PropertySet{}},
             {"Icon", std::string(":/icons/pelorin-16.png")},
             {"Position", std::string("poDesktopCenter")},
             {"WindowState", std::string("wsMaximized")},
             {"PixelsPerInch", 96},
             {"TextHeight", 13}},
            {{"OnCloseQuery", "FormCloseQuery"}},
            {std::move(pageControl), std::move(trayIcon), std::move(popupMenu)}};
}
} // namespace

const ComponentDefinition& Form1Definition() {
    static const ComponentDefinition definition = buildDefinition();
    return definition;
}
