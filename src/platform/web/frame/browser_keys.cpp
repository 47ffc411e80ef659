#include "web/frame/browser_keys.h"

#include <QShortcut>
#include <QWidget>

const std::vector<BrowserKey>& browserKeys() {
    using C = BrowserCommand;
    static const std::vector<BrowserKey> keys = {
        {QKeySequence(Qt::Key_F5), C::Reload},
        {QKeySequence(Qt::CTRL | Qt::Key_R), C::Reload},
        {QKeySequence(Qt::CTRL | Qt::Key_F5), C::ReloadBypassingCache},
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_R), C::ReloadBypassingCache},
        {QKeySequence(Qt::ALT | Qt::Key_Left), C::Back},
        {QKeySequence(Qt::ALT | Qt::Key_Right), C::Forward},
        {QKeySequence(Qt::CTRL | Qt::Key_F), C::Find},
        {QKeySequence(Qt::Key_F3), C::FindNext},
        {QKeySequence(Qt::SHIFT | Qt::Key_F3), C::FindPrevious},
        // Plus needs Shift on most layouts; Qt matches "Ctrl++" whichever way it was typed,
        // keypad included.
        {QKeySequence(Qt::CTRL | Qt::Key_Plus), C::ZoomIn},
        {QKeySequence(Qt::CTRL | Qt::Key_Equal), C::ZoomIn},
        {QKeySequence(Qt::CTRL | Qt::Key_Minus), C::ZoomOut},
        {QKeySequence(Qt::CTRL | Qt::Key_0), C::ZoomReset},
        {QKeySequence(Qt::CTRL | Qt::Key_P), C::Print},
    };
    return keys;
}

void bindBrowserKeys(QWidget& scope, const std::function<void(BrowserCommand)>& run) {
    for (const BrowserKey& key : browserKeys()) {
        auto* shortcut = new QShortcut(key.keys, &scope);
        // Anywhere in the window, as a browser's keys act on its shown tab: after a click on a
        // tab the keyboard is with the tab strip. Qt matches only shortcuts of visible widgets,
        // so a hidden page never takes them.
        shortcut->setContext(Qt::WindowShortcut);
        QObject::connect(shortcut, &QShortcut::activated, &scope,
                         [run, command = key.command] { run(command); });
    }
}
