/*
 * Replaces Qt's accessible interface for a calendar widget's day view with a real table of weekday
 * headers and day cells. DayView wraps the view and creates and registers one CalendarTable on
 * demand. The table creates WeekdayHeader and DayCell children when first asked and keeps their
 * registered ids by child index. DayGrid maps day coordinates to model indexes by skipping the
 * header row and column, and works out dates from the first cell's day number. Cells store only
 * their row and column and read the model on every call, so no update step is needed. Names are
 * always in English.
 */
#include "ui/widgets/calendar_accessible.h"

#include "ui/widgets/assistive_controls.h"

#include <QAccessibleWidget>
#include <QCalendarWidget>
#include <QHash>
#include <QItemSelectionModel>
#include <QLocale>
#include <QPointer>
#include <QTableView>

namespace {

// A fixed locale, so day and month names do not follow the system language.
const QLocale english(QLocale::English, QLocale::UnitedStates);

// The calendar must be the view's direct parent; otherwise this gives null, and every isValid
// checks for it.
QCalendarWidget* calendarOf(const QTableView* view) { return qobject_cast<QCalendarWidget*>(view->parentWidget()); }

// Where the days lie in the view's model: a first row of weekday names and a
// first column of week numbers come before them when the calendar shows them.
struct DayGrid {
    const QTableView* view;

    const QCalendarWidget* calendar() const { return calendarOf(view); }
    // The header row or column counts as model row or column 0 only while the calendar shows it.
    int firstRow() const { return calendar()->horizontalHeaderFormat() == QCalendarWidget::NoHorizontalHeader ? 0 : 1; }
    int firstColumn() const { return calendar()->verticalHeaderFormat() == QCalendarWidget::NoVerticalHeader ? 0 : 1; }
    // For example, a model of 7 rows and 8 columns with both headers shown gives 6 day rows and 7
    // day columns.
    int rows() const { return view->model()->rowCount() - firstRow(); }
    int columns() const { return view->model()->columnCount() - firstColumn(); }
    QModelIndex index(int row, int column) const {
        return view->model()->index(firstRow() + row, firstColumn() + column);
    }

    // The model holds only day numbers. The first cell is the 1st of the month
    // shown or a day near the end of the month before, and the days run on.
    QDate date(int row, int column) const {
        // For example, with March 2024 shown and 26 in the first cell, start is February 1 plus 25
        // days, which is February 26. Then row 1, column 2 is 9 days later, March 6. A first cell
        // reading 1 is taken as the 1st of the shown month.
        const QDate first(calendar()->yearShown(), calendar()->monthShown(), 1);
        const int day = index(0, 0).data().toInt();
        const QDate start = day == 1 ? first : first.addMonths(-1).addDays(day - 1);
        return start.addDays(7 * row + column);
    }

    // The weekday is taken from the actual date in that column, so the column order follows
    // whatever first day of the week the calendar uses.
    QString weekday(int column) const { return english.dayName(date(0, column).dayOfWeek(), QLocale::LongFormat); }

    QRect globalRect(const QModelIndex& index) const {
        const QRect r = view->visualRect(index);
        // A null rectangle, for an index with no place on screen, stays null instead of being
        // moved to the viewport's corner.
        return r.isNull() ? r : r.translated(view->viewport()->mapToGlobal(QPoint(0, 0)));
    }
};

class CalendarTable;

// A part of the table with no children and no object of its own.
class TablePart : public QAccessibleInterface {
public:
    // Parts keep a bare pointer to their table; the table deletes every part it created in its
    // destructor.
    explicit TablePart(CalendarTable* table) : m_table(table) {}

    // With no object, a part is known only through its registered id.
    QObject* object() const override { return nullptr; }
    QWindow* window() const override;
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int) const override { return nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* focusChild() const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    void setText(QAccessible::Text, const QString&) override {}

protected:
    CalendarTable* m_table;
};

class WeekdayHeader : public TablePart {
public:
    WeekdayHeader(CalendarTable* table, int column) : TablePart(table), m_column(column) {}

    bool isValid() const override;
    QAccessible::Role role() const override { return QAccessible::ColumnHeader; }
    QString text(QAccessible::Text t) const override;
    QRect rect() const override;
    QAccessible::State state() const override { return {}; }

private:
    int m_column;
};

class DayCell : public TablePart, public QAccessibleTableCellInterface, public QAccessibleActionInterface {
public:
    // Row and column count days only, with the headers left out.
    DayCell(CalendarTable* table, int row, int column) : TablePart(table), m_row(row), m_column(column) {}

    bool isValid() const override;
    QAccessible::Role role() const override { return QAccessible::Cell; }
    QString text(QAccessible::Text t) const override;
    QRect rect() const override;
    QAccessible::State state() const override;
    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TableCellInterface) return static_cast<QAccessibleTableCellInterface*>(this);
        if (type == QAccessible::ActionInterface) return static_cast<QAccessibleActionInterface*>(this);
        return nullptr;
    }

    bool isSelected() const override;
    QList<QAccessibleInterface*> columnHeaderCells() const override;
    QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
    int columnIndex() const override { return m_column; }
    int rowIndex() const override { return m_row; }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface* table() const override;

    QStringList actionNames() const override;
    void doAction(const QString& name) override;
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    QModelIndex index() const;
    // A disabled cell offers no action, and its state reports only that it is disabled.
    bool enabled() const { return index().flags() & Qt::ItemIsEnabled; }

    int m_row, m_column;
};

// The weekday headers (children 0 to 6), then the days row by row.
class CalendarTable : public QAccessibleInterface, public QAccessibleTableInterface {
public:
    // A QPointer, so isValid turns false once the view is destroyed.
    explicit CalendarTable(QTableView* view) : m_view(view) {}
    ~CalendarTable() override {
        // Deletes, through QAccessible, every child that child() created and registered.
        for (const QAccessible::Id id : std::as_const(m_children)) QAccessible::deleteAccessibleInterface(id);
    }

    QTableView* view() const { return m_view; }
    DayGrid grid() const { return {m_view}; }

    bool isValid() const override { return m_view && m_view->model() && calendarOf(m_view); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return m_view ? m_view->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(m_view); }
    // One header row plus the day rows, each as wide as the grid: 7 columns by 6 rows gives 7 × 7
    // = 49 children.
    int childCount() const override { return isValid() ? grid().columns() * (1 + grid().rows()) : 0; }

    QAccessibleInterface* child(int i) const override {
        // Children are created the first time they are asked for and then found by child index in
        // m_children.
        if (i < 0 || i >= childCount()) return nullptr;
        if (const auto it = m_children.constFind(i); it != m_children.constEnd())
            return QAccessible::accessibleInterface(*it);
        const int columns = grid().columns();
        auto* self = const_cast<CalendarTable*>(this);
        // Below columns is a weekday header. Above, i / columns − 1 gives the day row and i %
        // columns the column. With 7 columns, i = 17 is row 1, column 3.
        QAccessibleInterface* part = i < columns ? static_cast<QAccessibleInterface*>(new WeekdayHeader(self, i))
                                                 : new DayCell(self, i / columns - 1, i % columns);
        m_children.insert(i, QAccessible::registerAccessibleInterface(part));
        return part;
    }

    int indexOfChild(const QAccessibleInterface* child) const override {
        // Only children already created are searched, so one never asked for gives -1.
        for (auto it = m_children.constBegin(); it != m_children.constEnd(); ++it)
            if (QAccessible::accessibleInterface(it.value()) == child) return it.key();
        return -1;
    }

    // The child showing the model's index, if it is a weekday or a day.
    QAccessibleInterface* childFor(const QModelIndex& index) const {
        // Takes model coordinates: the week-number column gives null and the header row gives the
        // weekday header.
        if (!isValid() || !index.isValid()) return nullptr;
        const DayGrid g = grid();
        const int column = index.column() - g.firstColumn();
        if (column < 0) return nullptr;
        if (index.row() < g.firstRow()) return child(column);
        return cellAt(index.row() - g.firstRow(), column);
    }

    QAccessibleInterface* childAt(int x, int y) const override {
        if (!isValid()) return nullptr;
        // Screen coordinates are mapped into the viewport before the model index is looked up.
        return childFor(m_view->indexAt(m_view->viewport()->mapFromGlobal(QPoint(x, y))));
    }

    QAccessibleInterface* focusChild() const override {
        // The current day is offered as the focus only while the view itself has focus.
        return isValid() && m_view->hasFocus() ? childFor(m_view->currentIndex()) : nullptr;
    }

    QString text(QAccessible::Text t) const override {
        if (t != QAccessible::Name || !isValid()) return {};
        const QCalendarWidget* calendar = calendarOf(m_view);
        // Named after the month shown, as in "March 2024".
        return english.toString(QDate(calendar->yearShown(), calendar->monthShown(), 1), QStringLiteral("MMMM yyyy"));
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override {
        if (!isValid()) return {};
        QWidget* viewport = m_view->viewport();
        // The table covers the whole viewport, in screen coordinates.
        return QRect(viewport->mapToGlobal(QPoint(0, 0)), viewport->size());
    }
    QAccessible::Role role() const override { return QAccessible::Table; }
    QAccessible::State state() const override {
        QAccessible::State s;
        // Hidden when the view is hidden or gone.
        s.invisible = !isValid() || !m_view->isVisible();
        return s;
    }
    void* interface_cast(QAccessible::InterfaceType type) override {
        return type == QAccessible::TableInterface ? static_cast<QAccessibleTableInterface*>(this) : nullptr;
    }

    QAccessibleInterface* caption() const override { return nullptr; }
    QAccessibleInterface* summary() const override { return nullptr; }
    QAccessibleInterface* cellAt(int row, int column) const override {
        if (!isValid() || row < 0 || row >= grid().rows() || column < 0 || column >= grid().columns()) return nullptr;
        // The inverse of child()'s mapping: row 1, column 3 with 7 columns is child 7 × 2 + 3 =
        // 17.
        return child(grid().columns() * (row + 1) + column);
    }
    int selectedCellCount() const override { return int(selectedCells().size()); }
    QList<QAccessibleInterface*> selectedCells() const override {
        QList<QAccessibleInterface*> cells;
        if (!isValid() || !m_view->selectionModel()) return cells;
        // Selected header-row cells are skipped here, and childFor drops the week-number column.
        for (const QModelIndex& index : m_view->selectionModel()->selectedIndexes())
            if (index.row() >= grid().firstRow())
                if (QAccessibleInterface* cell = childFor(index)) cells << cell;
        return cells;
    }
    QString columnDescription(int column) const override {
        return isValid() && column >= 0 && column < grid().columns() ? grid().weekday(column) : QString();
    }
    QString rowDescription(int) const override { return {}; }
    // Whole rows and columns are never selectable, so these report none and refuse every change.
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override { return 0; }
    int columnCount() const override { return isValid() ? grid().columns() : 0; }
    int rowCount() const override { return isValid() ? grid().rows() : 0; }
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override { return {}; }
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int) const override { return false; }
    bool selectRow(int) override { return false; }
    bool selectColumn(int) override { return false; }
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    // Cells read the model whenever they are asked, so nothing is kept to update.
    void modelChange(QAccessibleTableModelChangeEvent*) override {}

private:
    QPointer<QTableView> m_view;
    mutable QHash<int, QAccessible::Id> m_children;
};

QWindow* TablePart::window() const { return m_table->window(); }
QAccessibleInterface* TablePart::parent() const { return m_table; }

// Valid while its column still lies inside the grid.
bool WeekdayHeader::isValid() const { return m_table->isValid() && m_column < m_table->grid().columns(); }

QString WeekdayHeader::text(QAccessible::Text t) const {
    return t == QAccessible::Name && isValid() ? m_table->grid().weekday(m_column) : QString();
}

QRect WeekdayHeader::rect() const {
    // With the header row hidden there is nothing to point at, so the rectangle is empty.
    // Otherwise the header is model row 0.
    if (!isValid() || m_table->grid().firstRow() == 0) return {};
    return m_table->grid().globalRect(m_table->view()->model()->index(0, m_table->grid().firstColumn() + m_column));
}

bool DayCell::isValid() const {
    return m_table->isValid() && m_row < m_table->grid().rows() && m_column < m_table->grid().columns();
}

QModelIndex DayCell::index() const { return m_table->grid().index(m_row, m_column); }

QString DayCell::text(QAccessible::Text t) const {
    if (t != QAccessible::Name || !isValid()) return {};
    // For example, "Wednesday 6 March 2024".
    return english.toString(m_table->grid().date(m_row, m_column), QStringLiteral("dddd d MMMM yyyy"));
}

QRect DayCell::rect() const { return isValid() ? m_table->grid().globalRect(index()) : QRect(); }

QAccessible::State DayCell::state() const {
    QAccessible::State s;
    if (!isValid()) return s;
    // A disabled day returns early, so it is never marked focusable or selectable.
    if (!enabled()) {
        s.disabled = true;
        return s;
    }
    const QTableView* view = m_table->view();
    s.focusable = true;
    s.selectable = true;
    s.selected = isSelected();
    // Focused only when the view has focus and its current index is this cell.
    s.focused = view->hasFocus() && view->currentIndex() == index();
    return s;
}

bool DayCell::isSelected() const {
    const QItemSelectionModel* selection = m_table->view()->selectionModel();
    return isValid() && selection && selection->isSelected(index());
}

QList<QAccessibleInterface*> DayCell::columnHeaderCells() const {
    // The weekday header is the table child with the same column number.
    QAccessibleInterface* header = m_table->child(m_column);
    return header ? QList<QAccessibleInterface*>{header} : QList<QAccessibleInterface*>{};
}

QAccessibleInterface* DayCell::table() const { return m_table; }

// Press is offered only for a valid, enabled day.
QStringList DayCell::actionNames() const { return isValid() && enabled() ? QStringList{pressAction()} : QStringList{}; }

void DayCell::doAction(const QString& name) {
    if (name != pressAction() || !isValid() || !enabled()) return;
    QTableView* view = m_table->view();
    // As a click does: the day is chosen (its month shown), then clicked() tells the dialog.
    pressLater(view,
               [calendar = QPointer<QCalendarWidget>(calendarOf(view)), date = m_table->grid().date(m_row, m_column)] {
                   if (!calendar) return;
                   calendar->setSelectedDate(date);
                   emit calendar->clicked(date);
               });
}

// The day view itself ("Days"): its one child is the table. Qt's view numbers
// its cells as its own table does, a hidden header row and column counted,
// when it tells of its current and selected day; those numbers (never 0)
// are answered with the day cells.
class DayView : public QAccessibleWidget {
public:
    // Qt's numbers for cells are answered through child(), though childCount reports only the
    // table.
    explicit DayView(QTableView* view) : QAccessibleWidget(view, QAccessible::Grouping) {}
    ~DayView() override {
        // Deleting the table's registration also deletes every cell the table created.
        if (m_table) QAccessible::deleteAccessibleInterface(m_table);
    }

    int childCount() const override { return 1; }
    QAccessibleInterface* child(int i) const override {
        if (i == 0) return table();
        const QTableView* view = static_cast<QTableView*>(widget());
        if (!view->model() || i < 0) return nullptr;
        // Qt's numbers use one more than the model's width. For example, with 8 model columns the
        // stride is 9; i = 20 gives model row 20 / 9 − 1 = 1 and column 20 % 9 − 1 = 1, which
        // childFor turns into day 0, 0 when both headers are shown.
        const int stride = view->model()->columnCount() + 1;
        const int row = i / stride - 1;
        const int column = i % stride - 1;
        if (row < 0 || column < 0 || row >= view->model()->rowCount()) return nullptr;
        return table()->childFor(view->model()->index(row, column));
    }
    int indexOfChild(const QAccessibleInterface* child) const override { return child == table() ? 0 : -1; }
    QAccessibleInterface* childAt(int x, int y) const override {
        return table()->rect().contains(x, y) ? table() : nullptr;
    }
    QAccessibleInterface* focusChild() const override { return table()->focusChild(); }

private:
    CalendarTable* table() const {
        // The table is looked up by id on each call; when m_table holds no live registration, a
        // new table is created and registered.
        if (auto* existing = static_cast<CalendarTable*>(QAccessible::accessibleInterface(m_table))) return existing;
        auto* table = new CalendarTable(static_cast<QTableView*>(widget()));
        m_table = QAccessible::registerAccessibleInterface(table);
        return table;
    }

    mutable QAccessible::Id m_table = 0;
};

QAccessibleInterface* calendarInterface(const QString& className, QObject* object) {
    // Both Qt's internal class name and its object name must match, and the view's parent must be
    // a calendar.
    if (className != QLatin1String("QCalendarView") ||
        object->objectName() != QLatin1String("qt_calendar_calendarview"))
        return nullptr;
    auto* view = qobject_cast<QTableView*>(object);
    return view && calendarOf(view) ? new DayView(view) : nullptr;
}

}  // namespace

void installCalendarAccessibility() {
    // The same once-only guard as installAssistiveControls.
    static const bool installed = (QAccessible::installFactory(calendarInterface), true);
    Q_UNUSED(installed);
}
