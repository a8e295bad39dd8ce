#pragma once
// A Material icon shown as a label, drawn in a colour of the application
// palette and drawn again when the palette changes, so it follows a theme
// switch at once.
#include <QLabel>
#include <QPalette>

class IconLabel : public QLabel {
    Q_OBJECT
public:
    IconLabel(const QString& icon, QPalette::ColorRole role, int size, QWidget* parent = nullptr);

protected:
    void changeEvent(QEvent* event) override;

private:
    void draw();

    QString m_icon;
    QPalette::ColorRole m_role;
    int m_size;
};
