#pragma once

#include <QObject>

// An event filter on a widget and every child it has or gets. Qt WebEngine 6.4 hands input to
// a render widget it creates and replaces (a new one after a crashed renderer), so a filter on
// the view alone would miss it.
class WidgetTreeFilter : public QObject {
    Q_OBJECT
public:
    explicit WidgetTreeFilter(QObject* root);

    bool eventFilter(QObject* watched, QEvent* event) final;

protected:
    // True when the event is taken and goes no further.
    virtual bool filter(QObject* watched, QEvent* event) = 0;

private:
    void watch(QObject* object);
};
