#include "engine_loss_notice.h"

#include "program_name.h"
#include "program_notice.h"

namespace EngineLossNotice {
void tellOfRestart(QWidget* window) {
    showProgramNotice(
        QMessageBox::Warning,
        QStringLiteral("网页引擎已无法再启动显示网页的进程，网页只能空白。%1 因此重新启动了，"
                       "回到了原来的页面。")
            .arg(QString::fromLatin1(ProgramName)),
        window);
}

void tellOfEnd(QWidget* window) {
    QMessageBox* box = programMessageBox(
        QMessageBox::Critical,
        QStringLiteral("网页引擎无法启动显示网页的进程，%1 重新启动后仍是如此，现在退出。")
            .arg(QString::fromLatin1(ProgramName)),
        window);
    box->exec();
}

void tellOfFaultRestart(QWidget* window) {
    showProgramNotice(QMessageBox::Warning,
                      QStringLiteral("网页引擎出错，%1 意外结束，已自动重新启动，"
                                     "回到了原来的页面。")
                          .arg(QString::fromLatin1(ProgramName)),
                      window);
}

void tellOfRepeatedFault() {
    QMessageBox* box = programMessageBox(
        QMessageBox::Critical,
        QStringLiteral("网页引擎出错，%1 在一分钟内第二次意外结束，不再自动重新启动，现在退出。")
            .arg(QString::fromLatin1(ProgramName)),
        nullptr);
    box->exec();
}
} // namespace EngineLossNotice
