#include "ui/widgets/assistive_combo_box.h"

#include "ui/widgets/assistive_controls.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QCoreApplication>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>

namespace {

// A screen reader's "select" on an entry of the open list only selects it in
// the list, where a person's click chooses it and closes the list. The mouse
// and the keys move the current entry together with the selection, so one
// selected while another stays current was selected from outside: it is
// chosen as Enter would choose it, with the drop-down's own signals.
void chooseEntriesSelectedFromOutside(QComboBox* box) {
    QAbstractItemView* view = box->view();
    QItemSelectionModel* selection = view->selectionModel();
    static const char* hooked = "cobaluneChoosesSelectedEntries";
    if (!selection || selection->property(hooked).toBool()) return;
    selection->setProperty(hooked, true);
    // Checked once the selection has settled: a key moves the selection
    // before the current entry.
    QObject::connect(selection, &QItemSelectionModel::selectionChanged, box, [box, view] {
        QTimer::singleShot(0, box, [view] {
            if (!view->isVisible() || !view->selectionModel()) return;
            const QModelIndexList selected = view->selectionModel()->selectedIndexes();
            if (selected.size() != 1 || selected.first() == view->currentIndex()) return;
            view->setCurrentIndex(selected.first());
            QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            QCoreApplication::sendEvent(view, &enter);
        });
    });
}

}  // namespace

AssistiveComboBox::AssistiveComboBox(QComboBox* box) : QAccessibleWidget(box, QAccessible::ComboBox) {
    addControllingSignal(QStringLiteral("currentIndexChanged(int)"));
    chooseEntriesSelectedFromOutside(box);
}

QComboBox* AssistiveComboBox::box() const { return static_cast<QComboBox*>(widget()); }

QString AssistiveComboBox::text(QAccessible::Text t) const {
    const QString shown = box()->isEditable() ? box()->lineEdit()->text() : box()->currentText();
    if (t == QAccessible::Value) return shown;
    if (t == QAccessible::Name) {
        const QString name = QAccessibleWidget::text(t);
        return name.isEmpty() ? shown : name;
    }
    if (t == QAccessible::Description) {
        const QString description = QAccessibleWidget::text(t);
        return description != text(QAccessible::Name) ? description : QString();
    }
    return QAccessibleWidget::text(t);
}

QAccessible::State AssistiveComboBox::state() const {
    QAccessible::State state = QAccessibleWidget::state();
    state.expandable = true;
    state.expanded = box()->view()->isVisible();
    state.editable = box()->isEditable();
    state.hasPopup = true;
    return state;
}

// The list is always a child, as screen readers look for the chosen entry in it.
int AssistiveComboBox::childCount() const { return box()->isEditable() ? 2 : 1; }

QAccessibleInterface* AssistiveComboBox::child(int index) const {
    if (index == 0) {
        chooseEntriesSelectedFromOutside(box());  // the list may have a new model since
        return QAccessible::queryAccessibleInterface(box()->view());
    }
    if (index == 1 && box()->isEditable()) return QAccessible::queryAccessibleInterface(box()->lineEdit());
    return nullptr;
}

int AssistiveComboBox::indexOfChild(const QAccessibleInterface* child) const {
    if (!child) return -1;
    if (child->object() == box()->view()) return 0;
    if (box()->isEditable() && child->object() == box()->lineEdit()) return 1;
    return -1;
}

QStringList AssistiveComboBox::actionNames() const {
    return QStringList{showMenuAction(), pressAction()} + QAccessibleWidget::actionNames();
}

void AssistiveComboBox::doAction(const QString& name) {
    if (name != showMenuAction() && name != pressAction()) {
        QAccessibleWidget::doAction(name);
        return;
    }
    QComboBox* b = box();
    pressLater(b, [b] {
        if (b->view()->isVisible()) b->hidePopup();
        else b->showPopup();
    });
}
