#pragma once

#include "web/frame/widget_tree_filter.h"

#include <QString>

class QWidget;

// Keeps Ctrl+<letter> key presses of the given letters from ever reaching a browser's page,
// whatever Shift and Alt do.
class CtrlShortcutFilter : public WidgetTreeFilter {
    Q_OBJECT
public:
    CtrlShortcutFilter(QWidget* view, QString letters);

protected:
    bool filter(QObject* watched, QEvent* event) override;

private:
    bool isDisabledShortcut(const QEvent* event) const;

    QString m_letters;
};
