#pragma once

#include "components/t_form.h"
#include "shell/win_types.h"

#include <cstddef>

class QUrl;
class TNxPageControl;
class TNxTabSheet;
class TEmbeddedWB;
class TCoolTrayIcon;
class TPopupMenu;
class TMenuItem;
class WebContext;
struct ServiceEntry;
struct ServiceView;
struct WebHosts;

// The main window: five service pages in a tab control, the tray icon and its menu; its browsers
// on web.
class TForm1 : public TForm {
public:
    TForm1(TComponent* AOwner, WebContext& web);
    ~TForm1() override;

    // The hosts its browsers' web context is to tell apart: the sign-in's, the services'.
    static WebHosts webHosts();

    std::string_view ClassName() const override { return "TForm1"; }

    TNxPageControl* NxPageControl1 = nullptr;
    TNxTabSheet* tsGMail = nullptr;
    TNxTabSheet* tsCalendar = nullptr;
    TEmbeddedWB* EmbeddedWB1 = nullptr;
    TEmbeddedWB* EmbeddedWB2 = nullptr;
    TNxTabSheet* tsRSS = nullptr;
    TEmbeddedWB* EmbeddedWB3 = nullptr;
    TCoolTrayIcon* CoolTrayIcon1 = nullptr;
    TPopupMenu* PopupMenu1 = nullptr;
    TMenuItem* GMail1 = nullptr;
    TMenuItem* N1 = nullptr;
    TMenuItem* N2 = nullptr;
    TMenuItem* N3 = nullptr;
    TMenuItem* N4 = nullptr;
    TNxTabSheet* tsTranslate = nullptr;
    TEmbeddedWB* EmbeddedWB4 = nullptr;
    TMenuItem* N5 = nullptr;
    TMenuItem* N6 = nullptr;
    TMenuItem* N7 = nullptr;
    TNxTabSheet* tsGTD = nullptr;
    TEmbeddedWB* EmbeddedWB5 = nullptr;
    TMenuItem* N8 = nullptr;
    TMenuItem* GTD1 = nullptr;

    void tsGMailShow(TObject* Sender);
    void tsCalendarShow(TObject* Sender);
    void tsRSSShow(TObject* Sender);
    void N4Click(TObject* Sender);
    void FormCloseQuery(TObject* Sender, bool& CanClose);
    void CoolTrayIcon1DblClick(TObject* Sender);
    void EmbeddedWB1NewWindow3(TObject* ASender, WordBool& Cancel, const std::u16string& bstrUrl);
    void tsTranslateShow(TObject* Sender);
    void N7Click(TObject* Sender);
    void tsGTDShow(TObject* Sender);

    std::optional<PublishedMethod> MethodAddress(const std::string& name) override;
    void bindField(const std::string& name, TComponent& component) override;

    // The published handlers' names, in declaration order.
    static std::vector<std::string> publishedMethodNames();

    // The row of the service whose page is active.
    std::size_t ActiveService() const;
    // As the program was before it started afresh: a service's page active, the window shown or
    // still in the tray. A row out of the table is ignored.
    void ResumeService(std::size_t row, bool shown);

    // Ends the program as "退出" does once nothing holds it, asking nothing: for the end of the
    // session and a request to stop.
    void endProgram();

    // The page and browser that show a service of the service table.
    ServiceView serviceView(const ServiceEntry& entry) const;

protected:
    void CreateParams(TCreateParams& Params) override;

private:
    void ShowService(std::size_t row);
    void showUnreadCount();
    void showServiceAt(const QUrl& origin);
    void presentNotifications();

    WebContext& m_web;
};

extern TForm1* Form1;
