#include "web/popups/origin_line.h"

#include <QResizeEvent>

namespace {
// Said when nothing tells where the page came from, rather than an empty line.
const QString unknownOrigin = QStringLiteral("来源不明");
} // namespace

OriginLine::OriginLine(QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    setTextInteractionFlags(Qt::NoTextInteraction);
    setFocusPolicy(Qt::NoFocus);
    // The window's width decides how much shows; a long origin must not widen it.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    setContentsMargins(8, 3, 8, 3);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Window);
    setOrigin(QString());
}

void OriginLine::setOrigin(const QString& origin) {
    m_origin = origin.isEmpty() ? unknownOrigin : origin;
    setToolTip(m_origin);
    setAccessibleName(QStringLiteral("网站：%1").arg(m_origin));
    showElided();
}

void OriginLine::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    showElided();
}

void OriginLine::showElided() {
    setText(fontMetrics().elidedText(m_origin, Qt::ElideMiddle, contentsRect().width()));
}
