// The rota grid of a large service: 300 clients, 3 patterns, a week and a
// month (printed as blocks of seven days); and the week with names in many
// scripts, which takes the embedded, shaped fonts.
#include "services/print/rota_pdf_service.h"

#include <benchmark/benchmark.h>

namespace {

// Holds the four inputs that generateRotaPdfBytes takes, built once per benchmark and passed to
// gridPdf.
struct LargeService {
    AssignmentMap assignments;
    QList<ServiceUserModel> clients;
    QList<QDate> dates;
    QList<ShiftPattern> patterns;
};

enum class Names { western, mixedScripts };

// Builds 3 patterns, `days` dates from 6 January 2025, 200 staff and 300 clients. Names come from
// the western or the mixed-script lists.
LargeService largeService(int days, Names names = Names::western) {
    LargeService service;
    const QStringList locations = {"Leicester", "Derby", "Nottingham", "Loughborough"};
    const QStringList westernFirst = {"Alice", "Bartholomew", "Chidi", "Zoë", "Lukasz", "Priya", "Siobhán", "Tom"};
    const QStringList westernLast = {"Smith", "Featherstonehaugh", "Okafor", "Ørsted", "Nowak", "Sharma", "O'Neill"};
    const QStringList mixedFirst = {"Alice", "Łukasz", "Ștefan", "Ольга", "Γιώργος", "محمد", "דוד", "प्रिया"};
    const QStringList mixedLast = {"Smith", "Nguyễn", "Иванова", "Παπαδόπουλος", "الأحمد", "כהן", "王小明", "김민준"};
    const QStringList& firstNames = names == Names::western ? westernFirst : mixedFirst;
    const QStringList& lastNames = names == Names::western ? westernLast : mixedLast;
    // The third pattern id has 13 characters and the others have 2. The id length feeds the fill
    // rule below.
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
        // The first name is picked by s % size and the last name by (s / 3) % size. For s = 10
        // with the western lists, that is first name 2 and last name 3, giving "Zoë Ørsted".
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

// The loop waits for the future in each iteration, so the whole generation is timed. pdf_kb
// records the size of the last PDF made.
void gridPdf(benchmark::State& state, const LargeService& service) {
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
void BM_WeeklyGridPdf(benchmark::State& state) { gridPdf(state, largeService(7)); }
void BM_WeeklyGridPdfMixedScripts(benchmark::State& state) {
    gridPdf(state, largeService(7, Names::mixedScripts));
}
// Thirty-one days from 6 January 2025 end on 5 February 2025.
void BM_MonthGridPdf(benchmark::State& state) { gridPdf(state, largeService(31)); }
// Only the mean, median and spread of the repetitions are reported.
BENCHMARK(BM_WeeklyGridPdf)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_WeeklyGridPdfMixedScripts)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_MonthGridPdf)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);

}  // namespace
