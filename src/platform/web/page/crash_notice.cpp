#include "web/page/crash_notice.h"

#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

CrashNotice::CrashNotice(QWidget& page, std::function<void()> reload)
    : QWidget(&page), m_page(page) {
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Base);
    auto* layout = new QVBoxLayout(this);
    layout->addStretch(1);
    auto* heading = new QLabel(QStringLiteral("无法显示此网页"), this);
    QFont headingFont = heading->font();
    headingFont.setPointSizeF(headingFont.pointSizeF() * 1.5);
    heading->setFont(headingFont);
    m_reason = new QLabel(this);
    m_reason->setWordWrap(true);
    auto* button = new QPushButton(QStringLiteral("重新加载"), this);
    button->setDefault(true);
    for (QLabel* label : {heading, m_reason})
        label->setAlignment(Qt::AlignCenter);
    layout->addWidget(heading);
    layout->addWidget(m_reason);
    layout->addWidget(button, 0, Qt::AlignCenter);
    layout->addStretch(2);
    setFocusProxy(button);
    connect(button, &QPushButton::clicked, this, std::move(reload));
    page.installEventFilter(this);
    hide();
}

void CrashNotice::cover(Loss loss) {
    m_reason->setText(
        loss == Loss::LeftByUser
            ? QStringLiteral("此网页没有响应，显示它的进程已按您的选择结束。")
            : QStringLiteral("显示此网页的进程接连意外结束了，可能是网页出了问题，或内存不足。"));
    setGeometry(m_page.rect());
    show();
    raise();
    if (m_page.isActiveWindow())
        setFocus();
}

bool CrashNotice::eventFilter(QObject* watched, QEvent* event) {
    if (watched != &m_page)
        return false;
    if (event->type() == QEvent::Resize) {
        setGeometry(m_page.rect());
    } else if (event->type() == QEvent::ChildAdded && isVisible()) {
        // The view makes a new widget to draw in for each renderer, over everything before it.
        QMetaObject::invokeMethod(this, &QWidget::raise, Qt::QueuedConnection);
    }
    return false;
}
