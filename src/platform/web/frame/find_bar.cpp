#include "web/frame/find_bar.h"

#include "components/program_log.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QWebEngineFindTextResult>
#include <QWebEngineView>

namespace {
QToolButton* barButton(const QString& text, const QString& accessibleName, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setText(text);
    button->setToolTip(accessibleName);
    button->setAccessibleName(accessibleName);
    button->setAutoRaise(true);
    // The field keeps the focus while the buttons are clicked.
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}
} // namespace

FindBar::FindBar(QWebEngineView& view, QWidget* parent)
    : QWidget(parent), m_view(view), m_field(new QLineEdit(this)), m_result(new QLabel(this)) {
    setAccessibleName(QStringLiteral("查找栏"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 2, 4, 2);
    auto* caption = new QLabel(QStringLiteral("查找："), this);
    caption->setBuddy(m_field);
    m_field->setAccessibleName(QStringLiteral("查找内容"));
    m_field->setClearButtonEnabled(true);
    m_field->installEventFilter(this);
    m_result->setAccessibleName(QStringLiteral("查找结果"));
    m_result->setMinimumWidth(m_result->fontMetrics().horizontalAdvance(describe("x", 888, 888)));
    auto* previous = barButton(QStringLiteral("▲"), QStringLiteral("上一个"), this);
    auto* next = barButton(QStringLiteral("▼"), QStringLiteral("下一个"), this);
    auto* close = barButton(QStringLiteral("✕"), QStringLiteral("关闭查找栏"), this);
    layout->addWidget(caption);
    layout->addWidget(m_field, 1);
    layout->addWidget(m_result);
    layout->addWidget(previous);
    layout->addWidget(next);
    layout->addStretch(2);
    layout->addWidget(close);
    connect(m_field, &QLineEdit::textChanged, this, [this] { find(false); });
    connect(previous, &QToolButton::clicked, this, &FindBar::findPrevious);
    connect(next, &QToolButton::clicked, this, &FindBar::findNext);
    connect(close, &QToolButton::clicked, this, &FindBar::closeBar);
    connect(m_view.page(), &QWebEnginePage::findTextFinished, this, &FindBar::showResult);
    // A page that loads anew has lost its marks: find again in what it shows now.
    connect(&m_view, &QWebEngineView::loadFinished, this, [this] {
        if (isVisible() && !text().isEmpty())
            find(false);
    });
    hide();
}

void FindBar::open() {
    show();
    m_field->setFocus(Qt::ShortcutFocusReason);
    m_field->selectAll();
    find(false);
}

void FindBar::findNext() {
    find(false);
}

void FindBar::findPrevious() {
    find(true);
}

void FindBar::closeBar() {
    // An empty search takes the page's marks away.
    m_view.page()->findText(QString());
    m_result->clear();
    hide();
    m_view.setFocus(Qt::OtherFocusReason);
}

QString FindBar::text() const {
    return m_field->text();
}

QString FindBar::resultText() const {
    return m_result->text();
}

QString FindBar::describe(const QString& searched, int activeMatch, int numberOfMatches) {
    if (searched.isEmpty())
        return QString();
    if (numberOfMatches <= 0)
        return QStringLiteral("无匹配");
    return QStringLiteral("第 %1 个，共 %2 个").arg(activeMatch).arg(numberOfMatches);
}

void FindBar::find(bool backward) {
    if (text().isEmpty()) {
        m_view.page()->findText(QString());
        m_result->clear();
        return;
    }
    m_view.page()->findText(text(),
                            backward ? QWebEnginePage::FindBackward : QWebEnginePage::FindFlags());
}

void FindBar::showResult(const QWebEngineFindTextResult& result) {
    // Results of a search the user has since cleared or closed are stale.
    if (isHidden())
        return;
    m_result->setText(describe(text(), result.activeMatch(), result.numberOfMatches()));
    qCDebug(lcPage).nospace() << "find: match " << result.activeMatch() << " of "
                              << result.numberOfMatches();
}

bool FindBar::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_field && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool shift = key->modifiers() & Qt::ShiftModifier;
        switch (key->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            find(shift);
            return true;
        case Qt::Key_Escape:
            closeBar();
            return true;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}
