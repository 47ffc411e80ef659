#include "program_notice.h"

#include "program_name.h"

QMessageBox* programMessageBox(QMessageBox::Icon icon, const QString& text, QWidget* window) {
    auto* box =
        new QMessageBox(icon, QString::fromLatin1(ProgramName), text, QMessageBox::Ok, window);
    box->setAttribute(Qt::WA_DeleteOnClose);
    return box;
}

void showProgramNotice(QMessageBox::Icon icon, const QString& text, QWidget* window) {
    QMessageBox* box = programMessageBox(icon, text, window);
    box->setWindowModality(Qt::NonModal);
    box->show();
}
