#pragma once
// The typed face of the store: names the collections, turns records into
// documents and back, and carries out the few multi-step operations (default
// shift patterns, rota days, time-off decisions, logo copying).
#include "models/models.h"
#include "models/organization_model.h"
#include "models/result.h"
#include "services/engine/assignment_map.h"
#include "services/store/collections.h"
#include "services/store/local_store.h"
#include "services/engine/scheduling_rules.h"

#include <QDate>
#include <QFuture>
#include <QHash>
#include <functional>
#include <memory>

template <class T>
using StreamCallback = std::function<void(const Result<QList<T>>&)>;

class DataService {
public:
    // dataDir is the data folder the logo is copied into; empty means
    // AppPaths::dataDirectory(), resolved when first needed.
    static void configure(std::shared_ptr<LocalStore> store, QString dataDir = {});
    // Throws AppError when configure has not run yet.
    static DataService& instance();
    explicit DataService(std::shared_ptr<LocalStore> store, QString dataDir = {});

    LocalStore& store() const { return *m_store; }

    // Staff. fetchEmployees gives an empty list on any failure (for display);
    // callers that write back use tryFetchEmployees to learn of the failure.
    QFuture<QList<EmployeeModel>> fetchEmployees();
    QFuture<Result<QList<EmployeeModel>>> tryFetchEmployees();
    QFuture<std::optional<EmployeeModel>> fetchEmployeeById(const QString& id);
    std::unique_ptr<Subscription> streamEmployees(QObject* context, StreamCallback<EmployeeModel> onEvent);
    QFuture<QString> addEmployee(const EmployeeModel& employee);
    QFuture<void> updateEmployee(const QString& id, const EmployeeModel& employee);
    QFuture<void> updateEmployeeAvailability(const QString& id, const AvailabilityMap& changes);
    QFuture<void> deleteEmployee(const QString& id);
    QFuture<void> deleteAllEmployees();
    // The client and the staff in one transaction: both stored or neither.
    QFuture<void> batchUpdateGroupMembership(const ServiceUserModel& client, const QList<EmployeeModel>& staff);

    // Clients.
    QFuture<QList<ServiceUserModel>> fetchServiceUsers();
    QFuture<Result<QList<ServiceUserModel>>> tryFetchServiceUsers();
    std::unique_ptr<Subscription> streamServiceUsers(QObject* context, StreamCallback<ServiceUserModel> onEvent);
    QFuture<QString> addServiceUser(const ServiceUserModel& client);
    QFuture<void> updateServiceUser(const QString& id, const ServiceUserModel& client);
    QFuture<void> batchAddServiceUsers(const QList<ServiceUserModel>& clients);
    QFuture<void> deleteServiceUser(const QString& id);
    QFuture<void> deleteAllServiceUsers();

    // Shift patterns.
    QFuture<QList<ShiftPattern>> fetchShiftPatterns();
    QFuture<void> saveShiftPattern(const ShiftPattern& pattern);
    QFuture<void> deleteShiftPattern(const QString& id);

    // Locations.
    std::unique_ptr<Subscription> streamLocations(QObject* context, StreamCallback<LocationModel> onEvent);
    QFuture<void> addLocation(const QString& name);
    QFuture<void> updateLocation(const QString& id, const QString& name);
    QFuture<void> deleteLocation(const QString& id);

    // Trainings (ordered by date) and compliance records.
    QFuture<QList<TrainingModel>> fetchTrainings();
    std::unique_ptr<Subscription> streamTrainings(QObject* context, StreamCallback<TrainingModel> onEvent);
    QFuture<void> saveTraining(const TrainingModel& training);
    QFuture<void> deleteTraining(const QString& id);
    QFuture<QList<ComplianceRecordModel>> fetchComplianceRecords();
    std::unique_ptr<Subscription> streamComplianceRecords(QObject* context, StreamCallback<ComplianceRecordModel> onEvent);
    QFuture<void> saveComplianceRecord(const ComplianceRecordModel& record);
    QFuture<void> deleteComplianceRecord(const QString& id);

    // Time off.
    QFuture<QList<TimeOffRequestModel>> fetchTimeOffRequests(const QString& staffId);
    QFuture<QList<TimeOffRequestModel>> fetchPendingTimeOffRequests();
    QFuture<void> approveTimeOffRequest(const TimeOffRequestModel& request);
    QFuture<void> denyTimeOffRequest(const QString& requestId, const QString& note);

    // Team leader assignments with from <= date < to (start of day).
    QFuture<QList<TeamLeaderAssignment>> fetchAssignmentsForDateRange(const QDate& from, const QDate& to);

    // Rule settings: seeded on first use and completed with the rules the store
    // lacks (at the bottom of the order), sorted by level. A document of the
    // wrong kind fails the whole read with a message naming it.
    QFuture<QList<PriorityConfig>> fetchPriorityConfigs();
    // Stores the list as the new order: the element at position i gets level i.
    QFuture<void> saveRuleOrder(const QList<PriorityConfig>& configs);

    // Organisation profile.
    QFuture<OrganizationModel> fetchOrganization();
    std::unique_ptr<Subscription> getOrganizationStream(QObject* context,
                                                        std::function<void(const Result<OrganizationModel>&)> onEvent);
    QFuture<void> updateOrganization(const OrganizationModel& organization);
    // Copies a png, jpg, jpeg, gif, bmp or webp file to a new file in the
    // branding folder (never over the stored logo); gives the copy's full path.
    // Other types fail with "unsupported image type".
    QFuture<QString> uploadOrganizationLogo(const QString& pickedFile);
    // Whether the file's type (by its name) is one uploadOrganizationLogo takes.
    static bool isLogoType(const QString& fileName);
    // Removes a logo file that a saved profile no longer names; files outside
    // the branding folder are left alone.
    QFuture<void> removeOrganizationLogo(const QString& path);

    // Rota days. loadRotaRange gives an empty map on any failure (for display);
    // tryLoadRotaRange reports it, for callers that save afterwards.
    QFuture<AssignmentMap> loadRotaRange(const QDate& first, const QDate& last, const QList<EmployeeModel>& staff,
                                   bool isDraft = false);
    QFuture<Result<AssignmentMap>> tryLoadRotaRange(const QDate& first, const QDate& last,
                                              const QList<EmployeeModel>& staff, bool isDraft = false);
    QFuture<void> saveRotaRange(const QDate& first, const QDate& last, const AssignmentMap& assignments, bool isDraft);

    // The person who saved: USER, else USERNAME, else "local".
    static QString localActor();
    // A random version-4 UUID, 36 lower-case characters.
    static QString newId();

private:
    QFuture<void> _seedRuleCatalog();

    std::shared_ptr<LocalStore> m_store;
    QString m_dataDir;
};
