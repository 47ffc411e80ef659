#include "form1.h"

#include "components/form_window.h"
#include "components/program_log.h"
#include "form1_definition.h"
#include "loader/definition_loader.h"
#include "program_name.h"
#include "route_new_window.h"
#include "service_hosts.h"
#include "service_table.h"
#include "session_hosts.h"
#include "shell/shell_execute.h"
#include "show_service.h"
#include "sleep_while_hidden.h"
#include "tabs/t_nx_page_control.h"
#include "tabs/t_nx_tab_sheet.h"
#include "tray/t_cool_tray_icon.h"
#include "tray/t_menu_item.h"
#include "tray/t_popup_menu.h"
#include "unread_count.h"
#include "web/browser/exit_questions.h"
#include "web/browser/t_embedded_wb.h"
#include "web/notifications/desktop_notifications.h"
#include "web/profile/web_context.h"

#include <QPointer>
#include <QUrl>
#include <QWebEngineView>
#include <array>
#include <chrono>
#include <functional>
#include <utility>
#include <variant>

TForm1* Form1 = nullptr;

namespace {
// A hidden service that may sleep gives back its page's renderer and frames after this long out
// of sight (on a 3840x2160 screen about 130 MiB; bench/README.md); a tab looked at again within
// it still shows at once.
constexpr std::chrono::minutes HiddenServiceSleepsAfter{10};

using NotifyMethod = void (TForm1::*)(TObject*);
using CloseQueryMethod = void (TForm1::*)(TObject*, bool&);
using NewWindow3Method = void (TForm1::*)(TObject*, WordBool&, const std::u16string&);

struct PublishedHandler {
    const char* name;
    std::variant<NotifyMethod, CloseQueryMethod, NewWindow3Method> method;
};

// A member published under its own name, as the window definition refers to it.
#define PUBLISHED(member)                                                                          \
    { #member, &TForm1::member }

// The published handlers in declaration order.
const PublishedHandler publishedHandlers[] = {
    PUBLISHED(tsGMailShow),
    PUBLISHED(tsCalendarShow),
    PUBLISHED(tsRSSShow),
    PUBLISHED(N4Click),
    PUBLISHED(FormCloseQuery),
    PUBLISHED(CoolTrayIcon1DblClick),
    PUBLISHED(EmbeddedWB1NewWindow3),
    PUBLISHED(tsTranslateShow),
    PUBLISHED(N7Click),
    PUBLISHED(tsGTDShow),
};

PublishedMethod bindMethod(TForm1& form, NotifyMethod method) {
    return TNotifyEvent([&form, method](TObject* Sender) { (form.*method)(Sender); });
}

PublishedMethod bindMethod(TForm1& form, CloseQueryMethod method) {
    return TCloseQueryEvent(
        [&form, method](TObject* Sender, bool& CanClose) { (form.*method)(Sender, CanClose); });
}

PublishedMethod bindMethod(TForm1& form, NewWindow3Method method) {
    return TEWBNewWindow3(
        [&form, method](TObject* ASender, WordBool& Cancel, const std::u16string& bstrUrl) {
            (form.*method)(ASender, Cancel, bstrUrl);
        });
}

using FieldBinder = std::function<void(TForm1&, TComponent&)>;

template <class T> FieldBinder field(T* TForm1::*member) {
    return [member](TForm1& form, TComponent& component) {
        auto* typed = dynamic_cast<T*>(&component);
        if (!typed)
            throw EDefinitionError(component.Name + " is not of the class its field expects");
        form.*member = typed;
    };
}

#define PUBLISHED_FIELD(member)                                                                    \
    { #member, field(&TForm1::member) }

// The published fields in declaration order.
const std::pair<const char*, FieldBinder> publishedFields[] = {
    PUBLISHED_FIELD(NxPageControl1),
    PUBLISHED_FIELD(tsGMail),
    PUBLISHED_FIELD(tsCalendar),
    PUBLISHED_FIELD(EmbeddedWB1),
    PUBLISHED_FIELD(EmbeddedWB2),
    PUBLISHED_FIELD(tsRSS),
    PUBLISHED_FIELD(EmbeddedWB3),
    PUBLISHED_FIELD(CoolTrayIcon1),
    PUBLISHED_FIELD(PopupMenu1),
    PUBLISHED_FIELD(GMail1),
    PUBLISHED_FIELD(N1),
    PUBLISHED_FIELD(N2),
    PUBLISHED_FIELD(N3),
    PUBLISHED_FIELD(N4),
    PUBLISHED_FIELD(tsTranslate),
    PUBLISHED_FIELD(EmbeddedWB4),
    PUBLISHED_FIELD(N5),
    PUBLISHED_FIELD(N6),
    PUBLISHED_FIELD(N7),
    PUBLISHED_FIELD(tsGTD),
    PUBLISHED_FIELD(EmbeddedWB5),
    PUBLISHED_FIELD(N8),
    PUBLISHED_FIELD(GTD1),
};

#undef PUBLISHED_FIELD
#undef PUBLISHED

// The page and the browser of each service, in the service table's row order.
struct ServiceFields {
    TNxTabSheet* TForm1::*page;
    TEmbeddedWB* TForm1::*browser;
};
constexpr std::array<ServiceFields, ServiceCount> serviceFields = {{
    {&TForm1::tsGMail, &TForm1::EmbeddedWB1},
    {&TForm1::tsCalendar, &TForm1::EmbeddedWB2},
    {&TForm1::tsRSS, &TForm1::EmbeddedWB3},
    {&TForm1::tsTranslate, &TForm1::EmbeddedWB4},
    {&TForm1::tsGTD, &TForm1::EmbeddedWB5},
}};
} // namespace

TForm1::TForm1(TComponent* AOwner, WebContext& web) : TForm(AOwner), m_web(web) {
    loadDefinition(*this, Form1Definition(), web);
    for (const ServiceEntry& entry : ServiceTable()) {
        TEmbeddedWB& browser = serviceView(entry).browser;
        browser.setZoomKey(entry.pageName);
        QObject::connect(&browser.view(), &QWebEngineView::titleChanged, &window(),
                         [this] { showUnreadCount(); });
        if (entry.sleepsWhileHidden)
            new SleepWhileHidden(*browser.view().page(), HiddenServiceSleepsAfter);
    }
    presentNotifications();
}

TForm1::~TForm1() {
    // A page going away tells its title once more, when the others may already be gone.
    for (const ServiceFields& fields : serviceFields)
        QObject::disconnect(&(this->*fields.browser)->view(), &QWebEngineView::titleChanged,
                            &window(), nullptr);
    DesktopNotifications& notifications = m_web.notifications();
    notifications.onClicked = nullptr;
    notifications.showInTray = nullptr;
}

WebHosts TForm1::webHosts() {
    // The pages are to sign in as a browser the sign-in lets in.
    return {{SignInHost}, ServiceHosts(), SessionHosts()};
}

// A click on a notification shows its service as the tray menu does; without a notification
// service the tray icon's message shows it.
void TForm1::presentNotifications() {
    DesktopNotifications& notifications = m_web.notifications();
    notifications.onClicked = [this](const QUrl& origin) { showServiceAt(origin); };
    notifications.showInTray =
        [tray = CoolTrayIcon1, shown = QPointer<DesktopNotifications>(&notifications)](
            const QString& title, const QString& message, const QIcon& icon) {
            tray->showMessage(title, message, icon, [shown] {
                if (shown)
                    shown->trayMessageClicked();
            });
        };
}

// The service whose page is on the site now, else the one that starts there: a page may have
// gone to another host of the services since it started.
void TForm1::showServiceAt(const QUrl& origin) {
    const auto atHost = [&](const QUrl& address) {
        return address.host().compare(origin.host(), Qt::CaseInsensitive) == 0;
    };
    for (std::size_t row = 0; row < ServiceCount; ++row) {
        if (atHost(serviceView(ServiceTable()[row]).browser.view().url()))
            return ShowService(row);
    }
    for (std::size_t row = 0; row < ServiceCount; ++row) {
        if (atHost(QUrl(QString::fromStdString(ServiceTable()[row].startAddress))))
            return ShowService(row);
    }
    CoolTrayIcon1->ShowFromTray();
}

std::optional<PublishedMethod> TForm1::MethodAddress(const std::string& name) {
    for (const PublishedHandler& handler : publishedHandlers) {
        if (name != handler.name)
            continue;
        return std::visit([this](auto method) { return bindMethod(*this, method); },
                          handler.method);
    }
    return std::nullopt;
}

void TForm1::bindField(const std::string& name, TComponent& component) {
    for (const auto& [fieldName, bind] : publishedFields) {
        if (name == fieldName) {
            bind(*this, component);
            return;
        }
    }
    throw EDefinitionError("the form has no field " + name);
}

ServiceView TForm1::serviceView(const ServiceEntry& entry) const {
    const ServiceFields& fields =
        serviceFields.at(static_cast<std::size_t>(&entry - ServiceTable().data()));
    return {*(this->*fields.page), *(this->*fields.browser)};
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
    const ServiceEntry& entry = ServiceTable()[row];
    ::ShowService(entry, serviceView(entry), *NxPageControl1, *CoolTrayIcon1);
}

std::size_t TForm1::ActiveService() const {
    for (std::size_t row = 0; row < ServiceCount; ++row) {
        if (&serviceView(ServiceTable()[row]).page == NxPageControl1->ActivePage())
            return row;
    }
    return 0;
}

void TForm1::ResumeService(std::size_t row, bool shown) {
    if (row >= ServiceCount)
        return;
    if (shown)
        return ShowService(row);
    // The page's OnShow would bring the window back from the tray.
    const ServiceEntry& entry = ServiceTable()[row];
    const ServiceView view = serviceView(entry);
    const TNotifyEvent onShow = std::exchange(view.page.OnShow, nullptr);
    ::ChooseService(entry, view, *NxPageControl1);
    view.page.OnShow = onShow;
    CoolTrayIcon1->HideToTray();
}

// Mail first, in table order; a page whose title is not a count adds nothing.
void TForm1::showUnreadCount() {
    std::vector<QString> titles;
    for (const ServiceEntry& entry : ServiceTable()) {
        if (entry.titleCountsUnread)
            titles.push_back(serviceView(entry).browser.view().title());
    }
    std::vector<std::u16string_view> views;
    views.reserve(titles.size());
    for (const QString& title : titles)
        views.emplace_back(reinterpret_cast<const char16_t*>(title.utf16()),
                           static_cast<std::size_t>(title.size()));
    CoolTrayIcon1->setUnreadCount(unreadCountOfTitles(views));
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
    askBeforeExit(window(), m_web, [this] { endProgram(); });
}

void TForm1::endProgram() {
    Tag = 1;
    Close();
}

void TForm1::FormCloseQuery(TObject*, bool& CanClose) {
    CanClose = Tag == 1;
    // Where the window can go neither to a tray nor to the task bar, closing it is the only
    // way out left, and ends the program as 退出 does.
    if (!CanClose)
        CoolTrayIcon1->HideToTray([this](TObject* Sender) { N4Click(Sender); });
}

void TForm1::CoolTrayIcon1DblClick(TObject*) {
    CoolTrayIcon1->ShowFromTray();
}

void TForm1::EmbeddedWB1NewWindow3(TObject* ASender, WordBool& Cancel,
                                   const std::u16string& bstrUrl) {
    // A page asking for a window on its own service is not sent to its own tab, which is the
    // one it is in and would drop the address (a web mail's message or compose window): the
    // window opens as any other clicked one does.
    const ServiceEntry* own = routeTarget(bstrUrl);
    if (own && static_cast<TObject*>(&serviceView(*own).browser) == ASender)
        return;
    if (const ServiceEntry* target = RouteNewWindow(bstrUrl, Cancel)) {
        qCDebug(lcRouting).noquote()
            << "new window" << loggedAddress(QUrl(QString::fromStdU16String(bstrUrl)))
            << "routed to" << target->pageName.c_str();
        NxPageControl1->setActivePage(&serviceView(*target).page);
    }
}

void TForm1::N7Click(TObject*) {
    ShellExecuteA(static_cast<HWND>(window().winId()), "Open", HomePageAddress, "", "", SW_SHOW);
}
