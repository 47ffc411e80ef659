#pragma once

#include "components/owned_widget.h"
#include "components/t_control.h"
#include "web/browser_frame.h"
#include "web/new_window_policy.h"
#include "web/web_page.h"

#include <QWebEngineNewWindowRequest>
#include <QWebEngineView>
#include <string>
#include <vector>

// A web browser filling its page, on the shared persistent profile, with the browser keys, a
// find bar and a zoom of its own.
class TEmbeddedWB : public TControl {
public:
    explicit TEmbeddedWB(TComponent* AOwner);
    ~TEmbeddedWB() override;

    std::string_view ClassName() const override { return "TEmbeddedWB"; }
    QWidget* widget() const override;
    QWebEngineView& view() const { return *m_view; }
    WebPage& page() const { return *m_page; }
    BrowserFrame& frame() const { return *m_frame; }

    void setProperty(const std::string& name, const PropertyValue& value) override;
    void bindEvent(const std::string& eventName, const PublishedMethod& handler) override;

    // Asks the browser to open an address and returns at once; loading goes on in the page.
    // Empty or blank addresses are ignored; one the engine cannot take throws ENavigateError.
    void NavigateTo(const std::string& address);

    // Letters whose Ctrl shortcut never reaches the page.
    const std::string& DisableCtrlShortcuts() const { return m_disabledCtrlShortcuts; }

    // The hosts whose clicked new windows that OnNewWindow3 left alone open in a popup of the
    // program's own, in the user's session ("host" or "host:port").
    void setSessionHosts(const std::vector<std::string>& hosts);

    // The page's zoom is kept across runs under this name.
    void setZoomKey(const std::string& key);

    TEWBNewWindow3 OnNewWindow3;

private:
    bool routeNewWindow(QWebEngineNewWindowRequest& request, const QUrl& openerUrl);

    QPointer<QWebEngineView> m_view;
    QPointer<WebPage> m_page;
    OwnedWidget<BrowserFrame> m_frame;
    std::string m_disabledCtrlShortcuts;
    NewWindowPolicy m_newWindows;
};
