#include "web/page/page_context_menu.h"

#include <QMenu>
#include <QWebEngineView>

QMenu* pageContextMenu(QWebEngineView& view, const std::function<void(const QUrl&)>& openSource) {
    QMenu* menu = view.createStandardContextMenu();
    QWebEnginePage& page = *view.page();
    menu->removeAction(page.action(QWebEnginePage::InspectElement));
    QAction* engineSource = page.action(QWebEnginePage::ViewSource);
    if (menu->actions().contains(engineSource)) {
        auto* source = new QAction(engineSource->text(), menu);
        source->setEnabled(engineSource->isEnabled());
        const QUrl address = page.url();
        QObject::connect(source, &QAction::triggered, menu, [openSource, address] {
            openSource(QUrl(QStringLiteral("view-source:") + address.toString()));
        });
        menu->insertAction(engineSource, source);
        menu->removeAction(engineSource);
    }
    // A separator left at the end by a removed action.
    while (!menu->actions().isEmpty() && menu->actions().constLast()->isSeparator())
        menu->removeAction(menu->actions().constLast());
    return menu;
}

void offerPageContextMenu(QWebEngineView& view,
                          const std::function<void(const QUrl&)>& openSource) {
    view.setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(&view, &QWidget::customContextMenuRequested, &view,
                     [&view, openSource](const QPoint& position) {
                         QMenu* menu = pageContextMenu(view, openSource);
                         menu->setAttribute(Qt::WA_DeleteOnClose);
                         menu->popup(view.mapToGlobal(position));
                     });
}
