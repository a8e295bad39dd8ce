#pragma once
// A round badge holding the first character of a name (after any spaces),
// "?" for a blank name, on the theme's primary container colour.
#include <QWidget>

// The badge text of a name.
QString initialOf(const QString& name);

class InitialBadge : public QWidget {
    Q_OBJECT
public:
    InitialBadge(const QString& name, int diameter, QWidget* parent = nullptr);
    QString text() const { return m_text; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
};
