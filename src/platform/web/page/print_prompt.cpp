#include "web/page/print_prompt.h"

#include "web/dialogs/site_name.h"
#include "web/page/page_dialog_runner.h"

#include <QPrintDialog>
#include <QPrinter>
#include <QWebEngineView>
#include <memory>

PrintPrompt::PrintPrompt(QWebEngineView& view, PageDialogRunner* dialogs,
                         const QStringList& ownHosts)
    : QObject(&view), m_view(view), m_dialogs(dialogs), m_ownHosts(ownHosts) {
    connect(&view, &QWebEngineView::printRequested, this, [this] { printForPage(); });
}

void PrintPrompt::printForPage() {
    if (m_open || (m_dialogs && m_dialogs->blocked()))
        return;
    if (m_dialogs && m_dialogs->beforeShowing)
        m_dialogs->beforeShowing();
    print();
}

void PrintPrompt::print() {
    if (m_open)
        return;
    auto printer = std::make_shared<QPrinter>();
    QPointer<QPrintDialog> dialog = new QPrintDialog(printer.get(), &m_view);
    const QString site = siteName(m_view.url(), m_ownHosts);
    if (!site.isEmpty())
        dialog->setWindowTitle(QStringLiteral("%1 - 打印").arg(site));
    dialog->setWindowModality(Qt::WindowModal);
    m_open = true;
    const int result = dialog->exec();
    // The view, and the dialog with it, may have gone while the dialog was open.
    if (!dialog)
        return;
    delete dialog;
    m_open = false;
    if (result != QDialog::Accepted)
        return;
    // The printer must outlive the engine's asynchronous print job.
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = connect(&m_view, &QWebEngineView::printFinished, this,
                          [printer, connection](bool) { QObject::disconnect(*connection); });
    m_view.print(printer.get());
}
