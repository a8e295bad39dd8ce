#pragma once
// The extended floating action button: icon and label on the primary
// container colour, kept at the bottom-right corner of its parent and lifted
// above a message bar while one shows. Disabled, it lies flat (no shadow)
// in the theme's disabled colours.
#include <QPushButton>

class FloatingActionButton : public QPushButton {
    Q_OBJECT
public:
    FloatingActionButton(const QString& iconName, const QString& label, QWidget* parent);
    void reposition();
    // The height it takes at the bottom of its parent, margins included: the
    // room a list under it leaves after its last entry.
    int footprint() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;
};
