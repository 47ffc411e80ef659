#include "restart_state_record.h"

#include "components/form_window.h"
#include "form1.h"
#include "service_table.h"
#include "show_service.h"
#include "tabs/t_nx_tab_sheet.h"
#include "watched_run.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>

RestartStateRecord::RestartStateRecord(WatchedRun& watch, TForm1& form)
    : QObject(&form.window()), m_watch(watch), m_form(form) {
    // A page is shown when it becomes active, the window when it comes back from the tray.
    form.window().installEventFilter(this);
    for (const ServiceEntry& entry : ServiceTable())
        form.serviceView(entry).page.widget()->installEventFilter(this);
    record();
}

bool RestartStateRecord::eventFilter(QObject*, QEvent* event) {
    if ((event->type() == QEvent::Show || event->type() == QEvent::Hide) && !m_due) {
        // Once the change is done: a page is shown before the page control counts it active.
        m_due = true;
        QTimer::singleShot(0, this, [this] { record(); });
    }
    return false;
}

void RestartStateRecord::record() {
    m_due = false;
    m_watch.service = m_form.ActiveService();
    m_watch.hidden = !m_form.Visible();
}
