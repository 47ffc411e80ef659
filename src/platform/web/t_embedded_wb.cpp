#include "web/t_embedded_wb.h"

#include "components/t_application.h"
#include "web/bring_to_front.h"
#include "web/browser_frame.h"
#include "web/ctrl_shortcut_filter.h"
#include "web/navigate_error.h"
#include "web/new_window_request.h"
#include "web/page_zoom.h"
#include "web/popup_window.h"
#include "web/site_name.h"
#include "web/web_page.h"
#include "web/web_profile.h"

#include <QUrl>
#include <algorithm>

TEmbeddedWB::TEmbeddedWB(TComponent* AOwner)
    : TControl(AOwner), m_view(new QWebEngineView),
      m_page(new WebPage(WebProfile::shared(), m_view)), m_frame([this] {
          m_view->setPage(m_page);
          return new BrowserFrame(m_view, *m_page, [this](const QUrl& address) {
              (new PopupWindow(m_newWindows))->openAddress(address);
          });
      }()) {
    m_page->dialogs().beforeShowing = [this] { bringToFront(*this); };
    m_newWindows.route = [this](QWebEngineNewWindowRequest& request, const QUrl& openerUrl) {
        return routeNewWindow(request, openerUrl);
    };
    m_newWindows.owner = m_view;
    QObject::connect(m_page.data(), &QWebEnginePage::newWindowRequested,
                     [this](QWebEngineNewWindowRequest& request) {
                         handleNewWindow(request, m_page->url(), m_newWindows);
                     });
}

TEmbeddedWB::~TEmbeddedWB() {
    // The page goes before the view, and both long before the shared profile.
    delete m_page;
}

QWidget* TEmbeddedWB::widget() const {
    return m_frame.get();
}

void TEmbeddedWB::setProperty(const std::string& name, const PropertyValue& value) {
    if (name == "DisableCtrlShortcuts") {
        m_disabledCtrlShortcuts = propertyAs<std::string>(value, name);
        m_newWindows.disabledCtrlShortcuts = QString::fromStdString(m_disabledCtrlShortcuts);
        new CtrlShortcutFilter(m_view, m_newWindows.disabledCtrlShortcuts);
    } else if (name.starts_with("PrintOptions.")) {
        // The component's own print set-up stays off; printing is the engine's dialog.
        propertyAs<std::string>(value, name);
    } else {
        TControl::setProperty(name, value);
    }
}

void TEmbeddedWB::bindEvent(const std::string& eventName, const PublishedMethod& handler) {
    if (eventName == "OnNewWindow3")
        OnNewWindow3 = eventHandler<TEWBNewWindow3>(handler, eventName);
    else
        TControl::bindEvent(eventName, handler);
}

void TEmbeddedWB::NavigateTo(const std::string& address) {
    const bool blank = std::all_of(address.begin(), address.end(),
                                   [](unsigned char c) { return c <= ' ' || c == 0x7f; });
    if (blank)
        return;
    const QUrl url(QString::fromStdString(address), QUrl::TolerantMode);
    if (!url.isValid() || url.isRelative())
        throw ENavigateError(
            "无法打开地址“" + address + "”：" +
            (url.isValid() ? std::string("不是完整的地址") : url.errorString().toStdString()));
    m_view->load(url);
}

void TEmbeddedWB::setSessionHosts(const std::vector<std::string>& hosts) {
    m_newWindows.sessionHosts = hostNames(hosts);
}

void TEmbeddedWB::setZoomKey(const std::string& key) {
    m_frame->zoom().keepUnder(QString::fromStdString(key));
}

bool TEmbeddedWB::routeNewWindow(QWebEngineNewWindowRequest& request, const QUrl& openerUrl) {
    IDispatch* ppDisp = nullptr;
    WordBool Cancel = WordFalse;
    const std::uint32_t dwFlags =
        request.isUserInitiated() ? NWMF_USERINITED | NWMF_USERREQUESTED : 0;
    const std::u16string bstrUrlContext = openerUrl.toString(QUrl::FullyEncoded).toStdU16String();
    const std::u16string bstrUrl =
        request.requestedUrl().toString(QUrl::FullyEncoded).toStdU16String();
    if (OnNewWindow3)
        TApplication::Dispatch(
            [&] { OnNewWindow3(this, ppDisp, Cancel, dwFlags, bstrUrlContext, bstrUrl); });
    return Cancel != WordFalse;
}
