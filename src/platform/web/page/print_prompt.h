#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>

class PageDialogRunner;
class QPrinter;
class QWebEngineView;

// The print dialog of one browser view, modal to its window alone so that the tray menu and
// its way out stay usable, titled with the page and the site it prints; a PDF is offered
// under the page's title and written by the engine itself. One at a time: a print
// asked for while one is open is ignored, as is the page's window.print() once the user has
// stopped the page's dialogs.
class PrintPrompt : public QObject {
public:
    // dialogs: the page's own, whose stop the page's print() honours; may be null. ownHosts:
    // the program's own, whose look-alikes the title names in their xn-- form.
    PrintPrompt(QWebEngineView& view, PageDialogRunner* dialogs, const QStringList& ownHosts);

    // The user's own print command.
    void print();

private:
    void printForPage();
    void printToPdf(const QPrinter& printer);

    QWebEngineView& m_view;
    QPointer<PageDialogRunner> m_dialogs;
    const QStringList m_ownHosts;
    bool m_open = false;
};
