/*
 * Installs a Qt accessibility factory that claims any QListView carrying a given object name. For
 * that view it supplies a list interface whose children are CandidateRowAccessible items. Each row
 * item reads its name and description from the view's model through Qt's accessible text roles and
 * reports disabled from the model's Qt::ItemIsEnabled flag. It also offers Press and Toggle
 * actions, which emit the view's activated() on a later event-loop turn. The list registers one
 * interface per row number, creating it the first time that row is asked for, and frees them all
 * when the list itself is destroyed.
 */
#include "ui/screens/rota/candidate_list_accessible.h"

#include <QAccessibleWidget>
#include <QHash>
#include <QListView>
#include <QPointer>
#include <QTimer>

namespace {

const QString candidateListName = QStringLiteral("cobaluneCandidateList");

class CandidateRowAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    CandidateRowAccessible(QListView* view, int row) : m_view(view), m_row(row) {}

    // A row is valid only while its view exists, has a model and the row number is below the
    // current row count. A row removed from the model therefore reports invalid instead of reading
    // past the end.
    bool isValid() const override { return m_view && m_view->model() && m_row < m_view->model()->rowCount(); }
    // No QObject backs a row, which is why the list registers these interfaces with QAccessible
    // itself.
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return m_view ? m_view->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(m_view); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* focusChild() const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    void setText(QAccessible::Text, const QString&) override {}
    QAccessible::Role role() const override { return QAccessible::ListItem; }

    QString text(QAccessible::Text t) const override {
        if (!isValid()) return {};
        switch (t) {
        case QAccessible::Name: return index().data(Qt::AccessibleTextRole).toString();
        case QAccessible::Description: return index().data(Qt::AccessibleDescriptionRole).toString();
        default: return {};
        }
    }

    QRect rect() const override {
        if (!isValid()) return {};
        const QRect r = m_view->visualRect(index());
        // A row with no visual rect in the view returns that null rect. Otherwise the
        // viewport-local rect is moved to screen coordinates.
        return r.isNull() ? r : r.translated(m_view->viewport()->mapToGlobal(QPoint(0, 0)));
    }

    QAccessible::State state() const override {
        QAccessible::State s;
        if (!isValid()) return s;
        // A row that is not enabled reports only disabled: it is never focusable, selectable,
        // focused or selected.
        if (!enabled()) {
            s.disabled = true;
            return s;
        }
        s.focusable = true;
        s.selectable = true;
        s.focused = m_view->hasFocus() && m_view->currentIndex() == index();
        s.selected = m_view->selectionModel() && m_view->selectionModel()->isSelected(index());
        // Rows lying outside the viewport's visible area are flagged invisible.
        if (!m_view->viewport()->rect().intersects(m_view->visualRect(index()))) s.invisible = true;
        return s;
    }

    void* interface_cast(QAccessible::InterfaceType type) override {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
    }
    QStringList actionNames() const override {
        return isValid() && enabled() ? QStringList{pressAction(), toggleAction()} : QStringList{};
    }
    void doAction(const QString& name) override {
        if (!isValid() || !enabled() || (name != pressAction() && name != toggleAction())) return;
        // A zero-delay timer lets the action call return first. The persistent index follows row
        // moves, and the QPointer plus the validity check drop the signal if the view or the row
        // is gone by then.
        QTimer::singleShot(0, m_view, [view = m_view, row = QPersistentModelIndex(index())] {
            if (view && row.isValid()) emit view->activated(row);
        });
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    QModelIndex index() const { return m_view->model()->index(m_row, 0); }
    bool enabled() const { return index().flags() & Qt::ItemIsEnabled; }

    QPointer<QListView> m_view;
    int m_row;
};

class CandidateListAccessible : public QAccessibleWidget {
public:
    explicit CandidateListAccessible(QListView* view) : QAccessibleWidget(view, QAccessible::List) {}
    // Row interfaces were registered with QAccessible, so they are released through
    // deleteAccessibleInterface, not plain delete.
    ~CandidateListAccessible() override {
        for (const QAccessible::Id id : std::as_const(m_rows)) QAccessible::deleteAccessibleInterface(id);
    }

    int childCount() const override { return view()->model() ? view()->model()->rowCount() : 0; }

    QAccessibleInterface* child(int i) const override {
        if (i < 0 || i >= childCount()) return nullptr;
        // Each row number gets one interface, made on first request and reused after that, so
        // repeated queries return the same object and id.
        if (const auto it = m_rows.constFind(i); it != m_rows.constEnd()) return QAccessible::accessibleInterface(*it);
        auto* row = new CandidateRowAccessible(view(), i);
        m_rows.insert(i, QAccessible::registerAccessibleInterface(row));
        return row;
    }

    // Only rows already handed out can be found. Any other interface gives -1.
    int indexOfChild(const QAccessibleInterface* child) const override {
        for (auto it = m_rows.constBegin(); it != m_rows.constEnd(); ++it)
            if (QAccessible::accessibleInterface(it.value()) == child) return it.key();
        return -1;
    }

    QAccessibleInterface* childAt(int x, int y) const override {
        // The screen point is mapped into viewport coordinates to find the row under it.
        const QModelIndex index = view()->indexAt(view()->viewport()->mapFromGlobal(QPoint(x, y)));
        return index.isValid() ? child(index.row()) : nullptr;
    }

    QAccessibleInterface* focusChild() const override {
        return view()->hasFocus() && view()->currentIndex().isValid() ? child(view()->currentIndex().row())
                                                                      : nullptr;
    }

private:
    QListView* view() const { return static_cast<QListView*>(widget()); }

    mutable QHash<int, QAccessible::Id> m_rows;
};

QAccessibleInterface* candidateListInterface(const QString& className, QObject* object) {
    // Only QListView objects carrying the candidate list's object name are claimed. Returning null
    // lets Qt use its other factories and its built-in interfaces.
    if (className != QLatin1String("QListView") || object->objectName() != candidateListName) return nullptr;
    return new CandidateListAccessible(static_cast<QListView*>(object));
}

}  // namespace

void describeCandidatesToAssistiveTechnology(QListView* view) {
    // Before anything asks for the view's interface.
    static const bool factoryInstalled = (QAccessible::installFactory(candidateListInterface), true);
    Q_UNUSED(factoryInstalled);
    // This object name is what candidateListInterface matches.
    view->setObjectName(candidateListName);
}
