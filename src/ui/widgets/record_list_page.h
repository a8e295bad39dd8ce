#pragma once
// The page of a record screen: the title bar (the chosen card's actions as
// named buttons, the help button, an optional "Filter"), the search field
// with the list's order beside it, the active filters as chips, the card
// list in its loading / error / empty / list area, and the floating "add"
// button. The empty state leads on (add, import); when only the search or
// filters hide every row it says so and offers "Clear filters". The screen
// owns the model and proxy, keeps its filters and answers the page's signals.
#include "ui/widgets/app_help.h"
#include "ui/widgets/card_list_view.h"
#include "ui/widgets/filter_chips.h"

#include <QWidget>

class AppBar;
class EmptyState;
class QLineEdit;
class QToolButton;
class RecordFilterProxy;
class RecordListArea;
class RecordListModelBase;
class DensityChoice;
class SortChoice;

struct RecordListPageSpec {
    QString title;
    HelpTopic help;
    bool withFilter = false;
    QString listName;  // the list's accessible name
    QList<CardAction> cardActions;
    QList<CardAction> menuActions;
    QString activateAction;  // what a click on a card's body (or Enter) does
    QString emptyIcon;
    QString emptyTitle;
    QString emptyMessage;
    QString filteredTitle;  // no row passes the search and filters
    QString addLabel;       // the floating button and the empty state's first; none when empty
    bool offerImport = false;  // the empty state's "Import from a workbook"
    QString sortKey;           // the preference keeping the list's order; no order choice when empty
    QString sortName;          // the order choice's accessible name ("Sort staff by")
    QString densityKey;        // the preference keeping cards or one line a record; no choice when empty
    QString densityName;       // the density choice's accessible name ("Show staff as")
};

class RecordListPage : public QWidget {
    Q_OBJECT
public:
    RecordListPage(RecordListModelBase* model, RecordFilterProxy* proxy, const RecordListPageSpec& spec,
                   QWidget* parent = nullptr);

    AppBar* bar() const { return m_bar; }
    QLineEdit* searchField() const { return m_search; }
    CardListView* view() const { return m_view; }
    RecordListArea* area() const { return m_area; }
    SortChoice* sortChoice() const { return m_sort; }
    DensityChoice* densityChoice() const { return m_density; }
    FilterChips* filterChips() const { return m_chips; }
    EmptyState* emptyState() const { return m_empty; }
    EmptyState* filteredEmptyState() const { return m_filteredEmpty; }
    // The screen's filters as chips, after every change of them.
    void setActiveFilters(QList<ActiveFilter> filters);
    // Empties the search and asks the screen to drop its filters.
    void clearFilters();
    // The source row of the chosen card, or -1.
    int currentSourceRow() const;

signals:
    void actionTriggered(const QString& action, int sourceRow);
    void addRequested();
    void filterRequested();
    void importRequested();
    void clearFiltersRequested();

private:
    RecordFilterProxy* m_proxy;
    AppBar* m_bar;
    QLineEdit* m_search;
    CardListView* m_view;
    RecordListArea* m_area;
    SortChoice* m_sort = nullptr;
    DensityChoice* m_density = nullptr;
    FilterChips* m_chips;
    EmptyState* m_empty;
    EmptyState* m_filteredEmpty;
};
