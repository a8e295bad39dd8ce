/*
 * An application-wide filter makes Return or Enter, with no modifier other than the keypad one,
 * click the focused button through animateClick. Check boxes, radio buttons, disabled buttons and
 * other widgets get the key unchanged. installEnterActivation installs the filter once; repeated
 * calls do nothing.
 */
#include "ui/widgets/enter_activation.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QRadioButton>

namespace {

class EnterActivation : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return false;
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) return false;
        // The keypad flag that comes with keypad Enter is masked out so that key counts as
        // unmodified.
        const Qt::KeyboardModifiers held = key->modifiers() & ~Qt::KeyboardModifiers(Qt::KeypadModifier);
        if (held.toInt() != 0) return false;
        // Key events reach a button only while it has the focus.
        auto* button = qobject_cast<QAbstractButton*>(watched);
        if (!button || !button->isEnabled()) return false;
        if (qobject_cast<QCheckBox*>(button) || qobject_cast<QRadioButton*>(button)) return false;
        // An auto-repeated press is still consumed but does not click again, so holding the key
        // gives a single click.
        if (!key->isAutoRepeat()) button->animateClick();
        return true;
    }
};

}  // namespace

void installEnterActivation(QApplication& app) {
    static EnterActivation* filter = nullptr;
    if (filter) return;
    filter = new EnterActivation(&app);
    app.installEventFilter(filter);
}
