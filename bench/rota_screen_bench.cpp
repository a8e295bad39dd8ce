// The rota screen on a large week: 300 clients, 200 staff, three patterns
// (one a night shift), seven days, about a quarter of the slots filled, in a
// store on disk. Measured: opening the screen to a painted grid (offscreen,
// 1920 x 1080), a drop with the new verdicts of every occupied slot, the
// conflicts and the hours, the verdict while dragging over a slot, the
// candidate rows of a slot, painting the grid after a scroll, auto-fill up
// to the preview shown (closed at once, so nothing waits for a click), and
// the memory of 50 undo steps.
#include "services/data/data_service.h"
#include "services/engine/rota_slots.h"
#include "services/store/sqlite_store.h"
#include "support/test_support.h"
#include "ui/screens/rota/rota_document.h"
#include "ui/screens/rota/rota_grid_model.h"
#include "ui/screens/rota/rota_grid_view.h"
#include "ui/screens/rota/rota_screen.h"
#include "ui/screens/rota/auto_fill_preview_dialog.h"
#include "ui/screens/rota/scheduler_warnings_dialog.h"

#include <benchmark/benchmark.h>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QUndoStack>

namespace {

const QDate weekStart(2024, 5, 6);

QString staffId(int i) { return QStringLiteral("s%1").arg(i); }
QString clientId(int i) { return QStringLiteral("c%1").arg(i); }

// The large week as stored documents.
struct LargeRota {
    QTemporaryDir dir;
    std::shared_ptr<SqliteStore> store = SqliteStore::open(dir.path()).result();
    std::unique_ptr<DataService> data = std::make_unique<DataService>(store, dir.path());
    QStringList filledSlots;

    LargeRota() {
        QRandomGenerator rng(42);
        const QStringList groups = {"General", "North", "South"};
        DocBatch staff, clients, patterns;
        QList<ShiftPattern> patternList;
        const auto pattern = [&](const char* id, const char* start, const char* end) {
            ShiftPattern p;
            p.id = id;
            p.name = QString::fromLatin1(id).toUpper();
            p.startTime = start;
            p.endTime = end;
            patternList.append(p);
            patterns.push_back({p.id, p.toMap()});
        };
        pattern("am", "07:00", "14:00");
        pattern("pm", "14:00", "22:00");
        pattern("night", "22:00", "07:00");
        for (int i = 0; i < 200; ++i) {
            EmployeeModel e;
            e.id = staffId(i);
            e.name = QStringLiteral("Staff Member %1").arg(i);
            e.role = i % 5 == 0 ? "Nurse" : "Carer";
            e.assignedGroups = {groups[i % 3]};
            e.colorValue = 0xFF000000 | (0x40 + i % 0x80) << 16 | 0xB0 << 8 | 0xE0;
            for (int h = 0; h < 3; ++h)
                e.holidays.append(QDateTime(weekStart.addDays(int(rng.bounded(30)) - 10), QTime()));
            staff.push_back({e.id, e.toMap()});
        }
        QList<ServiceUserModel> clientList;
        for (int i = 0; i < 300; ++i) {
            ServiceUserModel c;
            c.id = clientId(i);
            c.name = QStringLiteral("Client %1").arg(i);
            c.staff_required_am = rng.bounded(4);
            c.staff_required_pm = rng.bounded(4);
            c.group = groups[i % 3];
            c.assignedStaffIds = {staffId(int(rng.bounded(200)))};
            clientList.append(c);
            clients.push_back({c.id, c.toMap()});
        }
        store->putAll("employees", staff).waitForFinished();
        store->putAll("service_users", clients).waitForFinished();
        store->putAll("shift_patterns", patterns).waitForFinished();
        const QStringList slotIds = AutoScheduler::buildAllSlotIds(
            clientList, patternList, RotaRulesEngine::getVisibleDates(std::nullopt, weekStart));
        QHash<QString, Json> days;
        for (const QString& slot : slotIds) {
            if (rng.bounded(4) != 0) continue;
            filledSlots.append(slot);
            Json& day = days[rota::splitSlot(slot, {}).day];
            if (day.is_null()) day = Json::object();
            day[toStd(slot)] = toStd(staffId(int(rng.bounded(200))));
        }
        DocBatch rotaDays;
        for (auto it = days.cbegin(); it != days.cend(); ++it)
            rotaDays.push_back({it.key(), Json{{"assignments", it.value()},
                                               {"lastUpdated", "2024-05-01T10:00:00.000"},
                                               {"lastUpdatedBy", "bench"}}});
        store->putAll("rota_days", rotaDays).waitForFinished();
    }
};

LargeRota& largeRota() {
    static LargeRota rota;
    return rota;
}

// One open screen over the large week, shared by the benchmarks that edit.
struct OpenScreen {
    RotaScreen screen{*largeRota().data, QDate(2024, 5, 8)};
    OpenScreen() {
        screen.resize(1920, 1080);
        screen.show();
        spinUntil([&] { return !screen.document()->isLoading(); }, 60000);
    }
};
// Auto-fill as the button runs it, unattended: the screen's preview and
// warnings dialogs are closed as soon as they are shown ("Cancel", "OK"), so
// the working rota is left as it was. Gives the result and how long it took
// from the start to the preview being shown (to the result when there is no
// preview).
struct AutoFillRun {
    ScheduleResult result;
    double toPreviewMs = 0;
};

class CloseRotaDialogs : public QObject {
public:
    QElapsedTimer clock;
    double previewShownMs = -1;

    CloseRotaDialogs() { qApp->installEventFilter(this); }
    ~CloseRotaDialogs() override { qApp->removeEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Show) return false;
        auto* dialog = qobject_cast<QDialog*>(watched);
        const bool preview = qobject_cast<AutoFillPreviewDialog*>(watched) != nullptr;
        if (!dialog || !(preview || qobject_cast<SchedulerWarningsDialog*>(watched))) return false;
        if (preview && previewShownMs < 0) previewShownMs = double(clock.nsecsElapsed()) / 1e6;
        QMetaObject::invokeMethod(dialog, &QDialog::reject, Qt::QueuedConnection);
        return false;
    }
};

AutoFillRun autoFill(RotaDocument& doc) {
    CloseRotaDialogs closer;
    std::optional<ScheduleResult> result;
    double resultMs = 0;
    // Connected after the screen: called once its dialogs have been answered.
    const auto connection = QObject::connect(&doc, &RotaDocument::autoFillReady, [&](const ScheduleResult& r) {
        result = r;
        resultMs = double(closer.clock.nsecsElapsed()) / 1e6;
    });
    closer.clock.start();
    doc.runAutoFill();
    spinUntil([&] { return result.has_value(); }, 60000);
    QObject::disconnect(connection);
    return {result.value_or(ScheduleResult{}), closer.previewShownMs >= 0 ? closer.previewShownMs : resultMs};
}

OpenScreen& openScreen() {
    static OpenScreen* s = new OpenScreen;  // kept until exit: Qt tears down first
    return *s;
}

double residentMegabytes() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    return 0;
}

void BM_RotaOpenToPaintedGrid(benchmark::State& state) {
    LargeRota& rota = largeRota();
    for (auto _ : state) {
        RotaScreen screen(*rota.data, QDate(2024, 5, 8));
        screen.resize(1920, 1080);
        screen.show();
        spinUntil([&] { return !screen.document()->isLoading(); }, 60000);
        const QImage painted = screen.grab().toImage();
        benchmark::DoNotOptimize(painted.width());
        state.PauseTiming();
        state.counters["slotIds"] = double(screen.gridModel()->rowCount() * screen.gridModel()->columnCount());
        state.ResumeTiming();
    }
}
BENCHMARK(BM_RotaOpenToPaintedGrid)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// A drop: the command, every occupied slot judged again, conflicts, hours, the model told.
void BM_RotaDropWithJudgement(benchmark::State& state) {
    RotaDocument& doc = *openScreen().screen.document();
    const QStringList& slotIds = largeRota().filledSlots;
    int n = 0;
    for (auto _ : state) {
        doc.assign(slotIds[n % slotIds.size()], staffId((n * 7) % 200));
        ++n;
    }
    state.counters["occupied"] = double(doc.assignments().size());
    while (doc.canUndo()) doc.undo();
}
BENCHMARK(BM_RotaDropWithJudgement)->Unit(benchmark::kMillisecond);

void BM_RotaHoverVerdict(benchmark::State& state) {
    RotaDocument& doc = *openScreen().screen.document();
    const QStringList& slotIds = largeRota().filledSlots;
    int n = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(doc.verdictForPlacing(staffId((n * 13) % 200), slotIds[n % slotIds.size()]));
        ++n;
    }
}
BENCHMARK(BM_RotaHoverVerdict)->Unit(benchmark::kMicrosecond);

void BM_RotaCandidateRows(benchmark::State& state) {
    RotaDocument& doc = *openScreen().screen.document();
    const QStringList& slotIds = largeRota().filledSlots;
    int n = 0;
    for (auto _ : state) benchmark::DoNotOptimize(doc.candidatesForSlot(slotIds[n++ % slotIds.size()]).size());
}
BENCHMARK(BM_RotaCandidateRows)->Unit(benchmark::kMillisecond);

// The visible part of the grid painted after a scroll of one row and one
// column, in the density given as the argument (0 "Week", 1 "Comfortable").
void BM_RotaPaintAfterScroll(benchmark::State& state) {
    RotaGridView* grid = openScreen().screen.grid();
    grid->setDensity(state.range(0) == 0 ? RotaDensity::week : RotaDensity::comfortable);
    QImage target(grid->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    const int columnWidth = grid->sizes().columnWidth;
    int n = 0;
    for (auto _ : state) {
        ++n;
        grid->verticalScrollBar()->setValue((n * RotaGridView::rowHeight) % grid->verticalScrollBar()->maximum());
        grid->horizontalScrollBar()->setValue((n * columnWidth) % qMax(1, grid->horizontalScrollBar()->maximum()));
        QPainter painter(&target);
        grid->viewport()->render(&painter);
    }
    state.counters["viewport_w"] = grid->viewport()->width();
    state.counters["viewport_h"] = grid->viewport()->height();
    state.counters["column_w"] = columnWidth;
    grid->setDensity(RotaDensity::week);
}
BENCHMARK(BM_RotaPaintAfterScroll)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// From the button to the preview shown on the screen (then cancelled).
void BM_RotaAutoFillToPreview(benchmark::State& state) {
    RotaDocument& doc = *openScreen().screen.document();
    for (auto _ : state) {
        const AutoFillRun run = autoFill(doc);
        state.SetIterationTime(run.toPreviewMs / 1000.0);
        state.counters["proposals"] = double(run.result.assignments.size());
    }
}
BENCHMARK(BM_RotaAutoFillToPreview)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

// Resident memory of the open screen after 50 steps of auto-fill size.
void BM_RotaMemoryWithFiftyUndoSteps(benchmark::State& state) {
    RotaDocument& doc = *openScreen().screen.document();
    const ScheduleResult result = autoFill(doc).result;
    const double before = residentMegabytes();
    for (auto _ : state) {
        for (int i = 0; i < RotaDocument::undoLimit; ++i) {
            if (i % 2 == 0)
                doc.applyAutoFill(AssignmentMap::fromFilled(result.assignments), result.reasons);
            else
                doc.assign(largeRota().filledSlots[i], staffId(i));
        }
    }
    state.counters["undo_steps"] = doc.undoStack()->count();
    state.counters["rss_MB"] = residentMegabytes();
    state.counters["rss_growth_MB"] = residentMegabytes() - before;
}
BENCHMARK(BM_RotaMemoryWithFiftyUndoSteps)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
