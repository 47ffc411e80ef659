#pragma once

#include "components/t_control.h"
#include "shell/win_types.h"
#include "web/browser/browser.h"

#include <functional>
#include <string>

class QUrl;
class WebContext;

// A page asks for a new window on bstrUrl; setting Cancel keeps it from opening anywhere else.
using TEWBNewWindow3 =
    std::function<void(TObject* ASender, WordBool& Cancel, const std::u16string& bstrUrl)>;

// A web browser filling its page, on the program's web context, with the browser keys, a find
// bar and a zoom of its own.
class TEmbeddedWB : public TControl {
public:
    TEmbeddedWB(TComponent* AOwner, WebContext& web);

    std::string_view ClassName() const override { return "TEmbeddedWB"; }
    QWidget* widget() const override;
    Browser& browser() { return m_browser; }
    QWebEngineView& view() const { return m_browser.view(); }
    WebPage& page() const { return m_browser.page(); }
    BrowserFrame& frame() const { return m_browser.frame(); }

    void setProperty(const std::string& name, const PropertyValue& value) override;
    void bindEvent(const std::string& eventName, const PublishedMethod& handler) override;

    // Asks the browser to open an address and returns at once; loading goes on in the page.
    // Empty or blank addresses are ignored; one the engine cannot take throws ENavigateError.
    void NavigateTo(const std::string& address);

    // Letters whose Ctrl shortcut never reaches the page.
    const std::string& DisableCtrlShortcuts() const { return m_disabledCtrlShortcuts; }

    // The page's zoom is kept across runs under this name.
    void setZoomKey(const std::string& key);

    // Offered every new window the page asks for; one it cancels opens nowhere else. The new
    // windows it leaves alone open in a popup on a session host of the context's, else outside.
    TEWBNewWindow3 OnNewWindow3;

private:
    bool routeNewWindow(const QUrl& requestedUrl);

    std::string m_disabledCtrlShortcuts;
    // Last, so that its page goes first, while the rest of the component is still there.
    Browser m_browser;
};
