#pragma once

#include <QtGlobal>
#include <functional>

// Qt 6.4's xcb platform ends the process with exit(1) from inside its event dispatch once the
// connection to the X server breaks, before any event can reach the program, so the web engine
// would never write its storage. The warning it prints just before is the last moment the
// program has: endProgram runs then, once, on the main thread, and the process ends with 0 as
// after a request to stop. The previous message handler still gets every message.
class DisplayLoss {
public:
    explicit DisplayLoss(std::function<void()> endProgram);
    ~DisplayLoss();
    DisplayLoss(const DisplayLoss&) = delete;
    DisplayLoss& operator=(const DisplayLoss&) = delete;

    // Whether a message is the one Qt prints on a broken X connection.
    static bool isLossMessage(const QString& message);
};
