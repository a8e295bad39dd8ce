// The boot's own cost on a service with 150 staff and 200 clients: opening
// the store, configuring the data service, loading the theme, then the first
// fetches the main window makes (staff, clients, organisation).
#include "app/boot.h"
#include "models/models.h"
#include "services/data/data_service.h"
#include "services/store/sqlite_store.h"
#include "services/platform/theme_service.h"
#include "support/test_support.h"

#include <QCoreApplication>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// A data folder whose store holds 150 staff, 200 clients and a profile.
QString seededDataDir() {
    static QTemporaryDir dir;
    static bool seeded = false;
    if (!seeded) {
        seeded = true;
        auto store = await(SqliteStore::open(dir.path()));
        DocBatch staff, clients;
        for (int i = 0; i < 150; ++i) {
            EmployeeModel employee;
            employee.name = QStringLiteral("Staff member %1").arg(i);
            employee.assignedGroups = {QStringLiteral("Group %1").arg(i % 12)};
            staff.push_back({QStringLiteral("staff-%1").arg(i), employee.toMap()});
        }
        for (int i = 0; i < 200; ++i) {
            ServiceUserModel client;
            client.name = QStringLiteral("Client %1").arg(i);
            client.staff_required_am = 1 + i % 2;
            client.staff_required_pm = 1;
            clients.push_back({QStringLiteral("client-%1").arg(i), client.toMap()});
        }
        OrganizationModel organization;
        organization.name = QStringLiteral("Riverside Care");
        await(store->putAll(Collections::employees, staff));
        await(store->putAll(Collections::serviceUsers, clients));
        await(store->put(Collections::settings, organization.id, organization.toMap()));
    }
    return dir.path();
}

void BM_BootToFirstFetches(benchmark::State& state) {
    QStandardPaths::setTestModeEnabled(true);
    const QString dataDir = seededDataDir();
    BootSteps steps = defaultBootSteps(dataDir);
    // No network in a benchmark, and the launch backup runs beside the boot,
    // not inside it.
    steps.initializeUpdates = [] { return QtFuture::makeReadyFuture(); };
    steps.startLaunchBackup = [](std::shared_ptr<LocalStore>) {
        return QtFuture::makeReadyFuture(std::optional<QString>{});
    };
    QObject context;
    for (auto _ : state) {
        await(boot(steps, &context));
        DataService& data = DataService::instance();
        const auto staff = await(data.fetchEmployees());
        const auto clients = await(data.fetchServiceUsers());
        const auto organization = await(data.fetchOrganization());
        if (staff.size() != 150 || clients.size() != 200 || organization.name.isEmpty())
            state.SkipWithError("the seeded store did not read back");
    }
}
BENCHMARK(BM_BootToFirstFetches)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
