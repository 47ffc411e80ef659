#pragma once

#include <QMainWindow>
#include <functional>
#include <optional>

// The Qt window of a form: hands close requests and state changes back to the form.
class FormWindow : public QMainWindow {
    Q_OBJECT
public:
    FormWindow();

    std::function<bool()> onCloseRequested;
    std::function<void()> onMinimized;
    std::function<void()> onNativeWindowChanged;
    // The window was made again after another program destroyed it, and is hidden: the part
    // that puts the window away decides whether it shows again.
    std::function<void()> onRemadeHidden;

    // Its X window was destroyed by another program: the widget lets the dead one go, is
    // hidden and gets a new one, which the next show (the tray's, the menu's) maps with the same
    // content.
    void nativeWindowDestroyedElsewhere();

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    std::optional<Qt::WindowStates> m_stateOfLostWindow;
};
