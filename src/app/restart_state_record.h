#pragma once

#include <QObject>

class TForm1;
struct WatchedRun;

// Keeps the launcher's watch told which service is on show and whether the window is in the
// tray, so that a run started again after this one was brought down comes back as it was.
// Owned by the form's window.
class RestartStateRecord : public QObject {
public:
    RestartStateRecord(WatchedRun& watch, TForm1& form);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void record();

    WatchedRun& m_watch;
    TForm1& m_form;
    bool m_due = false;
};
