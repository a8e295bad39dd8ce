#pragma once
// The first screen: counts of staff, clients and locations and five cards of
// what needs attention, each entry opening the screen that deals with it.
// Reloads with "Refresh" or F5; only the newest load shows.
#include "ui/screens/dashboard/dashboard_entries.h"

#include <QWidget>

class DashboardCard;
class ErrorRetry;
class QLabel;
class QScrollArea;
class QStackedWidget;
class QToolButton;

class DashboardScreen : public QWidget {
    Q_OBJECT
public:
    explicit DashboardScreen(const ScreenContext& context, QWidget* parent = nullptr);

    // Reads the base data again, then the unfilled shifts.
    void reload();

    bool isLoading() const;
    QToolButton* refreshButton() const { return m_refresh; }
    ErrorRetry* error() const { return m_error; }
    // The page showing: the loading indicator, the error or the dashboard.
    QWidget* currentPage() const;
    QWidget* dashboardPage() const;
    QLabel* countLabel(int tile) const { return m_counts.at(tile); }
    const QList<DashboardCard*>& cards() const { return m_cards; }

private:
    QWidget* buildPage();
    void loadUnfilledShifts();
    void showBase();
    void openEntry(const DashboardEntry& entry);

    DataService& m_data;
    NavigateHandler m_navigate;
    QDate m_today;
    DashboardBase m_base;
    int m_baseLoad = 0;
    int m_unfilledLoad = 0;

    QToolButton* m_refresh = nullptr;
    QStackedWidget* m_stack = nullptr;
    QWidget* m_loading = nullptr;
    ErrorRetry* m_error = nullptr;
    QWidget* m_page = nullptr;
    QScrollArea* m_scroll = nullptr;
    QList<QLabel*> m_counts;
    QList<DashboardCard*> m_cards;
};
