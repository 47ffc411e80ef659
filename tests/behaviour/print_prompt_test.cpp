#include "dialog_answerer.h"
#include "form_fixture.h"
#include "page_loader.h"
#include "service_hosts.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPageLayout>
#include <QPrintDialog>
#include <QPrinter>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStandardPaths>

namespace {
const std::string mailHost = MailHost;
const QString pageTitle = QStringLiteral("月度报告 / 2027");
// Dialogs and a file name both keep the title, '/' made '_' so that it names no folder.
const QString offeredName = QStringLiteral("月度报告 _ 2027.pdf");

// What the print dialog showed and was left with, read before it was accepted.
struct PrintDialogSeen {
    QString title;
    QString fileName;
    QString printerChosen;
    int resolution = 0;
    QPageLayout layout;
};

QByteArray contentOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The page size a PDF's first page says, in points.
QSizeF mediaBox(const QByteArray& pdf) {
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral(R"(/MediaBox\s*\[\s*0 0 ([\d.]+) ([\d.]+)\s*\])"))
            .match(QString::fromLatin1(pdf));
    return match.hasMatch() ? QSizeF(match.captured(1).toDouble(), match.captured(2).toDouble())
                            : QSizeF();
}
} // namespace

// The print dialog names the page and its site; a PDF chosen there is the engine's own, text in
// its fonts on the page size chosen, offered under the page's title in the download folder.
class PrintToPdf : public ShownFormFixture {
protected:
    void SetUp() override {
        ShownFormFixture::SetUp();
        ASSERT_TRUE(loadTestPage(*form->EmbeddedWB1, mailHost, "/report",
                                 "<html><head><meta charset='utf-8'><title>" +
                                     pageTitle.toStdString() +
                                     "</title></head><body><p>Quarterly figures 季度数字</p>"
                                     "</body></html>"));
        ASSERT_TRUE(eventsBring([&] { return form->EmbeddedWB1->view().title() == pageTitle; }));
    }

    // Prints the page through its dialog, answered with accept; what it showed, read first.
    PrintDialogSeen printAccepted() {
        PrintDialogSeen seen;
        DialogAnswerer answerer([&](QWidget* widget) {
            auto* dialog = qobject_cast<QPrintDialog*>(widget);
            if (!dialog)
                return;
            seen.title = dialog->windowTitle();
            if (auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("filename")))
                seen.fileName = name->text();
            if (auto* printers = dialog->findChild<QComboBox*>(QStringLiteral("printers")))
                seen.printerChosen = printers->currentText();
            seen.resolution = dialog->printer()->resolution();
            seen.layout = dialog->printer()->pageLayout();
            QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
        });
        runScript(*form->EmbeddedWB1, QStringLiteral("setTimeout(function(){ print(); }, 0); 1"));
        EXPECT_TRUE(answerer.waitForDialog()) << "no print dialog";
        return seen;
    }

    static QString downloadFolder() {
        return QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    }
};

TEST_F(PrintToPdf, ThePdfIsTheEnginesOwnUnderThePagesTitle) {
    const QString expected = QDir(downloadFolder()).filePath(offeredName);
    QFile::remove(expected);
    QSignalSpy finished(form->EmbeddedWB1->view().page(), &QWebEnginePage::pdfPrintingFinished);
    const PrintDialogSeen seen = printAccepted();
    EXPECT_EQ(seen.title.toStdString(), pageTitle.toStdString() + " - " + mailHost + " - 打印");
    EXPECT_EQ(seen.fileName.toStdString(), expected.toStdString());
    EXPECT_GE(seen.resolution, 300) << "a printer made at the screen's resolution";

    ASSERT_TRUE(eventsBring([&] { return !finished.isEmpty(); }))
        << "no PDF at " << expected.toStdString() << " (printer "
        << seen.printerChosen.toStdString() << ")";
    EXPECT_EQ(finished.front(), (QVariantList{expected, true}));
    const QByteArray pdf = contentOf(expected);
    ASSERT_TRUE(pdf.startsWith("%PDF"));
    EXPECT_TRUE(pdf.contains("/FontFile")) << "the text is not in fonts of its own";
    EXPECT_FALSE(pdf.contains("/Subtype /Image")) << "a picture of the page, not its text";
    const QSizeF chosen = seen.layout.fullRectPoints().size();
    const QSizeF written = mediaBox(pdf);
    // Within a few points, as engines round the page to their own units: A4 and Letter are
    // 50 points apart.
    EXPECT_NEAR(written.width(), chosen.width(), 3.0);
    EXPECT_NEAR(written.height(), chosen.height(), 3.0);
}
