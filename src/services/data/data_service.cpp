/*
 * Implements DataService's record operations over the shared LocalStore for staff, clients, shift
 * patterns, locations, trainings and compliance records. Reads go through getAll and readDocs, so
 * one unreadable document fails the whole list; the try* reads report that failure as a Result,
 * while fetchEmployees and fetchServiceUsers turn it into an empty list. Writes go through
 * putRecord or putRecords, which first check that every map reads back as its record type and, if
 * not, fail without asking the store. Streams relay the store's change events through
 * watchRecords, except trainings, which are read and sorted by date inside the store's own
 * callback. configure must run before instance, which throws otherwise.
 */
#include "services/data/data_service.h"

#include "services/data/data_service_support.h"

#include <QUuid>
#include <algorithm>
#include <memory>

using namespace DataServiceSupport;

namespace {

// A function-local static, created on first call; configure assigns to it, which destroys any
// earlier DataService and leaves references returned by instance() before that dangling.
std::unique_ptr<DataService>& sharedInstance() {
    static std::unique_ptr<DataService> instance;
    return instance;
}

DocBatch employeeDocs(const QList<EmployeeModel>& staff) {
    DocBatch docs;
    docs.reserve(size_t(staff.size()));
    // Ids are taken as they stand, with no id generated for an employee that has none.
    for (const auto& employee : staff) docs.push_back({employee.id, employee.toMap()});
    return docs;
}

// Only the name goes into the document; the id is passed to putRecord separately.
Json locationDoc(const QString& name) {
    Json data = Json::object();
    data["name"] = toStd(name);
    return data;
}

}  // namespace

QString DataServiceSupport::unreadableDocument(const QString& collection, const QString& id, const QString& reason) {
    // The arguments fill in order, so the id lands in the quotes and the collection after "in".
    return QStringLiteral("Could not read \"%1\" in %2: %3").arg(id, collection, reason);
}

void DataService::configure(std::shared_ptr<LocalStore> store, QString dataDir) {
    sharedInstance() = std::make_unique<DataService>(std::move(store), std::move(dataDir));
}

DataService& DataService::instance() {
    if (!sharedInstance())
        throw AppError(QStringLiteral("DataService.configure() must be called before DataService.instance — see main()."));
    return *sharedInstance();
}

DataService::DataService(std::shared_ptr<LocalStore> store, QString dataDir)
    : m_store(std::move(store)), m_dataDir(std::move(dataDir)) {}

QString DataService::localActor() {
    // An empty variable counts as unset, so USERNAME is tried next and "local" is the last
    // fallback.
    for (const char* name : {"USER", "USERNAME"}) {
        const QString value = qEnvironmentVariable(name);
        if (!value.isEmpty()) return value;
    }
    return QStringLiteral("local");
}

QString DataService::newId() { return QUuid::createUuid().toString(QUuid::WithoutBraces); }

// Staff.

QFuture<Result<QList<EmployeeModel>>> DataService::tryFetchEmployees() {
    // asResult catches both a failed store read and the AppError that readDocs throws for the
    // first unreadable document, so the Result's message names that document.
    return asResult(m_store->getAll(Collections::employees).then([](const DocList& docs) {
        return readDocs<EmployeeModel>(docs, Collections::employees, fromDoc<EmployeeModel>);
    }));
}

QFuture<QList<EmployeeModel>> DataService::fetchEmployees() {
    return tryFetchEmployees().then([](const Result<QList<EmployeeModel>>& result) {
        // A failed read looks the same as having no staff, so anything that writes back should use
        // tryFetchEmployees.
        return result.ok() ? result.value() : QList<EmployeeModel>{};
    });
}

QFuture<std::optional<EmployeeModel>> DataService::fetchEmployeeById(const QString& id) {
    // The continuation takes the whole future so that result() rethrows a store failure inside the
    // try rather than skipping the continuation.
    return m_store->getById(Collections::employees, id)
        .then([](QFuture<std::optional<StoredDoc>> finished) -> std::optional<EmployeeModel> {
            try {
                const auto doc = finished.result();
                if (!doc) return std::nullopt;
                // Read with fromMap directly rather than readDoc, so a missing document, an
                // unreadable one and a failed store read all give nullopt.
                return EmployeeModel::fromMap(doc->data, doc->id);
            } catch (...) {
                return std::nullopt;
            }
        });
}

std::unique_ptr<Subscription> DataService::streamEmployees(QObject* context, StreamCallback<EmployeeModel> onEvent) {
    return watchRecords<EmployeeModel>(*m_store, Collections::employees, context, std::move(onEvent),
                                       fromDoc<EmployeeModel>);
}

QFuture<QString> DataService::addEmployee(const EmployeeModel& employee) {
    // An empty id gets a new UUID; the future resolves to the id that was actually used, after the
    // write finishes.
    const QString id = employee.id.isEmpty() ? newId() : employee.id;
    return putRecord<EmployeeModel>(*m_store, Collections::employees, id, employee.toMap()).then([id] { return id; });
}

QFuture<void> DataService::updateEmployee(const QString& id, const EmployeeModel& employee) {
    // A refused map fails with the refusal message alone; only a failure of the store itself
    // carries this prefix.
    return putRecord<EmployeeModel>(*m_store, Collections::employees, id, employee.toMap(),
                                    QStringLiteral("Failed to update employee: "));
}

QFuture<void> DataService::updateEmployeeAvailability(const QString& id, const AvailabilityMap& changes) {
    // The shared pointer is copied so the store stays alive in the continuation even if this
    // DataService is gone by then.
    auto store = m_store;
    return m_store->getById(Collections::employees, id)
        .then([store, id, changes](const std::optional<StoredDoc>& doc) -> QFuture<void> {
            // An unknown id does nothing and still succeeds.
            if (!doc) return readyVoid();
            // readDoc throws for an unreadable document, which fails the returned future with a
            // message naming it.
            const auto employee = readDoc(*doc, Collections::employees, fromDoc<EmployeeModel>);
            AvailabilityMap availability = employee.availability;
            // Each month in changes replaces that month's whole entry, and months absent from
            // changes keep their stored value; stored {Jan, Feb} with changes {Feb, Mar} gives Jan
            // as stored and Feb and Mar from changes.
            for (auto month = changes.cbegin(); month != changes.cend(); ++month)
                availability.insert(month.key(), month.value());
            EmployeeChanges edit;
            edit.availability = availability;
            // A temporary DataService over the same store performs the write; updateEmployee uses
            // only the store, so the temporary's empty dataDir does not matter.
            return DataService(store).updateEmployee(id, employee.copyWith(edit));
        })
        .unwrap();
}

QFuture<void> DataService::deleteEmployee(const QString& id) { return m_store->remove(Collections::employees, id); }

QFuture<void> DataService::deleteAllEmployees() { return m_store->deleteAll(Collections::employees); }

QFuture<void> DataService::batchUpdateGroupMembership(const ServiceUserModel& client, const QList<EmployeeModel>& staff) {
    const DocBatch clientDoc{{client.id, client.toMap()}};
    const DocBatch staffDocs = employeeDocs(staff);
    // Both sides are checked before the store is called, so a refused client or any refused staff
    // map leaves both collections unwritten.
    if (const auto refused = refusal<ServiceUserModel>(clientDoc)) return failed<void>(*refused);
    if (const auto refused = refusal<EmployeeModel>(staffDocs)) return failed<void>(*refused);
    // One transaction, so the two sides of a membership never disagree.
    return m_store->putCollections({{Collections::serviceUsers, clientDoc}, {Collections::employees, staffDocs}});
}

// Clients.

QFuture<Result<QList<ServiceUserModel>>> DataService::tryFetchServiceUsers() {
    return asResult(m_store->getAll(Collections::serviceUsers).then([](const DocList& docs) {
        return readDocs<ServiceUserModel>(docs, Collections::serviceUsers, fromDoc<ServiceUserModel>);
    }));
}

QFuture<QList<ServiceUserModel>> DataService::fetchServiceUsers() {
    return tryFetchServiceUsers().then([](const Result<QList<ServiceUserModel>>& result) {
        return result.ok() ? result.value() : QList<ServiceUserModel>{};
    });
}

std::unique_ptr<Subscription> DataService::streamServiceUsers(QObject* context,
                                                              StreamCallback<ServiceUserModel> onEvent) {
    return watchRecords<ServiceUserModel>(*m_store, Collections::serviceUsers, context, std::move(onEvent),
                                          fromDoc<ServiceUserModel>);
}

QFuture<QString> DataService::addServiceUser(const ServiceUserModel& client) {
    // The new id is set on the copy before toMap, so the map is built from a record that already
    // carries its final id.
    ServiceUserModel stored = client;
    if (stored.id.isEmpty()) stored.id = newId();
    const QString id = stored.id;
    return putRecord<ServiceUserModel>(*m_store, Collections::serviceUsers, id, stored.toMap()).then([id] {
        return id;
    });
}

QFuture<void> DataService::updateServiceUser(const QString& id, const ServiceUserModel& client) {
    return putRecord<ServiceUserModel>(*m_store, Collections::serviceUsers, id, client.toMap(),
                                       QStringLiteral("Failed to update service user: "));
}

QFuture<void> DataService::batchAddServiceUsers(const QList<ServiceUserModel>& clients) {
    DocBatch docs;
    docs.reserve(size_t(clients.size()));
    // Taken by value so that filling in the id leaves the caller's list unchanged.
    for (ServiceUserModel client : clients) {
        if (client.id.isEmpty()) client.id = newId();
        docs.push_back({client.id, client.toMap()});
    }
    // A single refused map stops the whole batch before anything is written.
    return putRecords<ServiceUserModel>(*m_store, Collections::serviceUsers, docs);
}

QFuture<void> DataService::deleteServiceUser(const QString& id) { return m_store->remove(Collections::serviceUsers, id); }

QFuture<void> DataService::deleteAllServiceUsers() { return m_store->deleteAll(Collections::serviceUsers); }

// Shift patterns.

QFuture<QList<ShiftPattern>> DataService::fetchShiftPatterns() {
    auto store = m_store;
    return m_store->getAll(Collections::shiftPatterns)
        .then([store](const DocList& docs) -> QFuture<QList<ShiftPattern>> {
            // If any pattern is stored, the stored list is returned as read; only an empty
            // collection gets the defaults.
            if (!docs.isEmpty())
                return ready(readDocs<ShiftPattern>(docs, Collections::shiftPatterns, fromDoc<ShiftPattern>));
            // Default patterns with the fixed ids "am" (08:00 to 14:00) and "pm" (14:00 to 20:00).
            ShiftPattern am{QStringLiteral("am"), QStringLiteral("AM"), QStringLiteral("08:00"), QStringLiteral("14:00"),
                            0xFFE0F2F1};
            ShiftPattern pm{QStringLiteral("pm"), QStringLiteral("PM"), QStringLiteral("14:00"), QStringLiteral("20:00"),
                            0xFFE0F2F1};
            const QList<ShiftPattern> defaults{am, pm};
            // The defaults are returned only after their write succeeds; a refused or failed write
            // fails the fetch itself.
            return putRecords<ShiftPattern>(*store, Collections::shiftPatterns,
                                            {{am.id, am.toMap()}, {pm.id, pm.toMap()}})
                .then([defaults] { return defaults; });
        })
        .unwrap();
}

QFuture<void> DataService::saveShiftPattern(const ShiftPattern& pattern) {
    // Keyed by pattern.id as given; unlike saveTraining, no id is generated for an empty one.
    return putRecord<ShiftPattern>(*m_store, Collections::shiftPatterns, pattern.id, pattern.toMap());
}

QFuture<void> DataService::deleteShiftPattern(const QString& id) { return m_store->remove(Collections::shiftPatterns, id); }

// Locations.

std::unique_ptr<Subscription> DataService::streamLocations(QObject* context, StreamCallback<LocationModel> onEvent) {
    return watchRecords<LocationModel>(*m_store, Collections::locations, context, std::move(onEvent),
                                       fromDoc<LocationModel>);
}

QFuture<void> DataService::addLocation(const QString& name) {
    // Every call gets a new id, so adding the same name twice gives two locations.
    return putRecord<LocationModel>(*m_store, Collections::locations, newId(), locationDoc(name));
}

QFuture<void> DataService::updateLocation(const QString& id, const QString& name) {
    return putRecord<LocationModel>(*m_store, Collections::locations, id, locationDoc(name));
}

QFuture<void> DataService::deleteLocation(const QString& id) { return m_store->remove(Collections::locations, id); }

// Trainings and compliance records.

namespace {

QList<TrainingModel> trainingsByDate(const DocList& docs) {
    auto trainings = readDocs<TrainingModel>(docs, Collections::trainings, fromDoc<TrainingModel>);
    // stable_sort keeps the store's order among trainings that share a date.
    std::stable_sort(trainings.begin(), trainings.end(),
                     [](const TrainingModel& a, const TrainingModel& b) { return a.date < b.date; });
    return trainings;
}

Result<QList<TrainingModel>> trainingsOf(const DocListEvent& event) {
    // A store error or an unreadable training becomes a failed Result, so nothing throws into the
    // subscriber's callback.
    if (!event.ok()) return Result<QList<TrainingModel>>::failure(event.error);
    try {
        return Result<QList<TrainingModel>>::success(trainingsByDate(*event.docs));
    } catch (...) {
        return Result<QList<TrainingModel>>::failure(errorMessage(std::current_exception()));
    }
}

}  // namespace

QFuture<QList<TrainingModel>> DataService::fetchTrainings() {
    // No empty-list fallback here: a failed read or an unreadable training fails the returned
    // future.
    return m_store->getAll(Collections::trainings).then(trainingsByDate);
}

std::unique_ptr<Subscription> DataService::streamTrainings(QObject* context, StreamCallback<TrainingModel> onEvent) {
    // Unlike watchRecords, each event is read and sorted inside the store's callback rather than
    // on a pool thread.
    return m_store->watch(Collections::trainings, context, [onEvent = std::move(onEvent)](const DocListEvent& event) {
        onEvent(trainingsOf(event));
    });
}

QFuture<void> DataService::saveTraining(const TrainingModel& training) {
    // An empty id gets a new one, but the id used is not returned to the caller.
    return putRecord<TrainingModel>(*m_store, Collections::trainings, training.id.isEmpty() ? newId() : training.id,
                                    training.toMap());
}

QFuture<void> DataService::deleteTraining(const QString& id) { return m_store->remove(Collections::trainings, id); }

QFuture<QList<ComplianceRecordModel>> DataService::fetchComplianceRecords() {
    // Records come back in the store's order, with no sort applied.
    return m_store->getAll(Collections::complianceRecords).then([](const DocList& docs) {
        return readDocs<ComplianceRecordModel>(docs, Collections::complianceRecords, fromDoc<ComplianceRecordModel>);
    });
}

std::unique_ptr<Subscription> DataService::streamComplianceRecords(QObject* context,
                                                                   StreamCallback<ComplianceRecordModel> onEvent) {
    return watchRecords<ComplianceRecordModel>(*m_store, Collections::complianceRecords, context, std::move(onEvent),
                                               fromDoc<ComplianceRecordModel>);
}

QFuture<void> DataService::saveComplianceRecord(const ComplianceRecordModel& record) {
    // An empty id gets a new one, as in saveTraining.
    return putRecord<ComplianceRecordModel>(*m_store, Collections::complianceRecords,
                                            record.id.isEmpty() ? newId() : record.id, record.toMap());
}

QFuture<void> DataService::deleteComplianceRecord(const QString& id) {
    return m_store->remove(Collections::complianceRecords, id);
}
