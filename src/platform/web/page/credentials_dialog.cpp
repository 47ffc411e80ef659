#include "web/page/credentials_dialog.h"

#include "components/program_icon.h"
#include "web/dialogs/dialog_text.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// A server may send a realm of thousands of characters; what is kept of it still tells the
// login apart.
constexpr qsizetype shownRealmLength = 300;

// The server's words, fitted to the dialog's width.
QLabel* plainLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(wrappedToWidth(text, parent->font(), dialogTextWidth), parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

QString question(const CredentialsRequest& request) {
    return (request.proxy ? QStringLiteral("代理服务器 %1 要求输入用户名和密码。")
                          : QStringLiteral("%1 要求输入用户名和密码。"))
        .arg(elidedInTheMiddle(request.host, shownSiteLength));
}
} // namespace

CredentialsAnswer askForCredentials(QWidget* parent, const CredentialsRequest& request,
                                    const std::function<void(const CredentialsAnswer&)>& answered) {
    QPointer<QDialog> dialog = new QDialog(parent);
    dialog->setWindowTitle(QStringLiteral("需要登录"));
    dialog->setWindowIcon(programIcon());
    // Modal to its window alone, as the page's other dialogs: the tray menu stays usable.
    dialog->setWindowModality(Qt::WindowModal);
    auto* layout = new QVBoxLayout(dialog);
    layout->addWidget(plainLabel(question(request), dialog));
    if (!request.realm.isEmpty())
        layout->addWidget(plainLabel(
            QStringLiteral("领域：%1").arg(elidedInTheMiddle(request.realm, shownRealmLength)),
            dialog));
    auto* fields = new QFormLayout;
    auto* user = new QLineEdit(dialog);
    user->setObjectName(QStringLiteral("user"));
    auto* password = new QLineEdit(dialog);
    password->setObjectName(QStringLiteral("password"));
    password->setEchoMode(QLineEdit::Password);
    fields->addRow(QStringLiteral("用户名："), user);
    fields->addRow(QStringLiteral("密码："), password);
    layout->addLayout(fields);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("登录"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    layout->addWidget(buttons);

    CredentialsAnswer answer;
    bool heard = false;
    QObject::connect(dialog, &QDialog::finished, dialog, [&, user, password](int result) {
        if (result == QDialog::Accepted)
            answer = Credentials{user->text(), password->text()};
        heard = true;
        answered(answer);
    });
    dialog->exec();
    if (!dialog) {
        if (!heard)
            answered(std::nullopt);
        return std::nullopt;
    }
    delete dialog;
    return answer;
}
