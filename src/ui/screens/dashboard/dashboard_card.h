#pragma once
// One card of the dashboard: an icon and bold title over its entries, or its
// empty text when there are none. The unfilled-shifts card can also show that
// it is loading or that its load failed.
#include "ui/screens/dashboard/dashboard_entries.h"
#include "ui/widgets/card.h"

class DashboardEntryModel;
class ErrorRetry;
class QLabel;
class QListView;
class QStackedWidget;

class DashboardCard : public Card {
    Q_OBJECT
public:
    static constexpr int visibleRows = 6;

    DashboardCard(const QString& iconName, const QString& title, const QString& emptyText, QWidget* parent = nullptr);

    void setEntries(QList<DashboardEntry> entries);
    void showLoading();
    void showError(const QString& message);

    QString title() const;
    bool isLoading() const;
    QListView* list() const { return m_list; }
    DashboardEntryModel* model() const { return m_model; }
    QLabel* emptyLabel() const { return m_empty; }
    ErrorRetry* error() const { return m_error; }
    // The page showing: the list, the empty text, the indicator or the error.
    QWidget* currentPage() const;

signals:
    void entryActivated(const DashboardEntry& entry);
    void retryRequested();

private:
    QLabel* m_title;
    QStackedWidget* m_pages;
    QListView* m_list;
    DashboardEntryModel* m_model;
    QLabel* m_empty;
    QWidget* m_loading;
    ErrorRetry* m_error;
};
