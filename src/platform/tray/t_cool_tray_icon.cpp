#include "tray/t_cool_tray_icon.h"

#include "components/form_window.h"
#include "components/program_icon.h"
#include "components/program_log.h"
#include "components/t_application.h"
#include "components/t_custom_form.h"
#include "components/t_form.h"
#include "components/window_recall.h"
#include "tray/t_popup_menu.h"
#include "tray/tray_badge.h"
#include "x11/tray_host_watcher.h"
#include "x11/x11_iconify.h"
#include "x11/x11_withdrawal.h"
#include "x11/x11_workspace.h"

#include <QDBusConnection>
#include <QDBusServiceWatcher>
#include <QTimer>
#include <utility>

TCoolTrayIcon::TCoolTrayIcon(TComponent* AOwner)
    : TComponent(AOwner), m_icon(new QSystemTrayIcon), m_badgeTimer(new QTimer(m_icon.get())),
      m_iconifyWait(new QTimer(m_icon.get())) {
    QObject::connect(m_icon.get(), &QSystemTrayIcon::activated,
                     [this](QSystemTrayIcon::ActivationReason reason) { activated(reason); });
    QObject::connect(m_icon.get(), &QSystemTrayIcon::messageClicked, [this] {
        if (m_messageClicked)
            m_messageClicked();
    });
    m_badgeTimer->setSingleShot(true);
    m_badgeTimer->setInterval(BadgeInterval);
    QObject::connect(m_badgeTimer, &QTimer::timeout, m_icon.get(), [this] { drawUnreadCount(); });
    m_iconifyWait->setSingleShot(true);
    m_iconifyWait->setInterval(IconifyWait);
    QObject::connect(m_iconifyWait, &QTimer::timeout, m_icon.get(), [this] {
        TCustomForm* form = Application ? Application->MainForm() : nullptr;
        const TNotifyEvent notHidden = std::exchange(m_notHidden, nullptr);
        // Iconified, put in a tray that came meanwhile, or not shown at all: it was put away.
        if (!form || !notHidden || !form->window().isVisible() || form->window().isMinimized() ||
            trayAvailable())
            return;
        qCDebug(lcTray) << "not minimized either: closing ends the program";
        TApplication::runHandler([&] { notHidden(this); });
    });
}

void TCoolTrayIcon::setProperty(const std::string& name, const PropertyValue& value) {
    if (name == "IconVisible")
        m_iconVisible = propertyAs<bool>(value, name);
    else if (name == "MinimizeToTray")
        m_minimizeToTray = propertyAs<bool>(value, name);
    else if (name == "PopupMenu")
        m_popupMenuName = propertyAs<std::string>(value, name);
    else if (name == "Icon")
        setIconPicture(propertyAs<std::string>(value, name));
    else if (name == "IconIndex" || name == "CycleInterval")
        propertyAs<int>(value, name);
    else
        TComponent::setProperty(name, value);
}

// The picture the setting names is the 16 px one; the program's own pictures give the sizes
// that larger tray slots ask for.
void TCoolTrayIcon::setIconPicture(const std::string& resource) {
    try {
        m_plainIcon = programIconWith(namedPicture(resource));
    } catch (const EDefinitionError& error) {
        throw EDefinitionError(Name + ".Icon: " + error.what());
    }
    m_icon->setIcon(trayIconWithCount(m_plainIcon, m_unreadCount));
}

// A page whose title counts a thousand times a second would keep a core busy drawing the icon:
// the count is drawn at most once per BadgeInterval, the latest one.
void TCoolTrayIcon::setUnreadCount(int count) {
    m_wantedCount = std::max(count, 0);
    if (m_wantedCount != m_unreadCount && !m_badgeTimer->isActive())
        m_badgeTimer->start();
}

void TCoolTrayIcon::drawUnreadCount() {
    if (m_wantedCount == m_unreadCount)
        return;
    m_unreadCount = m_wantedCount;
    m_icon->setIcon(trayIconWithCount(m_plainIcon, m_unreadCount));
}

void TCoolTrayIcon::showMessage(const QString& title, const QString& text, const QIcon& icon,
                                std::function<void()> clicked) {
    m_messageClicked = std::move(clicked);
    if (icon.isNull())
        m_icon->showMessage(title, text);
    else
        m_icon->showMessage(title, text, icon);
}

void TCoolTrayIcon::bindEvent(const std::string& eventName, const PublishedMethod& handler) {
    if (eventName == "OnDblClick")
        OnDblClick = eventHandler<TNotifyEvent>(handler, eventName);
    else
        TComponent::bindEvent(eventName, handler);
}

void TCoolTrayIcon::Loaded() {
    if (!m_popupMenuName.empty()) {
        m_popupMenu = &Owner()->component<TPopupMenu>(m_popupMenuName);
        m_icon->setContextMenu(&m_popupMenu->menu());
    }
    if (auto* form = dynamic_cast<TForm*>(Owner())) {
        if (m_minimizeToTray) {
            // A window left behind on another workspace is not minimized by the user: it stays
            // where it is, and comes back when the user returns there.
            form->window().onMinimized = [this, form] {
                if (!isX11OnOtherWorkspace(form->window().winId()))
                    HideToTray();
            };
        }
        form->window().onRemadeHidden = [this, form] { mainWindowRemade(form->window()); };
    }
    installWindowRecall(*m_icon, [this] { ShowFromTray(); });
    installWaitingNotice(
        *m_icon, [this](const QString& title, const QString& text, std::function<void()> show) {
            showMessage(title, text, {}, std::move(show));
        });
    m_icon->setVisible(m_iconVisible);
    auto* watcher = new TrayHostWatcher(m_icon.get());
    QObject::connect(watcher, &TrayHostWatcher::trayAppeared, m_icon.get(),
                     [this] { trayHostChanged(); });
    QObject::connect(watcher, &TrayHostWatcher::trayLost, m_icon.get(), [this] {
        if (isXEmbedIcon()) {
            trayHostLost();
            putIconAway();
        }
    });
    watchStatusNotifierHost();
}

// The D-Bus icon is shown as long as the panel's StatusNotifierWatcher is on the bus.
void TCoolTrayIcon::watchStatusNotifierHost() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    auto* watcher = new QDBusServiceWatcher(QStringLiteral("org.kde.StatusNotifierWatcher"), bus,
                                            QDBusServiceWatcher::WatchForRegistration |
                                                QDBusServiceWatcher::WatchForUnregistration,
                                            m_icon.get());
    QObject::connect(watcher, &QDBusServiceWatcher::serviceUnregistered, m_icon.get(), [this] {
        if (!isXEmbedIcon())
            trayHostLost();
    });
    // Qt 6.4.2's D-Bus icon registers itself with a new watcher; a hide and show here would
    // drop that registration for another one.
    QObject::connect(watcher, &QDBusServiceWatcher::serviceRegistered, m_icon.get(), [this] {
        if (std::exchange(m_iconPutAway, false)) {
            m_trayLost = false;
            if (m_iconVisible)
                m_icon->show();
        } else if (!isXEmbedIcon()) {
            m_trayLost = false;
        }
    });
}

void TCoolTrayIcon::activated(QSystemTrayIcon::ActivationReason reason) {
    // An XEmbed tray reports a double click as Trigger, then DoubleClick; a StatusNotifierItem
    // host has no double click, and its activate click (Trigger) takes that role.
    const bool doubleClick = reason == QSystemTrayIcon::DoubleClick ||
                             (reason == QSystemTrayIcon::Trigger && !isXEmbedIcon());
    if (doubleClick && OnDblClick)
        TApplication::runHandler([this] { OnDblClick(this); });
    // Once handled, so that what a click does comes before it in the log.
    static const char* const said[] = {"unknown", "context", "double click", "click",
                                       "middle click"};
    qCDebug(lcTray) << "icon activated:" << said[reason];
}

// Qt shows the icon as an XEmbed window in the tray, or over D-Bus to a StatusNotifierItem
// host, and tells which only through the geometry: the D-Bus icon has none (Qt 6.4).
bool TCoolTrayIcon::isXEmbedIcon() const {
    return !m_icon->geometry().isEmpty();
}

// A new tray host gets a freshly made icon window: Qt 6.4's XEmbed icon chooses its background
// from the tray's visual when it is made, and none is made while no tray exists. An icon put
// away with the last tray is only shown again; one still shown (a tray taking over from
// another) is made again.
void TCoolTrayIcon::trayHostChanged() {
    qCDebug(lcTray) << "tray host appeared";
    m_trayLost = false;
    // Qt reads the new tray owner only after the MANAGER message has passed the event filters.
    QTimer::singleShot(0, m_icon.get(), [this] {
        if (!m_iconVisible || !QSystemTrayIcon::isSystemTrayAvailable())
            return;
        if (!std::exchange(m_iconPutAway, false))
            m_icon->hide();
        m_icon->show();
    });
}

// The icon window a tray that went leaves behind is put away at once. Kept, Qt docks it in the
// next tray by itself, and making it again there destroys a window that tray may be embedding:
// stalonetray then keeps an empty slot over the new icon, which takes the clicks meant for it.
void TCoolTrayIcon::putIconAway() {
    m_iconPutAway = true;
    QTimer::singleShot(0, m_icon.get(), [this] {
        if (m_iconPutAway)
            m_icon->hide();
    });
}

// With no tray left, a window hidden in it could not be reached at all: it comes back minimized
// to the task bar, and hiding to the tray waits for a new tray.
void TCoolTrayIcon::trayHostLost() {
    qCDebug(lcTray) << "tray host lost";
    m_trayLost = true;
    // Qt forgets the tray only after the event has passed the event filters.
    QTimer::singleShot(0, m_icon.get(), [this] {
        TCustomForm* form = Application ? Application->MainForm() : nullptr;
        if (!form || !m_hiddenToTray || form->window().isVisible())
            return;
        FormWindow& window = form->window();
        prepareMapping(window);
        window.setWindowState(window.windowState() | Qt::WindowMinimized);
        window.show();
    });
}

// A window another program destroyed is put away as if closed into the tray; with no tray it
// could not be reached at all, so it shows again at once. Qt 6.4 leaves the widget shown
// through the hide of a widget without a native window, and maps the new one by itself.
void TCoolTrayIcon::mainWindowRemade(const FormWindow& window) {
    if (!trayAvailable())
        return ShowFromTray();
    m_hiddenToTray = !window.isVisible();
}

bool TCoolTrayIcon::trayAvailable() const {
    return m_iconVisible && !m_trayLost && QSystemTrayIcon::isSystemTrayAvailable();
}

// A hidden window is mapped again only once its last unmapping is done, and on the workspace
// the user is on.
void TCoolTrayIcon::prepareMapping(FormWindow& window) {
    m_hiddenToTray = false;
    if (!window.testAttribute(Qt::WA_WState_Created))
        return;
    if (!window.isVisible())
        waitForX11Withdrawal(window.winId(), std::chrono::milliseconds(500));
    moveX11WindowToCurrentWorkspace(window.winId());
}

void TCoolTrayIcon::ShowFromTray() {
    TCustomForm* form = Application ? Application->MainForm() : nullptr;
    if (!form)
        return;
    FormWindow& window = form->window();
    qCDebug(lcTray) << "shown from the tray";
    prepareMapping(window);
    if (window.windowState() & Qt::WindowMinimized)
        window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
    // Through the form: a window started in the tray is maximized at its first show, as at
    // any start.
    form->Show();
    window.raise();
    window.activateWindow();
}

void TCoolTrayIcon::HideToTray() {
    TCustomForm* form = Application ? Application->MainForm() : nullptr;
    if (!form)
        return;
    if (trayAvailable()) {
        qCDebug(lcTray) << "hidden to the tray";
        form->Hide();
        m_hiddenToTray = true;
        return;
    }
    qCDebug(lcTray) << "minimized: no tray";
    if (form->Visible() && !form->window().isMinimized())
        requestX11Iconify(form->window().winId());
}

void TCoolTrayIcon::HideToTray(const TNotifyEvent& notHidden) {
    HideToTray();
    TCustomForm* form = Application ? Application->MainForm() : nullptr;
    if (!form || trayAvailable() || !form->window().isVisible() || form->window().isMinimized())
        return;
    m_notHidden = notHidden;
    m_iconifyWait->start();
}
