// The rota grid of a large service: 300 clients, 3 patterns, a week and a
// month (printed as blocks of seven days).
#include "services/print/rota_pdf_service.h"

#include <benchmark/benchmark.h>

namespace {

struct LargeService {
    AssignmentMap assignments;
    QList<ServiceUserModel> clients;
    QList<QDate> dates;
    QList<ShiftPattern> patterns;
};

LargeService largeService(int days) {
    LargeService service;
    const QStringList locations = {"Leicester", "Derby", "Nottingham", "Loughborough"};
    const QStringList firstNames = {"Alice", "Bartholomew", "Chidi", "Zoë", "Łukasz", "Priya", "Siobhán", "Tom"};
    const QStringList lastNames = {"Smith", "Featherstonehaugh", "Okafor", "Ørsted", "Nowak", "Sharma", "O'Neill"};
    for (const auto& [id, name] : {std::pair{"am", "AM Shift"}, {"pm", "PM Shift"}, {"1712000000000", "Night"}}) {
        ShiftPattern p;
        p.id = id;
        p.name = name;
        service.patterns << p;
    }
    for (int d = 0; d < days; ++d) service.dates << QDate(2025, 1, 6).addDays(d);
    QList<EmployeeModel> staff;
    for (int s = 0; s < 200; ++s) {
        EmployeeModel e;
        e.id = QStringLiteral("staff-%1").arg(s);
        e.name = firstNames[s % firstNames.size()] + u' ' + lastNames[(s / 3) % lastNames.size()];
        staff << e;
    }
    for (int c = 0; c < 300; ++c) {
        ServiceUserModel client;
        client.id = QStringLiteral("client-%1").arg(c);
        client.name = QStringLiteral("Client %1 %2").arg(c).arg(lastNames[c % lastNames.size()]);
        client.location = locations[c % locations.size()];
        service.clients << client;
        for (const QDate& date : service.dates)
            for (const ShiftPattern& p : service.patterns)
                if ((c + date.day() + int(p.id.size())) % 4 != 0)  // three slots in four filled
                    service.assignments.set(client.id + u'_' + date.toString("yyyy-MM-dd") + u'_' + p.id,
                                         staff[(c * 7 + date.day()) % staff.size()]);
    }
    return service;
}

void gridPdf(benchmark::State& state, int days) {
    const LargeService service = largeService(days);
    qint64 bytes = 0;
    for (auto _ : state) {
        QFuture<QByteArray> future =
            RotaPdfService::generateRotaPdfBytes(service.assignments, service.clients, service.dates, service.patterns);
        future.waitForFinished();
        bytes = future.result().size();
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["pdf_kb"] = double(bytes) / 1024.0;
}
void BM_WeeklyGridPdf(benchmark::State& state) { gridPdf(state, 7); }
void BM_MonthGridPdf(benchmark::State& state) { gridPdf(state, 31); }
BENCHMARK(BM_WeeklyGridPdf)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_MonthGridPdf)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);

}  // namespace
