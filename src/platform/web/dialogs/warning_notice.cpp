#include "web/dialogs/warning_notice.h"

#include "components/program_icon.h"
#include "web/dialogs/dialog_text.h"

#include <QMessageBox>
#include <QPushButton>

void showWarningNotice(const QString& title, const QString& text) {
    auto* box = new QMessageBox(QMessageBox::Warning, title, {}, QMessageBox::Ok);
    box->setAttribute(Qt::WA_DeleteOnClose);
    // A box of its own is modal to the whole program unless told otherwise.
    box->setWindowModality(Qt::NonModal);
    box->button(QMessageBox::Ok)->setText(QStringLiteral("确定"));
    box->setWindowIcon(programIcon());
    box->setTextFormat(Qt::PlainText);
    box->setText(wrappedToWidth(text, box->font(), dialogTextWidth));
    box->show();
}
