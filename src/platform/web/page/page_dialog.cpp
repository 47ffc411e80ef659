#include "web/page/page_dialog.h"

#include "components/program_icon.h"
#include "web/page/web_page.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <limits>

namespace {
// Past these a message box grows too tall to read, or taller than the screen: the text then
// scrolls in a dialog of its own.
constexpr qsizetype LongTextLines = 25;
constexpr qsizetype LongTextCharacters = 1000;

bool isLong(const QString& text) {
    return text.size() > LongTextCharacters || text.count(u'\n') >= LongTextLines;
}

QString siteLine(const QString& site) {
    return site.isEmpty() ? QStringLiteral("此消息来自一个没有网站名的网页")
                          : QStringLiteral("此消息来自 %1").arg(site);
}

// The window manager (icewm here) iconifies a dialog along with the window it belongs to, and
// leaves it iconified when the window comes back from the tray: the window would then look dead,
// blocked by a dialog nowhere to be seen. The dialog comes back with its window.
class ReturnWithWindow : public QObject {
public:
    explicit ReturnWithWindow(QDialog& dialog) : QObject(&dialog), m_dialog(dialog) {}

    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Show || event->type() == QEvent::WindowStateChange)
            QTimer::singleShot(0, &m_dialog, [this] { returnIfWindowIsBack(); });
        return false;
    }

private:
    void returnIfWindowIsBack() {
        const QWidget* window = m_dialog.parentWidget()->window();
        if (!m_dialog.isMinimized() || !window->isVisible() || window->isMinimized())
            return;
        m_dialog.showNormal();
        m_dialog.raise();
        m_dialog.activateWindow();
    }

    QDialog& m_dialog;
};

// Modal to its window alone: an application-modal dialog would lock the tray menu too, and
// with it the way out of the program, for as long as a page keeps raising dialogs.
template <class Read> PageDialogAnswer runWindowModal(QDialog* dialog, Read read) {
    dialog->setWindowTitle(WebPage::dialogCaption());
    dialog->setWindowIcon(programIcon());
    dialog->setWindowModality(Qt::WindowModal);
    if (QWidget* parent = dialog->parentWidget())
        parent->window()->installEventFilter(new ReturnWithWindow(*dialog));
    QPointer<QDialog> alive(dialog);
    const int result = dialog->exec();
    if (!alive)
        return {};
    const PageDialogAnswer answer = read(result);
    delete dialog;
    return answer;
}

// A message box with the site it comes from and, when offered, the box to stop the page's
// dialogs; accepted reads the answer off the closed box.
template <class Accepted>
PageDialogAnswer runBox(QMessageBox* box, const PageDialogRequest& request, Accepted accepted) {
    box->setTextFormat(Qt::PlainText);
    box->setInformativeText(siteLine(request.site));
    if (request.offerBlocking)
        box->setCheckBox(new QCheckBox(blockFurtherDialogsText()));
    return runWindowModal(box, [box, accepted](int result) {
        return PageDialogAnswer{
            accepted(result), {}, box->checkBox() && box->checkBox()->isChecked()};
    });
}

PageDialogAnswer runMessageBox(QWidget* parent, const PageDialogRequest& request) {
    const bool confirm = request.kind == PageDialogRequest::Confirm;
    auto* box =
        new QMessageBox(confirm ? QMessageBox::Question : QMessageBox::Warning, {}, request.message,
                        confirm ? QMessageBox::Ok | QMessageBox::Cancel : QMessageBox::Ok, parent);
    return runBox(box, request, [](int result) {
        // A click on OK ends it with that button's value, a plain accept() with Accepted.
        return result == QMessageBox::Ok || result == QDialog::Accepted;
    });
}

// The engine's question before a page that asks is left, in the program's words; leaving is
// the default, as in Chromium.
PageDialogAnswer runLeaveQuestion(QWidget* parent, const PageDialogRequest& request) {
    auto* box = new QMessageBox(QMessageBox::Question, {},
                                QStringLiteral("确定要离开此页吗？\n您所做的更改可能不会保存。"),
                                QMessageBox::NoButton, parent);
    QPushButton* leave = box->addButton(QStringLiteral("离开"), QMessageBox::AcceptRole);
    QPushButton* stay = box->addButton(QStringLiteral("留下"), QMessageBox::RejectRole);
    box->setDefaultButton(leave);
    box->setEscapeButton(stay);
    return runBox(box, request, [box, leave](int) { return box->clickedButton() == leave; });
}

QWidget* messageWidget(const QString& message, QWidget* parent) {
    if (isLong(message)) {
        auto* text = new QPlainTextEdit(message, parent);
        text->setReadOnly(true);
        text->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        return text;
    }
    auto* label = new QLabel(message, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

// A prompt, or a text too long for a message box.
PageDialogAnswer runTextDialog(QWidget* parent, const PageDialogRequest& request) {
    auto* dialog = new QDialog(parent);
    auto* layout = new QVBoxLayout(dialog);
    layout->addWidget(messageWidget(request.message, dialog), 1);
    auto* site = new QLabel(siteLine(request.site), dialog);
    site->setTextFormat(Qt::PlainText);
    layout->addWidget(site);
    QLineEdit* edit = nullptr;
    if (request.kind == PageDialogRequest::Prompt) {
        edit = new QLineEdit(dialog);
        // A page may ask for more than QLineEdit's default of 32767 characters, and gets all.
        edit->setMaxLength(std::numeric_limits<int>::max());
        edit->setText(request.defaultValue);
        edit->selectAll();
        layout->addWidget(edit);
    }
    QCheckBox* block = nullptr;
    if (request.offerBlocking) {
        block = new QCheckBox(blockFurtherDialogsText(), dialog);
        layout->addWidget(block);
    }
    auto* buttons = new QDialogButtonBox(request.kind == PageDialogRequest::Alert
                                             ? QDialogButtonBox::Ok
                                             : QDialogButtonBox::Ok | QDialogButtonBox::Cancel,
                                         dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    layout->addWidget(buttons);
    if (isLong(request.message)) {
        const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
        dialog->resize(QSize(640, 480).boundedTo(screen->availableGeometry().size() * 0.75));
    }
    return runWindowModal(dialog, [edit, block](int result) {
        const bool accepted = result == QDialog::Accepted;
        return PageDialogAnswer{accepted, accepted && edit ? edit->text() : QString(),
                                block && block->isChecked()};
    });
}
} // namespace

QString blockFurtherDialogsText() {
    return QStringLiteral("不再显示此网页的对话框");
}

PageDialogAnswer runPageDialog(QWidget* parent, const PageDialogRequest& request) {
    if (request.kind == PageDialogRequest::Leave)
        return runLeaveQuestion(parent, request);
    if (request.kind == PageDialogRequest::Prompt || isLong(request.message))
        return runTextDialog(parent, request);
    return runMessageBox(parent, request);
}
