#include "form1.h"

#include "form1_definition.h"
#include "form_window.h"
#include "program_name.h"
#include "route_new_window.h"
#include "service_hosts.h"
#include "service_table.h"
#include "shell.h"
#include "show_service.h"
#include "t_application.h"
#include "t_cool_tray_icon.h"
#include "t_embedded_wb.h"
#include "t_menu_item.h"
#include "t_nx_page_control.h"
#include "t_nx_tab_sheet.h"
#include "t_popup_menu.h"

#include <functional>
#include <variant>

TForm1* Form1 = nullptr;

namespace {
using NotifyMethod = void (TForm1::*)(TObject*);
using CloseQueryMethod = void (TForm1::*)(TObject*, bool&);
using NewWindow3Method = void (TForm1::*)(TObject*, IDispatch*&, WordBool&, std::uint32_t,
                                          const std::u16string&, const std::u16string&);

struct PublishedHandler {
    const char* name;
    std::variant<NotifyMethod, CloseQueryMethod, NewWindow3Method> method;
};

// The published handlers in declaration order.
const PublishedHandler publishedHandlers[] = {
    {"tsGMailShow", &TForm1::tsGMailShow},
    {"tsCalendarShow", &TForm1::tsCalendarShow},
    {"tsRSSShow", &TForm1::tsRSSShow},
    {"N4Click", &TForm1::N4Click},
    {"FormCloseQuery", &TForm1::FormCloseQuery},
    {"CoolTrayIcon1DblClick", &TForm1::CoolTrayIcon1DblClick},
    {"EmbeddedWB1NewWindow3", &TForm1::EmbeddedWB1NewWindow3},
    {"tsTranslateShow", &TForm1::tsTranslateShow},
    {"N7Click", &TForm1::N7Click},
    {"tsGTDShow", &TForm1::tsGTDShow},
};

PublishedMethod bindMethod(TForm1& form, NotifyMethod method) {
    return TNotifyEvent([&form, method](TObject* Sender) { (form.*method)(Sender); });
}

PublishedMethod bindMethod(TForm1& form, CloseQueryMethod method) {
    return TCloseQueryEvent(
        [&form, method](TObject* Sender, bool& CanClose) { (form.*method)(Sender, CanClose); });
}

PublishedMethod bindMethod(TForm1& form, NewWindow3Method method) {
    return TEWBNewWindow3([&form, method](TObject* ASender, IDispatch*& ppDisp, WordBool& Cancel,
                                          std::uint32_t dwFlags, const std::u16string& context,
                                          const std::u16string& url) {
        (form.*method)(ASender, ppDisp, Cancel, dwFlags, context, url);
    });
}

template <class T>
std::function<void(TForm1&, TComponent&)> field(T* TForm1::*member) {
    return [member](TForm1& form, TComponent& component) {
        auto* typed = dynamic_cast<T*>(&component);
        if (!typed)
            throw EDefinitionError(component.Name + " is not of the class its field expects");
        form.*member = typed;
    };
}

const std::pair<const char*, std::function<void(TForm1&, TComponent&)>> publishedFields[] = {
    {"NxPageControl1", field(&TForm1::NxPageControl1)},
    {"tsGMail", field(&TForm1::tsGMail)},
    {"tsCalendar", field(&TForm1::tsCalendar)},
    {"EmbeddedWB1", field(&TForm1::EmbeddedWB1)},
    {"EmbeddedWB2", field(&TForm1::EmbeddedWB2)},
    {"tsRSS", field(&TForm1::tsRSS)},
    {"EmbeddedWB3", field(&TForm1::EmbeddedWB3)},
    {"CoolTrayIcon1", field(&TForm1::CoolTrayIcon1)},
    {"PopupMenu1", field(&TForm1::PopupMenu1)},
    {"GMail1", field(&TForm1::GMail1)},
    {"N1", field(&TForm1::N1)},
    {"N2", field(&TForm1::N2)},
    {"N3", field(&TForm1::N3)},
    {"N4", field(&TForm1::N4)},
    {"tsTranslate", field(&TForm1::tsTranslate)},
    {"EmbeddedWB4", field(&TForm1::EmbeddedWB4)},
    {"N5", field(&TForm1::N5)},
    {"N6", field(&TForm1::N6)},
    {"N7", field(&TForm1::N7)},
    {"tsGTD", field(&TForm1::tsGTD)},
    {"EmbeddedWB5", field(&TForm1::EmbeddedWB5)},
    {"N8", field(&TForm1::N8)},
    {"GTD1", field(&TForm1::GTD1)},
};
} // namespace

TForm1::TForm1(TComponent* AOwner) : TForm(AOwner) {
    InitializeFromDefinition(Form1Definition());
}

std::optional<PublishedMethod> TForm1::MethodAddress(const std::string& name) {
    for (const PublishedHandler& handler : publishedHandlers) {
        if (name != handler.name)
            continue;
        return std::visit([this](auto method) { return bindMethod(*this, method); }, handler.method);
    }
    return std::nullopt;
}

void TForm1::bindField(const std::string& name, TComponent& component) {
    for (const auto& [fieldName, bind] : publishedFields) {
        if (name == fieldName)
            bind(*this, component);
    }
}

std::vector<std::string> TForm1::publishedMethodNames() {
    std::vector<std::string> names;
    for (const PublishedHandler& handler : publishedHandlers)
        names.emplace_back(handler.name);
    return names;
}

void TForm1::CreateParams(TCreateParams& Params) {
    TForm::CreateParams(Params);
    setWinClassName(Params, ProgramName);
}

void TForm1::ShowService(std::size_t row) {
    ::ShowService(ServiceTable()[row], *this, *NxPageControl1, *CoolTrayIcon1);
}

void TForm1::tsGMailShow(TObject*) {
    ShowService(0);
}

void TForm1::tsCalendarShow(TObject*) {
    ShowService(1);
}

void TForm1::tsRSSShow(TObject*) {
    ShowService(2);
}

void TForm1::tsTranslateShow(TObject*) {
    ShowService(3);
}

void TForm1::tsGTDShow(TObject*) {
    ShowService(4);
}

void TForm1::N4Click(TObject*) {
    Tag = 1;
    Close();
}

void TForm1::FormCloseQuery(TObject*, bool& CanClose) {
    CanClose = Tag == 1;
    if (!CanClose)
        CoolTrayIcon1->HideToTray();
}

void TForm1::CoolTrayIcon1DblClick(TObject*) {
    CoolTrayIcon1->ShowFromTray();
}

void TForm1::EmbeddedWB1NewWindow3(TObject*, IDispatch*&, WordBool& Cancel, std::uint32_t,
                                   const std::u16string&, const std::u16string& bstrUrl) {
    RouteNewWindow(bstrUrl, Cancel, [this](const ServiceEntry& entry) {
        NxPageControl1->setActivePage(&component<TNxTabSheet>(entry.pageName));
    });
}

void TForm1::N7Click(TObject*) {
    ShellExecuteA(static_cast<HWND>(window().winId()), "Open", HomePageAddress, "", "", SW_SHOW);
}
