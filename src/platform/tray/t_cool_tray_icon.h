#pragma once

#include "components/owned_widget.h"
#include "components/t_component.h"

#include <QSystemTrayIcon>
#include <chrono>
#include <functional>

class FormWindow;
class QTimer;
class TPopupMenu;

// The program's icon in the system tray, with its menu, and the operations that hide the
// main window to the tray and bring it back.
class TCoolTrayIcon : public TComponent {
public:
    explicit TCoolTrayIcon(TComponent* AOwner);

    std::string_view ClassName() const override { return "TCoolTrayIcon"; }
    QSystemTrayIcon& trayIcon() const { return *m_icon; }

    void setProperty(const std::string& name, const PropertyValue& value) override;
    void bindEvent(const std::string& eventName, const PublishedMethod& handler) override;
    void Loaded() override;

    // Brings the main window back: un-minimized, visible, in front, in the size and state it
    // had. Nothing before the application has a main form.
    void ShowFromTray();
    // Hides the main window and so its task-bar entry; it keeps its size and state. Without a
    // tray to come back from, the window is minimized instead, so it can always be reached.
    void HideToTray();
    // The same, for a window the user closed: where there is no tray and the window manager
    // does not iconify it either within IconifyWait (weston's XWayland, sway without a tray
    // host), the window would stay and closing would lead nowhere; notHidden is called then.
    void HideToTray(const TNotifyEvent& notHidden);
    static constexpr std::chrono::milliseconds IconifyWait{2000};

    TPopupMenu* PopupMenu() const { return m_popupMenu; }

    // Shows a message at the icon (a null icon: the information one); a click on it runs
    // clicked, which goes with the next message shown: a click is on the last one.
    void showMessage(const QString& title, const QString& text, const QIcon& icon,
                     std::function<void()> clicked);

    // Draws the count of unread things on the icon, within BadgeInterval; 0 gives the plain
    // icon back.
    void setUnreadCount(int count);
    // The count the icon shows.
    int unreadCount() const { return m_unreadCount; }
    static constexpr std::chrono::milliseconds BadgeInterval{150};

    TNotifyEvent OnDblClick;

protected:
    // The icon leaves the tray only when everything else of the form is gone.
    bool destroyedLast() const override { return true; }

private:
    void setIconPicture(const std::string& resource);
    void drawUnreadCount();
    void activated(QSystemTrayIcon::ActivationReason reason);
    bool isXEmbedIcon() const;
    void trayHostChanged();
    void trayHostLost();
    void putIconAway();
    void watchStatusNotifierHost();
    void mainWindowRemade(const FormWindow& window);
    bool trayAvailable() const;
    void prepareMapping(FormWindow& window);

    OwnedWidget<QSystemTrayIcon> m_icon;
    bool m_iconVisible = false;
    bool m_minimizeToTray = false;
    bool m_trayLost = false;     // the tray went away and no new one has come yet
    bool m_hiddenToTray = false; // the main window is hidden in the tray
    bool m_iconPutAway = false;  // the icon window went with the last XEmbed tray
    QIcon m_plainIcon;
    int m_unreadCount = 0; // drawn
    int m_wantedCount = 0; // to be drawn
    QTimer* m_badgeTimer;
    QTimer* m_iconifyWait;
    TNotifyEvent m_notHidden; // called when the iconify asked for does not come
    std::function<void()> m_messageClicked;
    std::string m_popupMenuName;
    TPopupMenu* m_popupMenu = nullptr;
};
