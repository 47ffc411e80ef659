#include "web/print_prompt.h"

#include <QPrintDialog>
#include <QPrinter>
#include <QWebEngineView>
#include <memory>

void printWithDialog(QWebEngineView& view) {
    auto printer = std::make_shared<QPrinter>();
    QPrintDialog dialog(printer.get(), &view);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The printer must outlive the engine's asynchronous print job.
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection =
        QObject::connect(&view, &QWebEngineView::printFinished, &view,
                         [printer, connection](bool) { QObject::disconnect(*connection); });
    view.print(printer.get());
}

void offerPrintDialog(QWebEngineView& view) {
    QObject::connect(&view, &QWebEngineView::printRequested, &view,
                     [&view] { printWithDialog(view); });
}
