/*
 * A seeded Builder fills one World with random clients, shift patterns, staff, courses, compliance
 * checks, team-leader assignments, rule configs and a rota. build() runs in a fixed order. Staff
 * come first because clients, courses, checks, leaders and rota entries all draw staff ids from
 * w.staff. Leaders also draw from w.clients. Slot ids are built once clients, patterns and days
 * exist, and fillRota needs them. Every draw comes from one generator, so changing the order or
 * the number of calls gives a different world for the same seed.
 */
#pragma once
// Random services, staff and rotas of one week for engine tests: every rule
// switched on and off, odd shift patterns, slots of gone clients and older day
// forms, and now and then one person listed twice. The same seed gives the same world.
#include "services/engine/auto_scheduler.h"

#include <QRandomGenerator>

namespace engine_world {

// Plain values that tests hand to the engine; days and slotIds are filled by build() and are empty
// on a default World.
struct World {
    QList<ServiceUserModel> clients;
    QList<ShiftPattern> patterns;
    QList<EmployeeModel> staff;
    QList<TrainingModel> trainings;
    QList<ComplianceRecordModel> compliance;
    QList<TeamLeaderAssignment> leaders;
    QList<PriorityConfig> configs;
    AssignmentMap rota;
    QDate weekStart{2024, 5, 6};
    QList<QDate> days;
    QStringList slotIds;
};

class Builder {
public:
    explicit Builder(quint32 seed) : m_rng(seed) {}

    World build() {
        World w;
        w.days = RotaRulesEngine::getVisibleDates(std::nullopt, w.weekStart);
        w.patterns = patterns();
        // At least four staff and two clients are always made, so the later pick() calls on these
        // lists always have something to choose from.
        const int staffCount = between(4, 14);
        for (int i = 0; i < staffCount; ++i) w.staff.append(staffMember(i, w));
        const int clientCount = between(2, 7);
        for (int i = 0; i < clientCount; ++i) w.clients.append(client(i, w));
        for (int i = between(0, 3); i > 0; --i) w.trainings.append(training(i, w));
        for (int i = between(0, 6); i > 0; --i) w.compliance.append(complianceRecord(i, w));
        for (int i = between(0, 6); i > 0; --i) w.leaders.append(leader(w));
        w.configs = configs();
        w.slotIds = AutoScheduler::buildAllSlotIds(w.clients, w.patterns, w.days);
        // A few slots of a client that no longer exists and of an older day form.
        w.slotIds << "gone_" + rota::dayText(day(w)) + "_am" << "c0_Wed_pm";
        fillRota(w);
        // Now and then one person listed twice with differing records: both share the identifier's entries and hours.
        if (chance(15)) {
            EmployeeModel twin = pick(w.staff);
            twin.role = pick(QStringList{"Nurse", "Carer"});
            twin.holidays.clear();
            w.staff.append(twin);
        }
        return w;
    }

private:
    // bounded's upper end is exclusive, hence hi + 1. For example, between(4, 14) yields 4 to 14
    // inclusive.
    int between(int lo, int hi) { return int(m_rng.bounded(lo, hi + 1)); }
    // chance(15) is true when the draw lands in 0..14, so 15 times in 100.
    bool chance(int percent) { return int(m_rng.bounded(100)) < percent; }
    // Callers pass temporary lists and copy the result within the same expression, before the list
    // goes away.
    template <class T>
    const T& pick(const QList<T>& list) { return list[int(m_rng.bounded(int(list.size())))]; }
    // Draws range from two days before weekStart to eight days after, so some dates fall outside
    // the week on either side.
    QDate day(const World& w) { return w.weekStart.addDays(between(-2, 8)); }
    QDateTime at(const QDate& d) { return QDateTime(d, QTime(between(0, 23), between(0, 59))); }

    QList<ShiftPattern> patterns() {
        QList<ShiftPattern> list;
        const auto add = [&](const char* id, const char* name, const char* start, const char* end) {
            ShiftPattern p;
            p.id = id;
            p.name = name;
            p.startTime = start;
            p.endTime = end;
            list.append(p);
        };
        // am and pm are always present. The others appear by chance: night crosses midnight, odd
        // uses times not written as HH:MM, and the second "am" repeats an id with other hours.
        add("am", "AM", "07:00", "14:00");
        add("pm", "PM", "14:00", "22:00");
        if (chance(70)) add("night", "Night", "22:00", "07:00");
        if (chance(40)) add("late", "Late", pick(QList<const char*>{"16:00", "18:30", "12:00"}), "23:30");
        if (chance(30)) add("odd", "Odd", "9am", "5pm");
        if (chance(20)) add("am", "Duplicate AM", "06:00", "10:00");
        return list;
    }

    EmployeeModel staffMember(int i, const World& w) {
        EmployeeModel e;
        e.id = QStringLiteral("s%1").arg(i);
        e.name = QStringLiteral("Staff %1").arg(i);
        e.role = pick(QStringList{"Carer", "Nurse", "Senior Carer", " senior CARER ", "carer"});
        // Contract hours may be 0, and maxHours 14 can sit below minHours 16, giving contradictory
        // limits.
        e.contractHours = pick(QList<double>{37.5, 20, 16, 40, 0});
        e.minHours = pick(QList<double>{0, 0, 8, 16});
        e.maxHours = pick(QList<double>{48, 30, 24, 14});
        e.contractStatus = chance(8) ? pick(QStringList{"Expired", "EXPIRED"}) : pick(QStringList{"Active", "Notice Period"});
        if (chance(15)) e.serviceEndDate = at(day(w));
        for (int h = between(0, 2); h > 0; --h) e.holidays.append(at(day(w)));
        e.placeOfService = pick(QStringList{"Leicester", "Northampton", " leicester"});
        e.assignedGroups = chance(60) ? QStringList{pick(QStringList{"General", "North", "South"})} : QStringList{};
        if (chance(60)) {
            QMap<QString, bool> month;
            for (int k = between(1, 6); k > 0; --k) {
                const QDate d = day(w);
                const QString pattern = pick(QStringList{"am", "pm", "night"});
                // Keys take either the dated day form or the weekday name. A repeated key
                // overwrites the earlier one. Each value is true only 30 times in 100, so most
                // entries mark a person unavailable.
                if (chance(50)) month.insert(rota::dayText(d) + "_" + pattern, chance(30));
                else month.insert(rota::weekdayName(d) + "_" + pattern, chance(30));
            }
            e.availability.insert("2024-05", month);
        }
        return e;
    }

    ServiceUserModel client(int i, const World& w) {
        ServiceUserModel c;
        c.id = QStringLiteral("c%1").arg(i);
        c.name = QStringLiteral("Client %1").arg(i);
        c.staff_required_am = between(0, 2);
        c.staff_required_pm = between(0, 2);
        c.group = pick(QStringList{"General", "North", "South"});
        // "Leicester " and the staff's " leicester" differ only in case and spacing.
        c.location = pick(QStringList{"Leicester", "Northampton", "Leicester "});
        if (chance(40)) c.team_leader_id = pick(w.staff).id;
        for (int k = between(0, 2); k > 0; --k) c.assignedStaffIds.append(pick(w.staff).id);
        for (int k = between(0, 2); k > 0; --k) {
            ImportantDateModel d;
            d.id = QStringLiteral("d%1").arg(k);
            const QDate first = day(w);
            d.date = at(first);
            if (chance(40)) d.endDate = at(first.addDays(between(0, 3)));
            d.type = pick(QStringList{"Appointment", "Birthday", "Other"});
            // Requirements include an empty one and a lowercase two-role form.
            d.requirement = pick(QStringList{"", "Nurse Only", "Senior Carer Only", "Carer Only", "nurse or senior carer"});
            if (chance(50)) d.assignedStaffIds.append(pick(w.staff).id);
            c.importantDates.append(d);
        }
        return c;
    }

    TrainingModel training(int i, const World& w) {
        TrainingModel t;
        t.id = QStringLiteral("t%1").arg(i);
        t.name = QStringLiteral("Course %1").arg(i);
        const QDate first = day(w);
        t.date = at(first);
        if (chance(50)) t.endDate = at(first.addDays(between(0, 2)));
        for (int k = between(1, 3); k > 0; --k) t.assignedStaffIds.append(pick(w.staff).id);
        return t;
    }

    ComplianceRecordModel complianceRecord(int i, const World& w) {
        ComplianceRecordModel r;
        r.id = QStringLiteral("r%1").arg(i);
        r.employeeId = pick(w.staff).id;
        r.name = QStringLiteral("Check %1").arg(i);
        // Checks are issued a year before the week; expiryDate stays unset one time in five.
        r.issueDate = at(w.weekStart.addYears(-1));
        if (chance(80)) r.expiryDate = at(day(w));
        return r;
    }

    TeamLeaderAssignment leader(const World& w) {
        TeamLeaderAssignment tl;
        // One time in ten the assignment points at a client id that no client has.
        tl.service_user_id = chance(90) ? pick(w.clients).id : QStringLiteral("gone");
        tl.employeeId = pick(w.staff).id;
        tl.assignmentDate = at(day(w));
        // Shift ids vary in case, include an empty one and a night id that may have no pattern.
        tl.shiftId = pick(QStringList{"AM", "am", "PM", "", "night"});
        return tl;
    }

    QList<PriorityConfig> configs() {
        QList<PriorityConfig> list;
        // About 15% of worlds get no configs. About 13% (0.85 × 0.15) get six bare legacy levels.
        // The rest are built from the catalog.
        if (chance(15)) return list;
        if (chance(15)) {
            for (int level = 1; level <= 6; ++level) {
                PriorityConfig c;
                c.id = QStringLiteral("legacy%1").arg(level);
                c.level = level;
                c.isEnabled = chance(70);
                list.append(c);
            }
            return list;
        }
        // level only advances on the sequential branch. The random branch draws 0..20 and can
        // repeat a level already used.
        qint64 level = 0;
        for (const auto& rule : SchedulingRuleCatalog::all()) {
            // Always-on rules are usually left out, so the engine sees them without a config.
            if (rule.alwaysOn && chance(80)) continue;
            PriorityConfig c = PriorityConfig::defaultFor(rule, chance(30) ? between(0, 20) : level++);
            c.isEnabled = chance(80) ? rule.defaultEnabled : !rule.defaultEnabled;
            if (rule.ruleKey == RuleKeys::restPeriod) {
                c.params = Json::object();
                // The later 9.5 can overwrite an integer set here. If neither branch fires, params
                // stays an empty object.
                if (chance(50)) c.params["minRestHours"] = pick(QList<int>{8, 11, 12, 16});
                if (chance(20)) c.params["minRestHours"] = 9.5;
                if (chance(50)) c.params["maxConsecutiveDays"] = between(2, 6);
            }
            list.append(c);
        }
        return list;
    }

    void fillRota(World& w) {
        for (const auto& slot : w.slotIds) {
            // About 30% of slots get an entry. Of those, 15% are set explicitly empty rather than
            // to a person.
            if (!chance(30)) continue;
            if (chance(15)) w.rota.set(slot, std::nullopt);
            else w.rota.set(slot, pick(w.staff));
        }
        // Entries the engine must pass over or read in their own way.
        w.rota.set("c0_" + rota::dayText(w.weekStart), pick(w.staff));
        // This uses the weekday-name day form.
        if (chance(50)) w.rota.set("c1_Tue_am", pick(w.staff));
        // A night slot on the day before the week.
        if (chance(50)) w.rota.set("c0_" + rota::dayText(w.weekStart.addDays(-1)) + "_night", pick(w.staff));
        // The pattern id matches no pattern.
        if (chance(30)) w.rota.set("c0_" + rota::dayText(w.weekStart.addDays(2)) + "_unknown", pick(w.staff));
        if (chance(30)) {
            EmployeeModel stranger;
            stranger.id = "stranger";
            stranger.name = "Stranger";
            // Someone absent from w.staff.
            w.rota.set("c0_" + rota::dayText(w.weekStart.addDays(3)) + "_pm", stranger);
        }
    }

    // This single generator feeds every draw in the builder.
    QRandomGenerator m_rng;
};

}  // namespace engine_world
