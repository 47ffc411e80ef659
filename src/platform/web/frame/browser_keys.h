#pragma once

#include <QKeySequence>
#include <functional>
#include <vector>

class QWidget;

// What the keys every mainstream browser gives its pages do in a page of the program.
enum class BrowserCommand {
    Reload,
    ReloadBypassingCache,
    Back,
    Forward,
    Find,
    FindNext,
    FindPrevious,
    ZoomIn,
    ZoomOut,
    ZoomReset,
    Print,
};

struct BrowserKey {
    QKeySequence keys;
    BrowserCommand command;
};

// The program's keys in a page; every other key reaches the page.
const std::vector<BrowserKey>& browserKeys();

// Runs the command of a key pressed while scope is shown, wherever the focus is in its window:
// the page's render widget (which the engine replaces after a crashed renderer), the find bar
// and the window's tab strip alike. The engine claims only its editing keys before shortcuts,
// so these reach the program first.
void bindBrowserKeys(QWidget& scope, const std::function<void(BrowserCommand)>& run);
