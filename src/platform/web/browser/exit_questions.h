#pragma once

#include <functional>

class QWidget;
class WebContext;

// Before the program ends at the user's word, what Chromium asks before it quits: whether the
// downloads under way may be cancelled, then, one after another, each page of the window and of
// its open popups that asks before it is left. leave runs once all agreed; staying at any of them
// ends the asking with nothing closed. Asked again meanwhile, the asking under way goes on alone.
void askBeforeExit(QWidget& window, const WebContext& context, std::function<void()> leave);
