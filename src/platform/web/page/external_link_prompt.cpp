#include "web/page/external_link_prompt.h"

#include "components/program_icon.h"
#include "shell/desktop_open.h"
#include "web/dialogs/dialog_text.h"
#include "web/dialogs/site_name.h"
#include "web/page/web_page.h"
#include "web/profile/web_context.h"
#include "web/shown_address.h"

#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QUrl>
#include <QWebEngineView>

namespace {
// Longer addresses lose their middle in the question; the whole one is what opens.
constexpr qsizetype shownAddressLength = 300;

QString shownSite(const QString& site) {
    return elidedInTheMiddle(site.isEmpty() ? QStringLiteral("此网页") : site, shownSiteLength);
}
} // namespace

ExternalLinkPrompt::ExternalLinkPrompt(WebPage& page) : QObject(&page), m_page(page) {}

void ExternalLinkPrompt::offer(const QUrl& address, bool fromSubframe) {
    if (m_asking)
        return;
    m_asking = true;
    const QString pageSite = siteName(m_page.url(), m_page.context().sessionHosts());
    const QPointer<ExternalLinkPrompt> self(this);
    m_page.actingFrame().findSite([self, address, pageSite, fromSubframe](const QString& frame) {
        if (!self)
            return;
        if (self->ask(address, Asker{pageSite, frame, fromSubframe}))
            openWithDesktop(address);
        self->m_asking = false;
    });
}

bool ExternalLinkPrompt::ask(const QUrl& address, const Asker& asker) const {
    QString who = shownSite(asker.page);
    if (!asker.frame.isEmpty() && asker.frame != asker.page)
        who = QStringLiteral("%1（%2 中的一个框架）").arg(shownSite(asker.frame), who);
    else if (asker.fromSubframe)
        who = QStringLiteral("%1 中的一个框架").arg(who);
    const QString asks = QStringLiteral("%1想要打开 %2 链接：")
                             .arg(who.endsWith(u'）') ? who : who + u' ',
                                  elidedInTheMiddle(address.scheme(), shownSiteLength));
    if (m_page.dialogs().beforeShowing)
        m_page.dialogs().beforeShowing();
    QWidget* view = QWebEngineView::forPage(&m_page);
    QMessageBox box(QMessageBox::Question, QStringLiteral("打开外部程序"), {},
                    QMessageBox::NoButton, view ? view->window() : nullptr);
    box.setText(
        wrappedToWidth(asks + QStringLiteral("\n\n") +
                           elidedInTheMiddle(shownAddress(address, m_page.context().sessionHosts()),
                                             shownAddressLength) +
                           QStringLiteral("\n\n要交给系统中处理这种链接的程序打开吗？"),
                       box.font(), dialogTextWidth));
    box.setWindowIcon(programIcon());
    box.setTextFormat(Qt::PlainText);
    QPushButton* open = box.addButton(QStringLiteral("打开"), QMessageBox::AcceptRole);
    QPushButton* cancel = box.addButton(QStringLiteral("取消"), QMessageBox::RejectRole);
    box.setDefaultButton(cancel);
    box.setEscapeButton(cancel);
    box.setWindowModality(Qt::WindowModal);
    box.exec();
    return box.clickedButton() == open;
}
