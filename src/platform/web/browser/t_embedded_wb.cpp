#include "web/browser/t_embedded_wb.h"

#include "components/bring_to_front.h"
#include "components/t_application.h"
#include "web/browser/navigate_error.h"
#include "web/frame/browser_frame.h"
#include "web/frame/page_zoom.h"
#include "web/page/web_page.h"

#include <QUrl>
#include <algorithm>

TEmbeddedWB::TEmbeddedWB(TComponent* AOwner, WebContext& web)
    : TControl(AOwner),
      m_browser(web, [this](const QUrl& requestedUrl) { return routeNewWindow(requestedUrl); }) {
    page().dialogs().beforeShowing = [this] { bringToFront(*this); };
    page().dialogs().holdsOutOfSight = true;
}

QWidget* TEmbeddedWB::widget() const {
    return &m_browser.frame();
}

void TEmbeddedWB::setProperty(const std::string& name, const PropertyValue& value) {
    if (name == "DisableCtrlShortcuts") {
        m_disabledCtrlShortcuts = propertyAs<std::string>(value, name);
        m_browser.disableCtrlShortcuts(QString::fromStdString(m_disabledCtrlShortcuts));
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
    view().load(url);
}

void TEmbeddedWB::setZoomKey(const std::string& key) {
    frame().zoom().keepUnder(QString::fromStdString(key));
}

bool TEmbeddedWB::routeNewWindow(const QUrl& requestedUrl) {
    if (!OnNewWindow3)
        return false;
    WordBool Cancel = WordFalse;
    const std::u16string bstrUrl = requestedUrl.toString(QUrl::FullyEncoded).toStdU16String();
    TApplication::runHandler([&] { OnNewWindow3(this, Cancel, bstrUrl); });
    return Cancel != WordFalse;
}
