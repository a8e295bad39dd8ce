#pragma once
// The rota screen's left column: four tabs ("Staff", "Shifts", "Train",
// "Priorities") over their content. Each tab is reached by Tab and shows its
// panel when clicked, pressed with Space or toggled by a screen reader. It
// shows what the screen hands it and reports what the manager asks for; it
// reads no store.
#include "models/models.h"

#include <QDate>
#include <QHash>
#include <QWidget>

class QListView;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;
class StaffCardView;

class RotaSidebar : public QWidget {
    Q_OBJECT
public:
    enum Tab { StaffTab, ShiftsTab, TrainingTab, PrioritiesTab };

    // today decides which staff are no longer active.
    explicit RotaSidebar(const QDate& today = QDate::currentDate(), QWidget* parent = nullptr);

    void setStaff(const QList<EmployeeModel>& staff, const QHash<QString, double>& hours);
    // The working rota changed: the hours bars follow.
    void setHours(const QHash<QString, double>& hours);
    void setPatterns(const QList<ShiftPattern>& patterns);
    void setTrainings(const QList<TrainingModel>& trainings);

    int currentTab() const;
    void setCurrentTab(int tab);

    StaffCardView* staffList() const { return m_staff; }
    QListView* trainingList() const { return m_trainings; }

signals:
    void manageStaffRequested();
    void availabilityRequested(const QString& staffId);
    void addShiftRequested();
    void editShiftRequested(const QString& patternId);
    void deleteShiftRequested(const QString& patternId);
    void trainingPageRequested();
    void prioritySettingsRequested();

private:
    QWidget* buildStaffPage();
    QWidget* buildShiftsPage();
    QWidget* buildTrainingPage();
    QWidget* buildPrioritiesPage();

    QList<QToolButton*> m_tabs;
    QStackedWidget* m_pages;
    StaffCardView* m_staff = nullptr;
    QVBoxLayout* m_shiftCards = nullptr;
    QListView* m_trainings = nullptr;
};
