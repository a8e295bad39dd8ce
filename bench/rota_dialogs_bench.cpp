// The rota screen's dialogs on a large service: the candidate picker with 200
// ranked rows and the auto-fill preview with a week of proposals, each built
// and painted once (offscreen, at their own size).
#include "ui/screens/rota/auto_fill_preview_dialog.h"
#include "ui/screens/rota/candidate_picker_dialog.h"

#include "support/engine_fixtures.h"

#include <QImage>
#include <benchmark/benchmark.h>
#include <vector>

namespace {

// Ids run from s0 to s(n-1), and each fixture name is replaced with a numbered one.
std::vector<EmployeeModel> manyStaff(int n) {
    std::vector<EmployeeModel> staff;
    staff.reserve(size_t(n));
    for (int i = 0; i < n; ++i) {
        staff.push_back(fixture::person(QStringLiteral("s%1").arg(i)));
        staff.back().name = QStringLiteral("Staff member %1").arg(i);
    }
    return staff;
}

// Renders the widget into an offscreen image of its current size. The widget is never shown on
// screen.
void paint(QWidget& widget) {
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    widget.render(&image);
    benchmark::DoNotOptimize(image.constBits());
}

void BM_CandidatePickerOpen(benchmark::State& state) {
    const std::vector<EmployeeModel> staff = manyStaff(200);
    QList<CandidateRow> rows;
    for (size_t i = 0; i < staff.size(); ++i) {
        CandidateRow row;
        // The pointer refers to an element of staff. That vector is const and outlives the loop,
        // so the pointer stays valid.
        row.staff = &staff[i];
        // The scores are spread by i * 37 % 1000; for example, i = 30 gives 110. Every fourth row
        // gets a blocking verdict.
        row.score.total = qint64(i * 37 % 1000);
        row.score.components = {{QStringLiteral("Regular carer"), 1000}, {QStringLiteral("Hours target"), -200}};
        if (i % 4 == 0) row.verdict = {false, QStringLiteral("P1 Block: On holiday"), ValidationSeverity::block};
        rows.append(row);
    }
    for (auto _ : state) {
        // A new dialog is built and painted in each iteration, so both steps are timed.
        CandidatePickerDialog dialog(QStringLiteral("Client 1 · Mon 06 May · AM"), rows, QStringLiteral("Staff 1"));
        paint(dialog);
    }
}
BENCHMARK(BM_CandidatePickerOpen)->Unit(benchmark::kMillisecond);

void BM_AutoFillPreviewOpen(benchmark::State& state) {
    const std::vector<EmployeeModel> staff = manyStaff(200);
    QList<ServiceUserModel> clients;
    for (int c = 0; c < 300; ++c) clients.append(fixture::client(QStringLiteral("c%1").arg(c)));
    const QList<ShiftPattern> patterns = {fixture::pattern("am", "08:00", "14:00"),
                                          fixture::pattern("pm", "14:00", "20:00")};
    ScheduleResult result;
    // 300 clients × 7 days × 2 patterns gives 4,200 proposals. Each carries a reason and uses
    // staff member (c + d) % 200.
    for (int c = 0; c < 300; ++c)
        for (int d = 0; d < 7; ++d)
            for (const char* p : {"am", "pm"}) {
                // A slot id looks like c12_<ISO date>_am.
                const QString slot = QStringLiteral("c%1_%2_%3")
                                         .arg(c)
                                         .arg(fixture::monday.addDays(d).toString(Qt::ISODate), QLatin1String(p));
                result.assignments.emplace_back(slot, staff[size_t((c + d) % 200)]);
                result.reasons.emplace_back(slot, QStringLiteral("Regular carer +1000 · Hours target +500"));
            }
    for (auto _ : state) {
        AutoFillPreviewDialog dialog(result, clients, patterns);
        paint(dialog);
    }
    state.counters["proposals"] = double(result.assignments.size());
}
BENCHMARK(BM_AutoFillPreviewOpen)->Unit(benchmark::kMillisecond);

}  // namespace
