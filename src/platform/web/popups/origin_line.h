#pragma once

#include <QLabel>

// The line at the top of a popup that names the origin its page comes from, as Chromium's
// popups show it: the page cannot write in it, focus does not stop in it, and a long origin
// is cut in the middle so that both its scheme and its end stay in sight.
class OriginLine : public QLabel {
    Q_OBJECT
public:
    explicit OriginLine(QWidget* parent = nullptr);

    void setOrigin(const QString& origin);
    QString origin() const { return m_origin; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void showElided();

    QString m_origin;
};
