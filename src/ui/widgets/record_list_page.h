#pragma once
// The page of a record screen: the title bar (the chosen card's actions as
// named buttons, the help button, an optional "Filter"), the search field,
// the card list in its loading / error / empty / list area, and the
// floating "add" button. The screen owns the model and proxy and answers
// the page's signals.
#include "ui/widgets/app_help.h"
#include "ui/widgets/card_list_view.h"

#include <QWidget>

class AppBar;
class QLineEdit;
class QToolButton;
class RecordFilterProxy;
class RecordListArea;
class RecordListModelBase;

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
    QString addLabel;  // the floating button; none when empty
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
    // The source row of the chosen card, or -1.
    int currentSourceRow() const;

signals:
    void actionTriggered(const QString& action, int sourceRow);
    void addRequested();
    void filterRequested();

private:
    RecordFilterProxy* m_proxy;
    AppBar* m_bar;
    QLineEdit* m_search;
    CardListView* m_view;
    RecordListArea* m_area;
};
