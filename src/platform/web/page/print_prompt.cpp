#include "web/page/print_prompt.h"

#include "web/dialogs/dialog_text.h"
#include "web/dialogs/file_dialog_folder.h"
#include "web/dialogs/site_name.h"
#include "web/dialogs/warning_notice.h"
#include "web/download_file_name.h"
#include "web/page/page_dialog_runner.h"

#include <QDir>
#include <QPrintDialog>
#include <QPrinter>
#include <QWebEngineView>
#include <memory>

namespace {
constexpr qsizetype shownTitleLength = 60;

// "page - site - 打印", as far as the page has a title of its own.
QString dialogTitle(const QString& pageTitle, const QString& site) {
    QStringList parts;
    const QString title = pageTitle.simplified();
    if (!title.isEmpty() && title != site)
        parts << elidedInTheMiddle(title, shownTitleLength);
    if (!site.isEmpty())
        parts << elidedInTheMiddle(site, shownSiteLength);
    parts << QStringLiteral("打印");
    return parts.join(QStringLiteral(" - "));
}

void tellPdfNotWritten(const QString& filePath) {
    showWarningNotice(
        QStringLiteral("打印失败"),
        QStringLiteral("PDF 文件没有写成：%1")
            .arg(elidedInTheMiddle(QDir::toNativeSeparators(filePath), shownSiteLength)));
}
} // namespace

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
    // At the printer's own resolution: at the screen's, every page would be a blurred picture.
    auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
    const QString pageTitle = m_view.page()->title();
    printer->setDocName(pageTitle);
    // A PDF is offered under the page's title in the download folder; naming the file makes
    // the printer a PDF one, and a printer of the user's stays the one chosen.
    printer->setOutputFileName(
        QDir(fileDialogFolder()).filePath(printFileName(pageTitle, m_view.url())));
    printer->setOutputFormat(QPrinter::NativeFormat);
    QPointer<QPrintDialog> dialog = new QPrintDialog(printer.get(), &m_view);
    dialog->setWindowTitle(dialogTitle(pageTitle, siteName(m_view.url(), m_ownHosts)));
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
    if (printer->outputFormat() == QPrinter::PdfFormat) {
        printToPdf(*printer);
        return;
    }
    // The printer must outlive the engine's asynchronous print job.
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = connect(&m_view, &QWebEngineView::printFinished, this,
                          [printer, connection](bool) { QObject::disconnect(*connection); });
    m_view.print(printer.get());
}

// The engine's own PDF: text stays text in the page's fonts, on the page size and within the
// margins the dialog chose.
void PrintPrompt::printToPdf(const QPrinter& printer) {
    const QString filePath = printer.outputFileName();
    QWebEnginePage* page = m_view.page();
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = connect(page, &QWebEnginePage::pdfPrintingFinished, this,
                          [filePath, connection](const QString& written, bool success) {
                              if (written != filePath)
                                  return;
                              QObject::disconnect(*connection);
                              if (!success)
                                  tellPdfNotWritten(filePath);
                          });
    page->printToPdf(filePath, printer.pageLayout(), printer.pageRanges());
}
