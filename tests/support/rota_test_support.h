#pragma once
// A small rota world for the rota screen's tests: a temporary store behind a
// switch that can hold or fail reads and writes of chosen collections, a
// data service over it, and records with known verdicts.
//
//   RotaWorld w;                       // am 08:00-14:00, pm 14:00-20:00, today Wed 8 May 2024
//   w.putStaff(w.staff("s1", "Ann"));  // group General: clean verdicts at client c1
//   w.store->holdReads.insert(Collections::rotaDays);   // rota reads wait for releaseHeld()
//   w.store->failReads.insert(Collections::employees);  // reads fail with "Disk unreadable"
#include "models/app_error.h"
#include "services/data/data_service.h"
#include "services/engine/rota_slots.h"
#include "services/store/concurrent_store.h"
#include "support/store_test_support.h"

#include <QPromise>
#include <QSet>
#include <functional>
#include <memory>
#include <vector>

inline const QString kReadFailure = QStringLiteral("Disk unreadable");
inline const QString kWriteFailure = QStringLiteral("Disk full");

class SwitchableStore : public LocalStore, public ConcurrentStore {
public:
    explicit SwitchableStore(std::shared_ptr<LocalStore> inner) : m_inner(std::move(inner)) {}

    QSet<QString> failReads, failWrites, holdReads;
    int writes = 0;

    // Lets every held read finish, oldest first (or only the one at position i).
    void releaseHeld() {
        auto held = std::move(m_held);
        m_held.clear();
        for (auto& release : held) release();
    }
    void releaseHeldAt(size_t i) {
        auto release = std::move(m_held.at(i));
        m_held.erase(m_held.begin() + qsizetype(i));
        release();
    }
    size_t heldCount() const { return m_held.size(); }

    QFuture<DocList> getAll(const QString& collection) override {
        return read(collection, m_inner->getAll(collection));
    }
    QFuture<std::optional<StoredDoc>> getById(const QString& collection, const QString& id) override {
        if (failReads.contains(collection))
            return QtFuture::makeExceptionalFuture<std::optional<StoredDoc>>(AppError(kReadFailure));
        return m_inner->getById(collection, id);
    }
    QFuture<DocList> getIdRange(const QString& collection, const QString& firstId, const QString& lastId) override {
        return read(collection, m_inner->getIdRange(collection, firstId, lastId));
    }
    QFuture<void> put(const QString& collection, const QString& id, const Json& data) override {
        return write(collection, [&] { return m_inner->put(collection, id, data); });
    }
    QFuture<void> putAll(const QString& collection, const DocBatch& docs) override {
        return write(collection, [&] { return m_inner->putAll(collection, docs); });
    }
    QFuture<void> remove(const QString& collection, const QString& id) override {
        return write(collection, [&] { return m_inner->remove(collection, id); });
    }
    QFuture<void> deleteAll(const QString& collection) override {
        return write(collection, [&] { return m_inner->deleteAll(collection); });
    }
    QFuture<void> putCollections(CollectionBatch collections) override {
        return m_inner->putCollections(std::move(collections));
    }
    QFuture<void> replaceAll(CollectionBatch collections) override {
        return m_inner->replaceAll(std::move(collections));
    }
    QFuture<QStringList> collections() override { return m_inner->collections(); }
    QFuture<void> putAllIfStillAsRead(const QString& collection, const DocBatch& docs, ReadChecks checks) override {
        return write(collection, [&] {
            return dynamic_cast<ConcurrentStore&>(*m_inner).putAllIfStillAsRead(collection, docs, std::move(checks));
        });
    }
    QFuture<bool> refreshIfChangedElsewhere() override {
        return dynamic_cast<ConcurrentStore&>(*m_inner).refreshIfChangedElsewhere();
    }
    QString changedElsewhereBy() const override {
        return dynamic_cast<const ConcurrentStore&>(*m_inner).changedElsewhereBy();
    }
    std::unique_ptr<Subscription> watch(const QString& collection, QObject* context,
                                        std::function<void(const DocListEvent&)> onEvent) override {
        return m_inner->watch(collection, context, std::move(onEvent));
    }

private:
    QFuture<DocList> read(const QString& collection, QFuture<DocList> inner) {
        if (failReads.contains(collection)) return QtFuture::makeExceptionalFuture<DocList>(AppError(kReadFailure));
        if (!holdReads.contains(collection)) return inner;
        auto promise = std::make_shared<QPromise<DocList>>();
        promise->start();
        QFuture<DocList> held = promise->future();
        m_held.push_back([promise, inner]() mutable {
            promise->addResult(await(inner));
            promise->finish();
        });
        return held;
    }
    QFuture<void> write(const QString& collection, const std::function<QFuture<void>()>& run) {
        ++writes;
        if (failWrites.contains(collection)) return QtFuture::makeExceptionalFuture(AppError(kWriteFailure));
        return run();
    }

    std::shared_ptr<LocalStore> m_inner;
    std::vector<std::function<void()>> m_held;
};

struct RotaWorld {
    static QDate today() { return QDate(2024, 5, 8); }      // a Wednesday
    static QDate weekStart() { return QDate(2024, 5, 6); }  // its Monday

    RotaWorld() {
        putPattern(pattern("am", "AM", "08:00", "14:00"));
        putPattern(pattern("pm", "PM", "14:00", "20:00"));
    }
    // A load still running when a test ends holds the switchable store in its
    // continuation; it must finish before the store goes, or the store would
    // end on the worker while this thread ends the rest.
    ~RotaWorld() { temp.store->waitForQueuedJobs(); }

    static ShiftPattern pattern(const QString& id, const QString& name, const QString& start, const QString& end) {
        ShiftPattern p;
        p.id = id;
        p.name = name;
        p.startTime = start;
        p.endTime = end;
        return p;
    }
    // Group "General" (clean at a General client) unless groups are given.
    static EmployeeModel staff(const QString& id, const QString& name, QStringList groups = {"General"}) {
        EmployeeModel e;
        e.id = id;
        e.name = name;
        e.assignedGroups = std::move(groups);
        e.minHours = 0;
        e.maxHours = 48;
        return e;
    }
    static ServiceUserModel client(const QString& id, const QString& name, qint64 am, qint64 pm) {
        ServiceUserModel c;
        c.id = id;
        c.name = name;
        c.staff_required_am = am;
        c.staff_required_pm = pm;
        return c;
    }
    static QString slot(const QString& clientId, const QDate& day, const QString& patternId, int place = 0) {
        QString id = clientId + "_" + rota::dayText(day) + "_" + patternId;
        if (place > 0) id += "_" + QString::number(place);
        return id;
    }

    void putStaff(const EmployeeModel& e) { await(temp.store->put(Collections::employees, e.id, e.toMap())); }
    void putClient(const ServiceUserModel& c) { await(temp.store->put(Collections::serviceUsers, c.id, c.toMap())); }
    void putPattern(const ShiftPattern& p) { await(temp.store->put(Collections::shiftPatterns, p.id, p.toMap())); }
    // Stored rota days: day -> {slot -> staff id}, written as they are.
    void putRotaDay(const QDate& day, const std::vector<std::pair<QString, QString>>& assignments, bool isDraft) {
        Json map = Json::object();
        for (const auto& [slotId, staffId] : assignments) map[toStd(slotId)] = toStd(staffId);
        await(temp.store->put(
            isDraft ? Collections::rotaDraftDays : Collections::rotaDays, rota::dayText(day),
            Json{{"assignments", map}, {"lastUpdated", "2024-05-01T10:00:00.000"}, {"lastUpdatedBy", "test"}}));
    }
    // The stored assignments of a day: slot -> staff id; none when the day has no document.
    std::optional<std::vector<std::pair<QString, QString>>> storedDay(const QDate& day, bool isDraft) {
        const auto doc = await(
            temp.store->getById(isDraft ? Collections::rotaDraftDays : Collections::rotaDays, rota::dayText(day)));
        if (!doc) return std::nullopt;
        std::vector<std::pair<QString, QString>> out;
        for (const auto& [slotId, staffId] : doc->data["assignments"].items())
            out.emplace_back(fromStd(slotId), fromStd(staffId.get<std::string>()));
        return out;
    }

    TempStore temp;
    std::shared_ptr<SwitchableStore> store = std::make_shared<SwitchableStore>(temp.store);
    DataService data{store, temp.dir.path()};
};
