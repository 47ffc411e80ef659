#pragma once

#include <QMessageBox>
#include <QString>

class QWidget;

// A message box titled with the program's name, an OK button, deleted once closed; over
// window when one is given.
QMessageBox* programMessageBox(QMessageBox::Icon icon, const QString& text, QWidget* window);

// The same box shown without holding the program up: it is read while the program goes on.
void showProgramNotice(QMessageBox::Icon icon, const QString& text, QWidget* window);
