#pragma once
// When one staff member can work, a month at a time: a row per date, a
// column per shift pattern, each cell available or not. Edits stay on the
// page until saved; leaving the month or the page with unsaved edits asks
// first. The record is read afresh when the page opens, so months saved
// elsewhere are never overwritten with an old copy.
#include "models/models.h"
#include "ui/layout/leave_guard.h"

#include <QDate>
#include <QFuture>
#include <QWidget>

class AppBar;
class AvailabilityGridModel;
class Chip;
class DataService;
class QLabel;
class QStackedWidget;
class QTableView;
class QToolButton;

class AvailabilityGridScreen : public QWidget, public LeaveGuard {
    Q_OBJECT
public:
    AvailabilityGridScreen(DataService& data, EmployeeModel employee, QWidget* parent = nullptr);

    bool confirmLeave() override;

    QDate selectedMonth() const { return m_selectedMonth; }
    bool hasChanges() const { return m_hasChanges; }
    bool isLoading() const { return m_isLoading; }
    const AvailabilityMap& knownAvailability() const { return m_knownAvailability; }
    AvailabilityGridModel* model() const { return m_model; }
    QTableView* grid() const { return m_grid; }
    QToolButton* saveButton() const { return m_save; }
    QToolButton* previousButton() const { return m_previous; }
    QToolButton* nextButton() const { return m_next; }
    Chip* syncChip() const { return m_sync; }
    QString errorText() const;

    // Moves to the month of `day`; with unsaved edits, only when the manager discards them.
    bool showMonth(const QDate& day);
    void save();
    void syncForward();

signals:
    // The first load finished, or failed.
    void loaded();

protected:
    void changeEvent(QEvent* event) override;

private:
    // The month bar and the sync chip follow the light or dark look.
    void applyThemeColours();
    void initialLoad();
    void loadAvailability();
    void buildGrid();
    void buildColumnHeads();
    void setLoading(bool loading);
    void setChanged(bool changed);
    bool askDiscard();
    // Writes the months; gives false when the staff member no longer exists.
    QFuture<bool> storeMonths(const AvailabilityMap& months);

    DataService& m_data;
    EmployeeModel m_employee;
    QList<ShiftPattern> m_patterns;
    QDate m_selectedMonth;
    AvailabilityMap m_knownAvailability;
    bool m_isLoading = true;
    bool m_hasChanges = false;

    AppBar* m_bar;
    QStackedWidget* m_pages;
    QLabel* m_error;
    QWidget* m_gridPage;
    QLabel* m_monthLabel;
    QWidget* m_columnHeads;
    AvailabilityGridModel* m_model;
    QTableView* m_grid;
    QToolButton* m_save;
    QToolButton* m_previous;
    QToolButton* m_next;
    Chip* m_sync;
    QWidget* m_monthBar = nullptr;
};
