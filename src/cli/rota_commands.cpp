// rota load|hours|validate|score|conflicts|autofill|publish: the engine over
// the stored data of a range of days, read as the rota screen's auto-fill reads it.
#include "cli/cli_support.h"
#include "models/app_error.h"
#include "services/engine/auto_scheduler.h"
#include "services/engine/coverage_scheduler.h"
#include "services/data/data_service.h"
#include "services/data/rota_data_loader.h"

namespace {

// These options are shared by every range command; commands that take more options append them to
// this list.
const QStringList rangeOptions = {"--from", "--to", "--source", "--week-start"};

// The parsed arguments are kept, so callers can read their own extra options after the shared ones
// have been checked.
struct RangeArgs {
    cli::ParsedArgs parsed;
    QDate from, to, weekStart;
    bool isDraft = true;
};

// Allows no positional words. --from and --to are required, and --source defaults to draft.
// --week-start defaults to --from: with --from 2026-01-05 --to 2026-01-11 and no --week-start,
// weekStart is 2026-01-05.
RangeArgs readRange(const cli::CommandContext& context, QStringList valueOptions, const QStringList& flags = {}) {
    RangeArgs r;
    r.parsed = cli::parseArgs(context.args(), valueOptions, flags);
    cli::expectPositional(r.parsed, 0, 0);
    r.from = cli::parseDate(r.parsed.require("--from"), "--from");
    r.to = cli::parseDate(r.parsed.require("--to"), "--to");
    // Equal dates pass and give a one-day range; only a --to that is strictly before --from is
    // refused.
    if (r.to < r.from) throw cli::UsageError(QStringLiteral("--to must not be before --from"));
    const QString source = r.parsed.value("--source").value_or("draft");
    if (source != "draft" && source != "live") throw cli::UsageError(QStringLiteral("--source must be live or draft"));
    r.isDraft = source == "draft";
    const auto weekStart = r.parsed.value("--week-start");
    r.weekStart = weekStart ? cli::parseDate(*weekStart, "--week-start") : r.from;
    return r;
}

// Loads everything the engine needs for the range from the chosen collection; a failed load
// becomes an AppError (exit 1).
RotaData loadRange(cli::CommandContext& context, const RangeArgs& r) {
    Result<RotaData> loaded = await(RotaDataLoader::load(context.data(), r.from, r.to, r.isDraft));
    if (!loaded.ok()) throw AppError(loaded.error());
    return std::move(loaded.value());
}

// Does a linear search of the loaded staff and returns a reference into d, so d must outlive the
// use of the reference. An unknown id is an AppError (exit 1).
const EmployeeModel& staffNamed(const RotaData& d, const QString& id) {
    for (const auto& s : d.staff)
        if (s.id == id) return s;
    throw AppError(QStringLiteral("No staff member has the identifier \"%1\"").arg(id));
}

// Only the client id is needed here, so the slot is split without known patterns. Gives nullptr
// when no loaded client has that id.
const ServiceUserModel* clientOfSlot(const RotaData& d, const QString& slotId) {
    const QString clientId = rota::splitSlot(slotId, {}).clientId;
    for (const auto& c : d.clients)
        if (c.id == clientId) return &c;
    return nullptr;
}

// Each warning becomes an object with subject, message and slot id, in the order the engine gave
// them.
Json warningsJson(const QList<SchedulerWarning>& warnings) {
    Json out = Json::array();
    for (const auto& w : warnings)
        out.push_back(Json{{"subject", toStd(w.subject)}, {"message", toStd(w.message)}, {"slotId", toStd(w.slotId)}});
    return out;
}

// Only slots that have a staff member appear, mapped from slot id to staff id; empty slots are
// left out.
Json runLoad(cli::CommandContext& context) {
    const RotaData d = loadRange(context, readRange(context, rangeOptions));
    Json out = Json::object();
    for (const auto& [slotId, staff] : d.assignments)
        if (staff) out[toStd(slotId)] = toStd(staff->id);
    return out;
}

// Writes one key per loaded staff member, holding the weekly hours the engine computes from the
// loaded assignments and patterns.
Json runHours(cli::CommandContext& context) {
    const RotaData d = loadRange(context, readRange(context, rangeOptions));
    Json out = Json::object();
    for (const auto& s : d.staff)
        out[toStd(s.id)] = RotaRulesEngine::calculateWeeklyHours(s.id, d.assignments, d.patterns);
    return out;
}

// --staff and --slot are read before the data is loaded, so a missing one is a usage error before
// any read is made.
Json runValidate(cli::CommandContext& context) {
    const RangeArgs r = readRange(context, rangeOptions + QStringList{"--staff", "--slot"});
    const QString staffId = r.parsed.require("--staff");
    const QString slotId = r.parsed.require("--slot");
    const RotaData d = loadRange(context, r);
    // The client may be null here when the slot's client id matches no loaded client.
    const ValidationResult v = RotaRulesEngine::validateAssignment(
        staffNamed(d, staffId), d.assignments, d.patterns, clientOfSlot(d, slotId), slotId, r.weekStart,
        ValidationInputs{d.trainings, d.complianceRecords, d.priorityConfigs, d.teamLeaders});
    Json out = Json::object();
    out["isValid"] = v.isValid;
    out["message"] = toStd(v.message);
    out["severity"] = toStd(validationSeverityName(v.severity));
    return out;
}

// Scores one staff member for one slot as if they were assigned to it.
Json runScore(cli::CommandContext& context) {
    const RangeArgs r = readRange(context, rangeOptions + QStringList{"--staff", "--slot"});
    const QString staffId = r.parsed.require("--staff");
    const QString slotId = r.parsed.require("--slot");
    const RotaData d = loadRange(context, r);
    const EmployeeModel& staff = staffNamed(d, staffId);
    // Known patterns are passed here so the pattern id and day can be read from the slot id.
    const rota::SlotParts parts = rota::splitSlot(slotId, rota::KnownPatterns(d.patterns));
    // Uses the slot's own day when the id parses as a slot and its day is readable; otherwise it
    // falls back to weekStart.
    const QDate date = parts.isSlot ? rota::readDay(parts.day).value_or(r.weekStart) : r.weekStart;
    const ServiceUserModel* client = clientOfSlot(d, slotId);
    // A slot whose client is not loaded is scored against the stand-by client instead.
    const ServiceUserModel scored = client ? *client : AutoScheduler::standByClient();
    // Projected hours are the current weekly hours plus this slot's hours; for example, 30 current
    // hours and an 8-hour slot give 38.
    const double projected = RotaRulesEngine::calculateWeeklyHours(staff.id, d.assignments, d.patterns) +
                             AutoScheduler::calculateSlotHours(slotId, d.patterns);
    const CandidateScore score = RotaRulesEngine::calculateCandidateScoreDetailed(
        d.trainings, staff, scored, d.priorityConfigs, parts.patternId, date, projected, d.teamLeaders);
    Json components = Json::array();
    for (const auto& c : score.components) components.push_back(Json{{"label", toStd(c.label)}, {"points", c.points}});
    Json out = Json::object();
    out["total"] = score.total;
    out["components"] = components;
    out["summary"] = toStd(score.summary());
    return out;
}

Json runConflicts(cli::CommandContext& context) {
    const RangeArgs r = readRange(context, rangeOptions);
    const RotaData d = loadRange(context, r);
    return warningsJson(RotaRulesEngine::computeConflicts(d.clients, d.assignments, d.patterns, d.staff, r.weekStart));
}

// --mode defaults to order and is checked before loading, so a bad mode fails without reading any
// data.
Json runAutofill(cli::CommandContext& context) {
    const RangeArgs r = readRange(context, rangeOptions + QStringList{"--mode"}, {"--apply"});
    const QString mode = r.parsed.value("--mode").value_or("order");
    if (mode != "order" && mode != "cover") throw cli::UsageError(QStringLiteral("--mode must be order or cover"));
    const RotaData d = loadRange(context, r);
    using Schedule = ScheduleResult (*)(const QStringList&, const QList<ServiceUserModel>&,
                                        const QList<ComplianceRecordModel>&, const AssignmentMap&,
                                        const QList<PriorityConfig>&, const QList<ShiftPattern>&,
                                        const QList<EmployeeModel>&, const QList<TeamLeaderAssignment>&,
                                        const QList<TrainingModel>&, const QDate&);
    // Both schedulers have the same signature, so a pointer to one is chosen once and called with
    // the same arguments.
    const Schedule schedule =
        mode == "cover" ? Schedule(&CoverageScheduler::generateSchedule) : Schedule(&AutoScheduler::generateSchedule);
    const ScheduleResult result = schedule(d.slotIds, d.clients, d.complianceRecords, d.assignments,
                                           d.priorityConfigs, d.patterns, d.staff, d.teamLeaders, d.trainings,
                                           r.weekStart);
    // With --apply, the result is merged into a copy of the loaded assignments, so slots the
    // scheduler did not fill keep their staff. The merged map is saved to the draft (true) over
    // --from to --to. The printed output is the same either way.
    if (r.parsed.flag("--apply")) {
        AssignmentMap applied = d.assignments;
        for (const auto& [slotId, staff] : result.assignments) applied.set(slotId, staff);
        await(context.data().saveRotaRange(r.from, r.to, applied, true));
    }
    Json assignments = Json::object();
    for (const auto& [slotId, staff] : result.assignments) assignments[toStd(slotId)] = toStd(staff.id);
    Json reasons = Json::object();
    for (const auto& [slotId, reason] : result.reasons) reasons[toStd(slotId)] = toStd(reason);
    Json out = Json::object();
    out["assignments"] = assignments;
    out["reasons"] = reasons;
    out["warnings"] = warningsJson(result.warnings);
    return out;
}

// Copies the draft of the range into the live rota; --source and --week-start are not accepted
// here.
Json runPublish(cli::CommandContext& context) {
    const auto parsed = cli::parseArgs(context.args(), {"--from", "--to"});
    cli::expectPositional(parsed, 0, 0);
    const QDate from = cli::parseDate(parsed.require("--from"), "--from");
    const QDate to = cli::parseDate(parsed.require("--to"), "--to");
    if (to < from) throw cli::UsageError(QStringLiteral("--to must not be before --from"));
    DataService& data = context.data();
    // A failed read must never be published as an empty rota.
    const Result<QList<EmployeeModel>> staff = await(data.tryFetchEmployees());
    if (!staff.ok()) throw AppError(staff.error());
    // The draft (true) is read with the fetched staff; the save below writes it live (false) over
    // the same range.
    const Result<AssignmentMap> draft = await(data.tryLoadRotaRange(from, to, staff.value(), true));
    if (!draft.ok()) throw AppError(draft.error());
    await(data.saveRotaRange(from, to, draft.value(), false));
    Json out = Json::object();
    // The day count is inclusive: 2026-01-05 to 2026-01-11 gives 6 + 1 = 7.
    out["days"] = from.daysTo(to) + 1;
    return out;
}

// The shared usage text of the range options, appended to each rota command's usage line.
const QString range = QStringLiteral("--from D --to D [--source live|draft]");
const bool registered =
    cli::registerCommand("rota load", runLoad, "rota load " + range) &&
    cli::registerCommand("rota hours", runHours, "rota hours " + range) &&
    cli::registerCommand("rota validate", runValidate, "rota validate --staff ID --slot SLOT " + range + " [--week-start D]") &&
    cli::registerCommand("rota score", runScore, "rota score --staff ID --slot SLOT " + range + " [--week-start D]") &&
    cli::registerCommand("rota conflicts", runConflicts, "rota conflicts " + range + " [--week-start D]") &&
    // Reading may first store default shift patterns or rule settings; with
    // the save that follows they are one write.
    cli::registerCommand("rota autofill", cli::asOneWrite(runAutofill), "rota autofill " + range + " [--week-start D] [--mode order|cover] [--apply]") &&
    cli::registerCommand("rota publish", cli::asOneWrite(runPublish), "rota publish --from D --to D");

}  // namespace
