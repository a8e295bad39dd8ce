/*
 * Holds the rota screen's state: staff, clients, patterns and other records for the shown days,
 * the working assignment map, and the verdicts, conflicts and weekly hours derived from it. Loads
 * go through startLoad, where a generation counter lets only the newest reply take effect. Edits
 * are pushed on an undo stack as SetSlotCommand objects, alone or under a GroupCommand, and every
 * change of the stack's index recomputes the judgement and emits stateChanged. Store operations
 * (save, publish, copy last week, auto-fill, pattern edits) raise the loading flag and lower it in
 * their continuation; auto-fill runs the scheduler on a worker thread with a shared stop flag and
 * hands its result out through autoFillReady.
 */
#include "ui/screens/rota/rota_document.h"

#include "models/app_error.h"
#include "models/changed_elsewhere_error.h"
#include "services/data/data_service.h"
#include "services/data/guarded_saves.h"
#include "services/data/rota_data_loader.h"
#include "services/engine/rota_slots.h"
#include "ui/screens/rota/rota_undo_commands.h"

#include <QUndoStack>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>
#include <memory>
#include <type_traits>

namespace {

// The failure a finished future carries, or an empty text.
template <class T>
QString failureOf(QFuture<T>& future) {
    // Reading the result, or waiting on a void future, rethrows any exception the future stored;
    // errorMessage turns it into text.
    try {
        if constexpr (std::is_void_v<T>) {
            future.waitForFinished();
        } else {
            (void)future.result();
        }
    } catch (...) {
        return errorMessage(std::current_exception());
    }
    return {};
}

// A step of many slots: undone and redone as one.
class GroupCommand : public QUndoCommand {
public:
    // It has no undo or redo of its own: QUndoCommand's defaults run its child commands, in order
    // on redo and in reverse on undo.
    explicit GroupCommand(const QString& text) { setText(text); }
};

}  // namespace

RotaDocument::RotaDocument(DataService& data, const QDate& today, QObject* parent)
    : QObject(parent),
      m_data(data),
      m_today(today),
      m_weekStart(mondayOf(today)),
      m_undo(new QUndoStack(this)),
      m_autoFillRun(new QFutureWatcher<std::optional<ScheduleResult>>(this)) {
    // The limit can only be set while the stack is empty.
    m_undo->setUndoLimit(undoLimit);
    // The shown dates exist from construction, so startLoad always has a first and last day.
    setVisibleDays();
    // Fires after every push, undo and redo, so verdicts, conflicts and hours always describe the
    // current assignments.
    connect(m_undo, &QUndoStack::indexChanged, this, [this] {
        refreshJudgement();
        emit stateChanged();
    });
    connect(m_undo, &QUndoStack::cleanChanged, this, &RotaDocument::stateChanged);
    // Both range and value changes report the pair, so the screen never sees a value against a
    // stale maximum.
    const auto progress = [this] { emit autoFillProgress(m_autoFillRun->progressValue(), m_autoFillRun->progressMaximum()); };
    connect(m_autoFillRun, &QFutureWatcherBase::progressValueChanged, this, progress);
    connect(m_autoFillRun, &QFutureWatcherBase::progressRangeChanged, this, progress);
}

RotaDocument::~RotaDocument() {
    cancelAutoFill();  // a run nobody waits for stops rather than filling a large service for minutes
    // Commands refer to the document; they go first.
    m_undo->blockSignals(true);
    // Signals are blocked so deleting the commands does not reach the indexChanged handler, which
    // would recompute judgement on a document being destroyed.
    m_undo->clear();
}

// dayOfWeek runs 1 (Monday) to 7 (Sunday): a Thursday gives addDays(-3), a Monday addDays(0).
QDate RotaDocument::mondayOf(const QDate& day) { return day.addDays(1 - day.dayOfWeek()); }

bool RotaDocument::isReady() const {
    // True only when the data held was loaded for exactly the shown first and last day and the
    // current mode.
    return m_loaded.valid && !m_visibleDates.isEmpty() && m_loaded.first == m_visibleDates.first() &&
           m_loaded.last == m_visibleDates.last() && m_loaded.isDraft == m_isDraft;
}

bool RotaDocument::isModified() const { return !m_undo->isClean(); }
// After a failed load the history belongs to a rota that is not shown.
bool RotaDocument::canUndo() const { return m_loadError.isEmpty() && m_undo->canUndo(); }
bool RotaDocument::canRedo() const { return m_loadError.isEmpty() && m_undo->canRedo(); }

const EmployeeModel* RotaDocument::employee(const QString& staffId) const {
    const auto it = m_staffIndex.constFind(staffId);
    // The pointer is into m_employees, so it goes stale when a load replaces that list.
    return it == m_staffIndex.constEnd() ? nullptr : &m_employees[*it];
}

const ServiceUserModel* RotaDocument::client(const QString& clientId) const {
    const auto it = m_clientIndex.constFind(clientId);
    return it == m_clientIndex.constEnd() ? nullptr : &m_clients[*it];
}

const ServiceUserModel* RotaDocument::clientOfSlot(const QString& slotId) const {
    return client(rota::splitSlot(slotId, {}).clientId);
}

ValidationInputs RotaDocument::validationInputs() const {
    return ValidationInputs{.allTraining = m_trainings,
                            .complianceRecords = m_complianceRecords,
                            .priorityConfigs = m_priorityConfigs,
                            .teamLeaders = m_teamLeaders};
}

ValidationResult RotaDocument::verdict(const QString& slotId) const {
    // Slots with no verdict, such as empty ones, count as clean.
    return m_verdicts.value(slotId, ValidationResult::clean());
}

void RotaDocument::setHighlightedSlot(const QString& slotId) {
    if (m_highlightedSlotId == slotId) return;
    m_highlightedSlotId = slotId;
    emit highlightChanged(slotId);
}

ValidationResult RotaDocument::verdictForPlacing(const QString& staffId, const QString& slotId) const {
    const EmployeeModel* staff = employee(staffId);
    // A staff id with no record is blocked outright rather than passed to the engine.
    if (!staff) return {false, QStringLiteral("Unknown staff member"), ValidationSeverity::block};
    return RotaRulesEngine::validateAssignment(*staff, m_assignments, m_patterns, clientOfSlot(slotId), slotId,
                                               m_weekStart, validationInputs());
}

QList<CandidateRow> RotaDocument::candidatesForSlot(const QString& slotId) const {
    QList<CandidateRow> rows = RotaRulesEngine::candidatesForSlot(
        slotId, clientOfSlot(slotId), m_employees, m_assignments, m_patterns, m_weekStart, validationInputs());
    // Blocked candidates go after all others; within each group higher totals come first, and the
    // stable sort keeps the engine's order for equal totals. Example: scores allowed 5, blocked 9,
    // allowed 7 become 7, 5, then the blocked 9.
    std::stable_sort(rows.begin(), rows.end(), [](const CandidateRow& a, const CandidateRow& b) {
        const bool aBlocked = a.verdict.severity == ValidationSeverity::block;
        const bool bBlocked = b.verdict.severity == ValidationSeverity::block;
        if (aBlocked != bBlocked) return bBlocked;
        return a.score.total > b.score.total;
    });
    return rows;
}

// ---- Loading --------------------------------------------------------------

void RotaDocument::setVisibleDays() { m_visibleDates = RotaRulesEngine::getVisibleDates(m_customRange, m_weekStart); }

void RotaDocument::setLoading(bool loading) {
    // Signals go out only on a real change.
    if (m_loading == loading) return;
    m_loading = loading;
    emit loadingChanged(loading);
    emit stateChanged();
}

void RotaDocument::load() { startLoad(LoadKind::everything); }

// With unsaved edits a full load would replace the working rota and clear its history, so only the
// records are refreshed.
void RotaDocument::reloadRecords() { startLoad(isModified() ? LoadKind::recordsOnly : LoadKind::everything); }

void RotaDocument::retryLoad() {
    // A records-only retry is repeated only while there is still something unsaved to protect.
    startLoad(m_lastLoad == LoadKind::recordsOnly && isModified() ? LoadKind::recordsOnly : LoadKind::everything);
}

void RotaDocument::startLoad(LoadKind kind) {
    m_lastLoad = kind;
    // Each start takes a new generation; replies from older ones are dropped below.
    const int generation = ++m_generation;
    setLoading(true);
    if (m_visibleDates.isEmpty()) setVisibleDays();
    // The requested range and mode are captured so the reply is recorded against what was asked
    // for.
    const QDate first = m_visibleDates.first();
    const QDate last = m_visibleDates.last();
    const bool isDraft = m_isDraft;
    RotaDataLoader::load(m_data, first, last, isDraft)
        .then(this, [this, generation, kind, first, last, isDraft](const Result<RotaData>& result) {
            // A newer load owns the state now, its loading flag included.
            if (generation != m_generation) return;
            if (!result.ok()) {
                m_loadError = result.error();
                // A records reload keeps a working rota of the shown days.
                if (kind == LoadKind::everything) m_loaded.valid = false;
                setLoading(false);
                emit loadFailed(m_loadError);
                return;
            }
            const RotaData& d = result.value();
            m_employees = d.staff;
            m_clients = d.clients;
            m_patterns = d.patterns;
            m_trainings = d.trainings;
            m_priorityConfigs = d.priorityConfigs;
            m_complianceRecords = d.complianceRecords;
            m_teamLeaders = d.teamLeaders;
            // The indexes must be rebuilt before the kept assignments below are matched to staff
            // through employee().
            rebuildStaffIndex();
            m_loadError.clear();
            if (kind == LoadKind::everything) {
                m_assignments = d.assignments;
                m_draftDays = d.draftDays;
                m_liveDays = d.liveDays;
                // Records which range and mode the data belongs to; isReady compares against this.
                m_loaded = LoadedKey{first, last, isDraft, true};
                // Blocked so clearing the history does not run the indexChanged handler against
                // half-updated state; judgement is refreshed once below.
                m_undo->blockSignals(true);
                m_undo->clear();
                m_undo->blockSignals(false);
            } else {
                // The unsaved working rota stays; its staff are the new records.
                std::vector<AssignmentMap::Entry> kept;
                kept.reserve(size_t(m_assignments.size()));
                for (const auto& [slotId, held] : m_assignments) {
                    // Slots whose staff member no longer has a record are dropped; the others take
                    // the fresh record of the same id.
                    if (!held) continue;
                    if (const EmployeeModel* now = employee(held->id)) kept.emplace_back(slotId, *now);
                }
                m_assignments = AssignmentMap::fromEntries(kept);
            }
            // Not announced here because assignmentsChanged is emitted explicitly below, after
            // recordsChanged.
            refreshJudgement(false);
            emit recordsChanged();
            emit assignmentsChanged();
            setLoading(false);
            emit stateChanged();
        });
}

void RotaDocument::rebuildStaffIndex() {
    // QHash::insert replaces, so for staff the last record of a repeated id is the one found.
    m_staffIndex.clear();
    m_staffIndex.reserve(m_employees.size());
    for (qsizetype i = 0; i < m_employees.size(); ++i) m_staffIndex.insert(m_employees[i].id, i);
    m_clientIndex.clear();
    m_clientIndex.reserve(m_clients.size());
    // The first client of an identifier names the slot.
    for (qsizetype i = 0; i < m_clients.size(); ++i)
        if (!m_clientIndex.contains(m_clients[i].id)) m_clientIndex.insert(m_clients[i].id, i);
}

void RotaDocument::shiftWeek(int days) {
    // Range changes are refused while a load or store operation is in progress.
    if (m_loading) return;
    m_customRange.reset();
    m_weekStart = m_weekStart.addDays(days);
    setVisibleDays();
    emit rangeChanged();
    load();
}

void RotaDocument::jumpToToday() {
    if (m_loading) return;
    m_customRange.reset();
    m_weekStart = mondayOf(m_today);
    setVisibleDays();
    emit rangeChanged();
    load();
}

void RotaDocument::setCustomRange(const DateRange& range) {
    if (m_loading || !range.start.isValid() || !range.end.isValid()) return;
    m_customRange = range;
    // The custom start becomes the week start the engine validates against.
    m_weekStart = range.start;
    setVisibleDays();
    emit rangeChanged();
    load();
}

void RotaDocument::setDraft(bool isDraft) {
    // A real mode change reloads the shown days from the other store, dropping unsaved edits and
    // history.
    if (m_loading || m_isDraft == isDraft) return;
    m_isDraft = isDraft;
    emit modeChanged(isDraft);
    load();
}

void RotaDocument::switchModeWithoutReload(bool isDraft) {
    // Retags the data held as the other mode without fetching; the loaded key follows only if it
    // matched before, so a stale key stays stale.
    if (m_isDraft == isDraft) return;
    const bool wasReady = isReady();
    m_isDraft = isDraft;
    if (wasReady) m_loaded.isDraft = isDraft;
    emit modeChanged(isDraft);
    emit stateChanged();
}

// ---- The working rota -------------------------------------------------------

void RotaDocument::refreshJudgement(bool announce) {
    const ValidationInputs inputs = validationInputs();
    // Rebuilt from scratch each time, so verdicts of emptied slots do not linger.
    m_verdicts.clear();
    const auto verdicts =
        RotaRulesEngine::validateOccupiedSlots(m_clients, m_assignments, m_patterns, m_weekStart, inputs);
    m_verdicts.reserve(verdicts.size());
    for (const auto& [slotId, result] : verdicts) m_verdicts.insert(slotId, result);
    m_conflicts = RotaRulesEngine::computeConflicts(m_clients, m_assignments, m_patterns, m_employees, m_weekStart);
    m_hours.clear();
    m_hours.reserve(m_employees.size());
    for (const EmployeeModel& staff : m_employees)
        m_hours.insert(staff.id, RotaRulesEngine::calculateWeeklyHours(staff.id, m_assignments, m_patterns));
    if (announce) emit assignmentsChanged();
}

void RotaDocument::writeSlot(const QString& slotId, const std::optional<QString>& staffId) {
    // An unknown or absent staff id empties the slot.
    const EmployeeModel* staff = staffId ? employee(*staffId) : nullptr;
    if (staff) {
        m_assignments.set(slotId, *staff);
    } else {
        m_assignments.remove(slotId);
    }
}

// Puts a slot back at its former place in the entry order. Example: entries A, B, C with B removed
// from position 1 are rebuilt as A, B, C. A negative or out-of-range position, or a slot already
// present, falls back to a plain set.
void RotaDocument::restoreSlot(const QString& slotId, const std::optional<QString>& staffId, qsizetype position) {
    const EmployeeModel* staff = staffId ? employee(*staffId) : nullptr;
    if (!staff) {
        m_assignments.remove(slotId);
        return;
    }
    if (m_assignments.contains(slotId) || position < 0 || position >= m_assignments.size()) {
        m_assignments.set(slotId, *staff);
        return;
    }
    std::vector<AssignmentMap::Entry> entries = m_assignments.entries();
    entries.insert(entries.begin() + position, AssignmentMap::Entry{slotId, *staff});
    m_assignments = AssignmentMap::fromEntries(entries);
}

qsizetype RotaDocument::positionOf(const QString& slotId) const {
    // Linear scan; -1 when the slot is empty, which restoreSlot treats as having no position.
    const auto& entries = m_assignments.entries();
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i].first == slotId) return qsizetype(i);
    return -1;
}

void RotaDocument::assign(const QString& slotId, const QString& staffId) {
    // Unknown staff ids are ignored, so no step is pushed for them.
    if (!canEdit() || !employee(staffId)) return;
    // Not part of the step: undo leaves reasons and the highlight alone.
    m_autoFillReasons.remove(slotId);
    if (m_highlightedSlotId == slotId) setHighlightedSlot(QString());
    m_undo->push(new SetSlotCommand(this, slotId, staffId));
}

void RotaDocument::removeOccupant(const QString& slotId) {
    // An empty slot pushes nothing, so undo never holds a no-op removal.
    if (!canEdit() || !m_assignments.staffAt(slotId)) return;
    m_autoFillReasons.remove(slotId);
    m_undo->push(new SetSlotCommand(this, slotId, std::nullopt));
}

void RotaDocument::applyAutoFill(const AssignmentMap& accepted,
                                 const std::vector<std::pair<QString, QString>>& reasons) {
    if (!canEdit() || accepted.isEmpty()) return;
    // Reasons are kept only for slots the manager accepted; they sit outside the undo history.
    for (const auto& [slotId, reason] : reasons)
        if (accepted.contains(slotId)) m_autoFillReasons.insert(slotId, reason);
    auto* step = new GroupCommand(QStringLiteral("Auto-Fill (%1 assignments)").arg(accepted.size()));
    // Each child is parented to the group, so the single push below applies all of them as one
    // step.
    for (const auto& [slotId, staff] : accepted)
        if (staff) new SetSlotCommand(this, slotId, staff->id, step);
    m_undo->push(step);
}

void RotaDocument::undo() {
    if (canUndo()) m_undo->undo();
}
void RotaDocument::redo() {
    if (canRedo()) m_undo->redo();
}

// ---- Store operations -------------------------------------------------------

void RotaDocument::notify(const QString& text, MessageKind kind, int durationMs) {
    emit message(text, kind, durationMs);
}

// Both write the shown days only if they are still as loaded (in the copy
// written), so days another program stored meanwhile are never overwritten
// unseen; a refusal leaves the working rota and its history as they are.
void RotaDocument::save() {
    if (!canWrite()) return;
    setLoading(true);
    // The mode is captured so the as-read copy updated on success is the one that was written.
    const bool isDraft = m_isDraft;
    GuardedSaves::saveRotaRange(m_data, m_visibleDates.first(), m_visibleDates.last(), m_assignments, isDraft,
                                daysAsRead(isDraft))
        .then(this, [this, isDraft](QFuture<DocList> done) {
            if (const auto written = writtenOrReport(done)) {
                // The store now holds what was written, so the next save compares against it.
                daysAsRead(isDraft) = *written;
                // Marks this history position as saved, so isModified turns false until the next
                // edit.
                m_undo->setClean();
                notify(isDraft ? QStringLiteral("Draft Saved Successfully!") : QStringLiteral("Rota Saved!"),
                       isDraft ? MessageKind::notice : MessageKind::success);
            }
            setLoading(false);
        });
}

void RotaDocument::publish() {
    if (!canWrite() || !m_isDraft) return;
    setLoading(true);
    // Written as the live rota and guarded by the live days as read, not the draft ones.
    GuardedSaves::saveRotaRange(m_data, m_visibleDates.first(), m_visibleDates.last(), m_assignments, false,
                                m_liveDays)
        .then(this, [this](QFuture<DocList> done) {
            if (const auto written = writtenOrReport(done)) {
                m_liveDays = *written;
                // What is on screen is now the live rota of these days.
                switchModeWithoutReload(false);
                m_undo->setClean();
                notify(QStringLiteral("Draft Published to LIVE!"), MessageKind::success);
            }
            setLoading(false);
        });
}

// Returns the member itself, so callers can replace it in place.
DocList& RotaDocument::daysAsRead(bool isDraft) { return isDraft ? m_draftDays : m_liveDays; }

std::optional<DocList> RotaDocument::writtenOrReport(QFuture<DocList>& done) {
    try {
        return done.result();
    } catch (const ChangedElsewhereError& refused) {
        emit changedElsewhere(refused.message());
    } catch (...) {
        notify(QStringLiteral("Error: %1").arg(errorMessage(std::current_exception())), MessageKind::error);
    }
    return std::nullopt;
}

void RotaDocument::copyLastWeek() {
    if (!canWrite()) return;
    setLoading(true);
    // The seven days before this week's start, Monday to Sunday for a normal week.
    const QDate from = m_weekStart.addDays(-7);
    const QDate to = m_weekStart.addDays(-1);
    m_data.tryLoadRotaRange(from, to, m_employees, false)
        .then(this, [this, from, to](const Result<AssignmentMap>& live) {
            if (!live.ok()) return finishCopy(live.error(), {});
            // The live rota of last week is preferred; its draft is read only when the live one is
            // empty.
            if (!live.value().isEmpty()) return finishCopy({}, live.value());
            m_data.tryLoadRotaRange(from, to, m_employees, true).then(this, [this](const Result<AssignmentMap>& draft) {
                if (!draft.ok()) return finishCopy(draft.error(), {});
                finishCopy({}, draft.value());
            });
        });
}

void RotaDocument::finishCopy(const QString& error, const AssignmentMap& source) {
    // Every path through here lowers the loading flag raised by copyLastWeek.
    if (!error.isEmpty()) {
        notify(QStringLiteral("Could not read last week's rota: %1").arg(error), MessageKind::error);
        setLoading(false);
        return;
    }
    if (source.isEmpty()) {
        notify(QStringLiteral("Last week has no saved rota to copy"), MessageKind::normal);
        setLoading(false);
        return;
    }
    std::vector<std::pair<QString, QString>> copy;
    for (const auto& [slotId, staff] : source) {
        if (!staff) continue;
        // Entries that are not slots or whose day cannot be read are skipped silently.
        const rota::SlotParts parts = rota::splitSlot(slotId, {});
        if (!parts.isSlot) continue;
        const std::optional<QDate> day = rota::readDay(parts.day);
        if (!day) continue;
        // Everything after the day (pattern and place) is kept as stored.
        const QString moved = parts.clientId + QLatin1Char('_') + rota::dayText(day->addDays(7)) +
                              slotId.mid(parts.clientId.size() + 1 + parts.day.size());
        copy.emplace_back(moved, staff->id);
    }
    // The copy lands in the draft; the assignments already held stay, and copied slots overwrite
    // any that coincide.
    switchModeWithoutReload(true);
    auto* step = new GroupCommand(QStringLiteral("Copy last week (%1 assignments)").arg(copy.size()));
    for (const auto& [slotId, staffId] : copy) new SetSlotCommand(this, slotId, staffId, step);
    m_undo->push(step);
    notify(QStringLiteral("Copied %1 assignments from last week into the DRAFT — review and publish when ready")
               .arg(copy.size()),
           MessageKind::notice);
    setLoading(false);
}

void RotaDocument::runAutoFill(AutoFillMode mode) {
    if (!canWrite()) return;
    if (!m_isDraft) {
        notify(QStringLiteral("Switched to DRAFT mode for Auto-Fill"), MessageKind::notice);
        switchModeWithoutReload(true);
    }
    setLoading(true);
    // Any previous run is stopped before its flag is replaced, since only the newest flag is kept.
    cancelAutoFill();
    const auto stop = m_autoFillStop = std::make_shared<std::atomic<bool>>(false);
    struct Inputs {
        QList<TrainingModel> trainings;
        QList<PriorityConfig> configs;
    };
    // Shared because each continuation fills a part and the worker thread reads all of it.
    auto inputs = std::make_shared<Inputs>();
    auto coverage = std::make_shared<ScheduleCoverage>();
    const QDate first = m_visibleDates.first();
    const QDate last = m_visibleDates.last();
    // Trainings, then priority configs, then team leader assignments are fetched in turn; each
    // unwrap flattens the future the previous step returned.
    m_data.fetchTrainings()
        .then(this,
              [this, inputs](const QList<TrainingModel>& trainings) {
                  inputs->trainings = trainings;
                  return m_data.fetchPriorityConfigs();
              })
        .unwrap()
        .then(this,
              [this, inputs, first, last](const QList<PriorityConfig>& configs) {
                  inputs->configs = configs;
                  // Also kept on the document, so later validation uses the configs auto-fill saw.
                  m_priorityConfigs = configs;
                  return m_data.fetchAssignmentsForDateRange(first, last.addDays(1));
              })
        .unwrap()
        .then(this,
              [this, inputs, stop, mode, coverage](const QList<TeamLeaderAssignment>& leaders) {
                  // The scheduler is a pure function of copies: it runs off the UI thread,
                  // reporting its steps through the promise and stopping when asked.
                  const QStringList slotIds = AutoScheduler::buildAllSlotIds(m_clients, m_patterns, m_visibleDates);
                  QFuture<std::optional<ScheduleResult>> run = QtConcurrent::run(
                      [slotIds, clients = m_clients, compliance = m_complianceRecords, rota = m_assignments, inputs,
                       patterns = m_patterns, staff = m_employees, leaders, weekStart = m_weekStart,
                       stop, mode, coverage](QPromise<std::optional<ScheduleResult>>& promise) {
                          qsizetype shownDone = -1, shownTotal = -1;
                          // Reports only changed values to the promise and returns false once
                          // cancel has been asked for, which the scheduler takes as a stop.
                          const ScheduleProgress progress{[&](qsizetype done, qsizetype total) {
                              if (total != shownTotal) promise.setProgressRange(0, int(shownTotal = total));
                              if (done != shownDone) promise.setProgressValue(int(shownDone = done));
                              return !stop->load(std::memory_order_relaxed);
                          }};
                          std::optional<ScheduleResult> result =
                              generateSchedule(mode, slotIds, clients, compliance, rota, inputs->configs, patterns,
                                               staff, leaders, inputs->trainings, weekStart, progress);
                          // Read by the continuation once the run has ended.
                          if (result) *coverage = scheduleCoverage(slotIds, rota, *result, patterns);
                          promise.addResult(std::move(result));
                      });
                  // The watcher turns the run's progress into autoFillProgress signals.
                  m_autoFillRun->setFuture(run);
                  return run;
              })
        .unwrap()
        .then(this, [this, stop, coverage](QFuture<std::optional<ScheduleResult>> done) {
            const QString error = failureOf(done);
            setLoading(false);
            if (!error.isEmpty()) {
                notify(QStringLiteral("Auto-Fill failed: %1").arg(error), MessageKind::error);
                return;
            }
            // A cancel that came as the run ended is honoured too: the manager asked for nothing.
            const std::optional<ScheduleResult> result = done.result();
            // An empty result means the scheduler stopped early.
            if (!result || stop->load(std::memory_order_relaxed)) {
                notify(QStringLiteral("Auto-Fill cancelled; the rota is unchanged"), MessageKind::normal);
                return;
            }
            // Nothing is applied here; the screen receives the result and passes what the manager
            // accepts to applyAutoFill.
            m_autoFillCoverage = *coverage;
            emit autoFillReady(*result);
        });
}

void RotaDocument::cancelAutoFill() {
    // Relaxed is enough: the worker checks the flag at its next progress report. Without a run
    // started it does nothing.
    if (m_autoFillStop) m_autoFillStop->store(true, std::memory_order_relaxed);
}

void RotaDocument::savePattern(const ShiftPattern& pattern) {
    if (m_loading) return;
    setLoading(true);
    // On success a full reload follows, which keeps the loading flag raised until that load
    // finishes and replaces unsaved edits and history.
    m_data.saveShiftPattern(pattern).then(this, [this](QFuture<void> done) {
        const QString error = failureOf(done);
        if (!error.isEmpty()) {
            notify(QStringLiteral("Error: %1").arg(error), MessageKind::error);
            setLoading(false);
            return;
        }
        load();
    });
}

void RotaDocument::deletePattern(const QString& patternId) {
    if (m_loading) return;
    setLoading(true);
    // Same path as savePattern: an error lowers the flag, success reloads everything.
    m_data.deleteShiftPattern(patternId).then(this, [this](QFuture<void> done) {
        const QString error = failureOf(done);
        if (!error.isEmpty()) {
            notify(QStringLiteral("Error: %1").arg(error), MessageKind::error);
            setLoading(false);
            return;
        }
        load();
    });
}
