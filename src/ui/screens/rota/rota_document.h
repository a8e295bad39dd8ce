#pragma once
// The rota screen's document: the working rota of the shown days, the mode
// (live or draft), the records it is judged against, its undo history and
// the engine's findings about it. No widgets: the grid model, the side
// panels and the screen are views of it, and tests drive it directly.
//
// Every change of the working rota is a command on the undo stack (at most
// 50 steps); "unsaved" is the stack's clean state. After every change the
// verdict of each occupied slot, the conflict list and every staff member's
// hours are computed again with the engine's batch calls, so nothing is ever
// judged while painting.
//
// Loads: only the newest load applies its result. A failed load keeps what
// the document held, reports its error (loadFailed) and keeps every edit
// (assign, remove, auto-fill, undo, redo) and every write (save, publish,
// copy last week, auto-fill) refused until a load of the shown days
// succeeds, so the assignments of other days can never be edited or saved
// as if they were the shown ones.
#include "models/date_range.h"
#include "models/models.h"
#include "services/engine/assignment_map.h"
#include "services/engine/auto_scheduler.h"
#include "services/engine/rota_rules_engine.h"
#include "services/engine/schedule_coverage.h"
#include "services/engine/scheduling_rules.h"
#include "services/store/local_store.h"
#include "ui/screens/rota/auto_fill_mode.h"
#include "ui/widgets/message_bar.h"

#include <QDate>
#include <QFuture>
#include <QFutureWatcher>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <atomic>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class DataService;
class QUndoStack;

class RotaDocument : public QObject {
    Q_OBJECT
public:
    static constexpr int undoLimit = 50;

    // today fixes the current week and today's column (tests give their own).
    explicit RotaDocument(DataService& data, const QDate& today = QDate::currentDate(), QObject* parent = nullptr);
    ~RotaDocument() override;

    DataService& data() const { return m_data; }
    QDate today() const { return m_today; }
    static QDate mondayOf(const QDate& day);

    // The shown days: the custom range when one is set, else the week from weekStart.
    QDate weekStart() const { return m_weekStart; }
    const std::optional<DateRange>& customRange() const { return m_customRange; }
    const QList<QDate>& visibleDates() const { return m_visibleDates; }
    bool isDraft() const { return m_isDraft; }

    bool isLoading() const { return m_loading; }
    // A load of the shown days in this mode has succeeded since they were
    // chosen: the working rota belongs to them and may be written back.
    bool isReady() const;
    // Edits of the working rota: ready, and the newest load did not fail.
    bool canEdit() const { return isReady() && m_loadError.isEmpty(); }
    // Save, publish, copy last week and auto-fill: editable and not loading.
    bool canWrite() const { return canEdit() && !m_loading; }
    // The failure of the newest load; empty after a successful one.
    const QString& loadError() const { return m_loadError; }
    // The working rota differs from what was last loaded or stored.
    bool isModified() const;
    bool canUndo() const;
    bool canRedo() const;
    QUndoStack* undoStack() const { return m_undo; }

    // The records of the last successful load.
    const QList<EmployeeModel>& employees() const { return m_employees; }
    const QList<ServiceUserModel>& clients() const { return m_clients; }
    const QList<ShiftPattern>& patterns() const { return m_patterns; }
    const QList<TrainingModel>& trainings() const { return m_trainings; }
    const QList<PriorityConfig>& priorityConfigs() const { return m_priorityConfigs; }
    const QList<ComplianceRecordModel>& complianceRecords() const { return m_complianceRecords; }
    const QList<TeamLeaderAssignment>& teamLeaders() const { return m_teamLeaders; }
    const EmployeeModel* employee(const QString& staffId) const;
    const ServiceUserModel* client(const QString& clientId) const;
    // The client named by the slot's first part; nullptr when there is none.
    const ServiceUserModel* clientOfSlot(const QString& slotId) const;
    ValidationInputs validationInputs() const;

    // The working rota and what the engine says about it.
    const AssignmentMap& assignments() const { return m_assignments; }
    const EmployeeModel* occupant(const QString& slotId) const { return m_assignments.staffAt(slotId); }
    // The occupant's verdict; the clean verdict for an empty slot.
    ValidationResult verdict(const QString& slotId) const;
    const QList<SchedulerWarning>& conflicts() const { return m_conflicts; }
    // Hours held in the working rota; 0 for someone holding nothing.
    double hours(const QString& staffId) const { return m_hours.value(staffId, 0.0); }
    const QHash<QString, double>& allHours() const { return m_hours; }
    // Shown in the slot's tooltip while it is occupied.
    QString autoFillReason(const QString& slotId) const { return m_autoFillReasons.value(slotId); }
    const QHash<QString, QString>& autoFillReasons() const { return m_autoFillReasons; }
    const ScheduleCoverage& autoFillCoverage() const { return m_autoFillCoverage; }
    const QString& highlightedSlotId() const { return m_highlightedSlotId; }
    void setHighlightedSlot(const QString& slotId);

    // A fresh verdict on placing the staff member in the slot (the drag's
    // accept test). A staff member nobody has is refused.
    ValidationResult verdictForPlacing(const QString& staffId, const QString& slotId) const;
    // Every staff member for the slot: not blocked before blocked, then by
    // score, highest first (equal scores keep staff order).
    QList<CandidateRow> candidatesForSlot(const QString& slotId) const;

    // Loading. load() reads everything and replaces the working rota (the
    // history is emptied); reloadRecords() is the return from a page: records
    // are read again, and an unsaved working rota is kept, its staff found
    // again by identifier.
    void load();
    void reloadRecords();
    // The last load again (after it failed).
    void retryLoad();
    // Moves and choices of the shown days and the mode; each reloads. Ignored
    // while loading. The caller asks about unsaved changes first.
    void shiftWeek(int days);
    void jumpToToday();
    void setCustomRange(const DateRange& range);
    void setDraft(bool isDraft);

    // Edits, each one undo step; ignored unless canEdit(). assign and
    // removeOccupant do nothing for an unknown staff member or an empty slot.
    void assign(const QString& slotId, const QString& staffId);
    void removeOccupant(const QString& slotId);
    // The accepted proposals of an auto-fill as one step; their reasons are kept.
    void applyAutoFill(const AssignmentMap& accepted, const std::vector<std::pair<QString, QString>>& reasons);
    void undo();
    void redo();

    // Operations with the store. Each sets the loading state while it runs and
    // reports through message(); each is ignored unless canWrite().
    void save();
    void publish();  // draft mode only; the caller has asked first
    void copyLastWeek();
    // Reads fresh trainings, rule settings and team leaders and runs the
    // scheduler over the shown days off the UI thread; autoFillProgress
    // follows it and autoFillReady gives the result, with what it leaves the
    // clients in autoFillCoverage().
    void runAutoFill(AutoFillMode mode = AutoFillMode::fillInOrder);
    // Stops the running auto-fill: no result, the working rota stays as it is.
    void cancelAutoFill();
    // Shift patterns: stored, then everything reloads. savePattern keeps the
    // pattern's identifier (the caller makes one for a new pattern).
    void savePattern(const ShiftPattern& pattern);
    void deletePattern(const QString& patternId);

signals:
    void loadingChanged(bool loading);
    // Anything the app bar's enabled rules read: ready, loading, mode, history.
    void stateChanged();
    void rangeChanged();
    void modeChanged(bool isDraft);
    // Records replaced (after a successful load): rows and columns may differ.
    void recordsChanged();
    // The working rota changed; verdicts, conflicts and hours are already new.
    void assignmentsChanged();
    void highlightChanged(const QString& slotId);
    void loadFailed(const QString& error);
    // A save or publish was refused: another program wrote the shown days
    // since they were loaded. text is the sentence to show.
    void changedElsewhere(const QString& text);
    void message(const QString& text, MessageKind kind, int durationMs);
    void autoFillReady(const ScheduleResult& result);
    // Steps of the running auto-fill done, and the steps known so far.
    void autoFillProgress(int done, int total);

private:
    friend class SetSlotCommand;

    enum class LoadKind { everything, recordsOnly };
    struct LoadedKey {
        QDate first, last;
        bool isDraft = false;
        bool valid = false;
    };

    void startLoad(LoadKind kind);
    void setLoading(bool loading);
    void setVisibleDays();
    void switchModeWithoutReload(bool isDraft);
    void rebuildStaffIndex();
    // After every change of the working rota: the engine's findings afresh.
    void refreshJudgement(bool announce = true);
    void notify(const QString& text, MessageKind kind, int durationMs = MessageBar::defaultDurationMs);
    void finishCopy(const QString& error, const AssignmentMap& source);
    DocList& daysAsRead(bool isDraft);
    // The days a save wrote, or none after reporting its failure.
    std::optional<DocList> writtenOrReport(QFuture<DocList>& done);

    // Used by the undo commands: the slot's occupant by identifier (none
    // removes the entry), and the entry put back at its former place.
    void writeSlot(const QString& slotId, const std::optional<QString>& staffId);
    void restoreSlot(const QString& slotId, const std::optional<QString>& staffId, qsizetype position);
    qsizetype positionOf(const QString& slotId) const;

    DataService& m_data;
    QDate m_today;
    QDate m_weekStart;
    std::optional<DateRange> m_customRange;
    QList<QDate> m_visibleDates;
    bool m_isDraft = false;
    bool m_loading = false;
    int m_generation = 0;
    LoadedKey m_loaded;
    LoadKind m_lastLoad = LoadKind::everything;
    QString m_loadError;

    QList<EmployeeModel> m_employees;
    QList<ServiceUserModel> m_clients;
    QList<ShiftPattern> m_patterns;
    QList<TrainingModel> m_trainings;
    QList<PriorityConfig> m_priorityConfigs;
    QList<ComplianceRecordModel> m_complianceRecords;
    QList<TeamLeaderAssignment> m_teamLeaders;
    QHash<QString, qsizetype> m_staffIndex;
    QHash<QString, qsizetype> m_clientIndex;

    AssignmentMap m_assignments;
    // The shown days' documents in each copy as loaded, then as saved.
    DocList m_draftDays;
    DocList m_liveDays;
    QHash<QString, ValidationResult> m_verdicts;
    QList<SchedulerWarning> m_conflicts;
    QHash<QString, double> m_hours;
    QHash<QString, QString> m_autoFillReasons;
    ScheduleCoverage m_autoFillCoverage;  // of the latest result
    QString m_highlightedSlotId;
    QUndoStack* m_undo;
    QFutureWatcher<std::optional<ScheduleResult>>* m_autoFillRun;
    std::shared_ptr<std::atomic<bool>> m_autoFillStop;  // of the latest run
};
