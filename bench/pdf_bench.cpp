// The weekly rota grid of a large service: 300 clients, 7 days, 3 patterns.
#include "services/print/rota_pdf_service.h"

#include <benchmark/benchmark.h>

namespace {

struct LargeWeek {
    AssignmentMap assignments;
    QList<ServiceUserModel> clients;
    QList<QDate> dates;
    QList<ShiftPattern> patterns;
};

LargeWeek largeWeek() {
    LargeWeek week;
    const QStringList locations = {"Leicester", "Derby", "Nottingham", "Loughborough"};
    const QStringList firstNames = {"Alice", "Bartholomew", "Chidi", "Zoë", "Łukasz", "Priya", "Siobhán", "Tom"};
    const QStringList lastNames = {"Smith", "Featherstonehaugh", "Okafor", "Ørsted", "Nowak", "Sharma", "O'Neill"};
    for (const auto& [id, name] : {std::pair{"am", "AM Shift"}, {"pm", "PM Shift"}, {"1712000000000", "Night"}}) {
        ShiftPattern p;
        p.id = id;
        p.name = name;
        week.patterns << p;
    }
    for (int d = 0; d < 7; ++d) week.dates << QDate(2025, 1, 6).addDays(d);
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
        week.clients << client;
        for (const QDate& date : week.dates)
            for (const ShiftPattern& p : week.patterns)
                if ((c + date.day() + int(p.id.size())) % 4 != 0)  // three slots in four filled
                    week.assignments.set(client.id + u'_' + date.toString("yyyy-MM-dd") + u'_' + p.id,
                                         staff[(c * 7 + date.day()) % staff.size()]);
    }
    return week;
}

void BM_WeeklyGridPdf(benchmark::State& state) {
    const LargeWeek week = largeWeek();
    qint64 bytes = 0;
    for (auto _ : state) {
        QFuture<QByteArray> future =
            RotaPdfService::generateRotaPdfBytes(week.assignments, week.clients, week.dates, week.patterns);
        future.waitForFinished();
        bytes = future.result().size();
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["pdf_kb"] = double(bytes) / 1024.0;
}
BENCHMARK(BM_WeeklyGridPdf)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
