#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;
class QWebEngineFindTextResult;
class QWebEngineView;

// The find bar under one page: finds as the user types and counts the matches; Enter or F3
// goes to the next, Shift with either to the one before, Esc closes it and gives the page its
// focus back.
class FindBar : public QWidget {
    Q_OBJECT
public:
    FindBar(QWebEngineView& view, QWidget* parent);

    // Shows the bar with the field focused and its text selected, and finds that text again.
    void open();
    void findNext();
    void findPrevious();
    void closeBar();

    QString text() const;
    QString resultText() const;

    // "第 N 个，共 M 个"; none found or nothing asked for has its own words.
    static QString describe(const QString& searched, int activeMatch, int numberOfMatches);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void find(bool backward);
    void showResult(const QWebEngineFindTextResult& result);

    QWebEngineView& m_view;
    QLineEdit* m_field;
    QLabel* m_result;
};
