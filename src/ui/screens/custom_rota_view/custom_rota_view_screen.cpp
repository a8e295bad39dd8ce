/*
 * Shows rota assignments for a chosen date range as a filterable list, with printing and calendar
 * export. Each load takes a fresh number from m_load, and apply drops any reply that is not the
 * latest, so a slow earlier read cannot overwrite a newer one. A stacked widget switches between
 * loading, error, empty and list pages. Loaded data refills the three filter boxes and the row
 * pick. Filter changes re-pick from rows already held, while a date change reloads the range and
 * hands the held data to the loader. The date picker and the printer are kept as callables, and
 * print and export read from m_loaded.
 */
#include "ui/screens/custom_rota_view/custom_rota_view_screen.h"

#include "models/app_error.h"
#include "models/count_text.h"
#include "models/date_text.h"
#include "services/print/custom_rota_print.h"
#include "services/print/native_print_service.h"
#include "ui/screens/custom_rota_view/custom_rota_list_model.h"
#include "ui/widgets/app_help.h"
#include "ui/widgets/calendar_export_dialogs.h"
#include "ui/widgets/date_picker.h"
#include "ui/widgets/empty_state.h"
#include "ui/widgets/error_retry.h"
#include "ui/widgets/loading_indicator.h"
#include "ui/widgets/material_icon.h"
#include "ui/widgets/message_bar.h"
#include "ui/widgets/name_order.h"
#include "ui/widgets/screen_bar.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QSet>
#include <QStackedWidget>
#include <QTextStream>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Bounds for both date pickers.
const QDate earliestDate(2023, 1, 1);
const QDate latestDate(2030, 1, 1);

HelpTopic helpTopic() {
    return {QStringLiteral("Custom Rota View"),
            {{QStringLiteral("What this screen does"),
              QStringLiteral("A flat, filterable list of published assignments across any date range — filter by "
                             "staff member, client or shift, and print the result as a PDF (e.g. one person's rota "
                             "for a month).")}}};
}

QComboBox* filterBox(const QString& label) {
    auto* box = new QComboBox;
    box->setAccessibleName(label);
    box->setToolTip(label);
    // Sizes to about twelve characters, so long names do not widen the filter row.
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    box->setMinimumContentsLength(12);
    return box;
}

QWidget* labelled(const QString& label, QWidget* field) {
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    auto* caption = new QLabel(label);
    caption->setTextFormat(Qt::PlainText);
    caption->setProperty("textStyle", "bodySmall");
    // Links the caption to its field for its shortcut and for assistive tools.
    caption->setBuddy(field);
    column->addWidget(caption);
    column->addWidget(field);
    return box;
}

// Fills a filter with its "all" entry and one entry per record (people by
// name, so typing a name's first letters finds them), keeping the chosen
// identifier when it is still there.
template <class Records>
void refill(QComboBox* box, const QString& allLabel, const Records& records, bool byName) {
    // The chosen id is read before clearing. Signals stay blocked through clearing, refilling and
    // restoring, so filterRows never runs on a half-filled box; if the id has gone, the box falls
    // back to "all" without a signal.
    const QVariant chosen = box->currentData();
    const QSignalBlocker blocker(box);
    box->clear();
    // The "all" entry has no data, so chosenId reads it as no filter.
    box->addItem(allLabel);
    QList<std::pair<QString, QString>> entries;
    for (const auto& record : records) entries.append({record.name, record.id});
    // People are sorted by name; shift patterns keep their loaded order.
    if (byName) NameOrder::sort(entries, [](const auto& entry) { return entry.first; });
    for (const auto& [name, id] : entries) box->addItem(name, id);
    const int at = chosen.isValid() ? box->findData(chosen) : -1;
    box->setCurrentIndex(at < 0 ? 0 : at);
}

// An invalid item value, which only the "all" entry has, means the filter is off.
std::optional<QString> chosenId(const QComboBox* box) {
    const QVariant id = box->currentData();
    if (!id.isValid()) return std::nullopt;
    return id.toString();
}

}  // namespace

CustomRotaViewScreen::CustomRotaViewScreen(const ScreenContext& context, QWidget* parent)
    : QWidget(parent),
      m_data(context.data),
      m_pickDate([this](const QDate& initial, const QDate& first, const QDate& last, const QString& title) {
          return DatePickerDialog::pick(this, initial, first, last, title);
      }),
      m_printer(&NativePrintService::printRota),
      m_rangeStart(QDate::currentDate().addDays(-7)),
      m_rangeEnd(QDate::currentDate().addDays(7)) {
    setObjectName(QStringLiteral("customRotaViewScreen"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* bar = new ScreenBar(QStringLiteral("Custom Rota View"));
    bar->addAction(new HelpButton(helpTopic()));
    m_print = bar->addIconButton(QStringLiteral("print"), QStringLiteral("Print this view as PDF"));
    m_refresh = bar->addIconButton(QStringLiteral("refresh"), QStringLiteral("Refresh"));
    m_exportCalendars = bar->addIconButton(QStringLiteral("ios_share"), QStringLiteral("Export calendars…"));
    connect(m_print, &QToolButton::clicked, this, &CustomRotaViewScreen::print);
    connect(m_exportCalendars, &QToolButton::clicked, this, &CustomRotaViewScreen::exportCalendars);
    connect(m_refresh, &QToolButton::clicked, this, &CustomRotaViewScreen::loadData);
    column->addWidget(bar);
    // Built before the results stack: it fills the filters with only their "all" entries and sets
    // the tile text, neither of which needs loaded data.
    column->addWidget(buildFilters());
    auto* divider = new QFrame;
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Plain);
    divider->setForegroundRole(QPalette::Mid);
    column->addWidget(divider);
    m_rowCount = new QLabel;
    m_rowCount->setTextFormat(Qt::PlainText);
    m_rowCount->setProperty("textStyle", "bodySmall");
    m_rowCount->setContentsMargins(24, 8, 24, 0);
    m_rowCount->hide();
    column->addWidget(m_rowCount);

    m_results = new QStackedWidget;
    m_loading = new QWidget;
    auto* loadingLayout = new QVBoxLayout(m_loading);
    auto* indicator = new LoadingIndicator(36);
    indicator->setAccessibleName(QStringLiteral("Loading"));
    loadingLayout->addWidget(indicator, 0, Qt::AlignCenter);
    m_results->addWidget(m_loading);
    m_error = new ErrorRetry;
    connect(m_error, &ErrorRetry::retryRequested, this, &CustomRotaViewScreen::loadData);
    m_results->addWidget(m_error);
    m_empty = new EmptyState(QStringLiteral("search_off"), QStringLiteral("No assignments found"),
                             QStringLiteral("Try widening the date range or clearing the staff/client/shift filters. "
                                            "Only PUBLISHED (live) rotas appear here."));
    m_results->addWidget(m_empty);
    m_model = new CustomRotaListModel(this);
    m_list = new QListView;
    m_list->setObjectName(QStringLiteral("customRotaList"));
    m_list->setAccessibleName(QStringLiteral("Assignments"));
    m_list->setModel(m_model);
    m_list->setItemDelegate(new CustomRotaRowDelegate(m_list));
    // Safe because the delegate gives every row the same size hint.
    m_list->setUniformItemSizes(true);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_results->addWidget(m_list);
    column->addWidget(m_results, 1);
    // Runs last, since setLoading touches the row count, the filter panel and the bar buttons.
    loadData();
}

QWidget* CustomRotaViewScreen::buildFilters() {
    m_filterPanel = new QWidget;
    m_filterPanel->setObjectName(QStringLiteral("filterPanel"));
    m_filterPanel->setProperty("role", "sidebar");
    m_filterPanel->setAttribute(Qt::WA_StyledBackground);
    auto* column = new QVBoxLayout(m_filterPanel);
    column->setContentsMargins(24, 12, 24, 12);
    column->setSpacing(12);

    auto* tiles = new QHBoxLayout;
    tiles->setSpacing(12);
    m_startTile = dateTile(QStringLiteral("calendar_today"), QStringLiteral("Start Date"));
    m_endTile = dateTile(QStringLiteral("calendar_month"), QStringLiteral("End Date"));
    connect(m_startTile, &QPushButton::clicked, this, [this] { pickDate(true); });
    connect(m_endTile, &QPushButton::clicked, this, [this] { pickDate(false); });
    tiles->addWidget(m_startTile, 1);
    tiles->addWidget(m_endTile, 1);
    column->addLayout(tiles);

    auto* filters = new QHBoxLayout;
    filters->setSpacing(12);
    m_staffFilter = filterBox(QStringLiteral("Staff Filter"));
    m_clientFilter = filterBox(QStringLiteral("Client Filter"));
    m_shiftFilter = filterBox(QStringLiteral("Shift Filter"));
    filters->addWidget(labelled(QStringLiteral("Staff Filter"), m_staffFilter), 1);
    filters->addWidget(labelled(QStringLiteral("Client Filter"), m_clientFilter), 1);
    filters->addWidget(labelled(QStringLiteral("Shift Filter"), m_shiftFilter), 1);
    for (QComboBox* box : {m_staffFilter, m_clientFilter, m_shiftFilter})
        connect(box, &QComboBox::currentIndexChanged, this, &CustomRotaViewScreen::filterRows);
    column->addLayout(filters);
    fillFilters();
    updateTiles();
    return m_filterPanel;
}

QPushButton* CustomRotaViewScreen::dateTile(const QString& iconName, const QString& label) {
    auto* tile = new QPushButton;
    tile->setIcon(MaterialIcon::icon(iconName));
    tile->setIconSize(QSize(24, 24));
    tile->setAccessibleName(label);
    tile->setProperty("tileLabel", label);
    tile->setCursor(Qt::PointingHandCursor);
    tile->setStyleSheet(QStringLiteral("text-align: left; padding: 8px 12px;"));
    return tile;
}

void CustomRotaViewScreen::updateTiles() {
    // Each tile shows its label and, on a second line, its date; the date alone is also the
    // accessible description.
    for (auto [tile, date] : {std::pair{m_startTile, m_rangeStart}, std::pair{m_endTile, m_rangeEnd}}) {
        const QString value = dateText(date, QStringLiteral("dd MMM yyyy"));
        tile->setText(tile->property("tileLabel").toString() + QLatin1Char('\n') + value);
        tile->setAccessibleDescription(value);
    }
}

// Loading is recognised by the loading page being current; there is no separate flag.
bool CustomRotaViewScreen::isLoading() const { return m_results->currentWidget() == m_loading; }
QWidget* CustomRotaViewScreen::currentPage() const { return m_results->currentWidget(); }

// Turning loading off does not change the page; the caller picks the next one. Refresh stays
// enabled, so refreshing mid-load starts a newer load and the older reply is dropped.
void CustomRotaViewScreen::setLoading(bool loading) {
    if (loading) m_results->setCurrentWidget(m_loading);
    m_rowCount->hide();
    m_filterPanel->setEnabled(!loading);
    m_print->setEnabled(!loading);
    m_exportCalendars->setEnabled(!loading);
}

void CustomRotaViewScreen::loadData() {
    const int load = ++m_load;
    setLoading(true);
    // The continuation runs with the screen as context, on its thread.
    CustomRotaLoader::load(m_data, m_rangeStart, m_rangeEnd)
        .then(this, [this, load](const Result<CustomRotaData>& result) { apply(result, load); });
}

void CustomRotaViewScreen::loadAssignmentsInRange() {
    // With nothing held yet, a range change needs a full load.
    if (!m_loaded) {
        loadData();
        return;
    }
    const int load = ++m_load;
    setLoading(true);
    // The shown rows go with the read, so the old year is freed off this thread.
    CustomRotaData held = std::move(*m_loaded);
    // The model is emptied too, since it still shares the rows that held data carries. With
    // m_loaded reset, print and export see nothing loaded until the reply arrives.
    m_loaded.reset();
    m_model->setRows({}, {});
    CustomRotaLoader::loadRange(m_data, std::move(held), m_rangeStart, m_rangeEnd)
        .then(this, [this, load](const Result<CustomRotaData>& result) { apply(result, load); });
}

void CustomRotaViewScreen::apply(const Result<CustomRotaData>& result, int load) {
    // A stale reply changes nothing, not even the loading state of the newer request.
    if (load != m_load) return;
    setLoading(false);
    // On failure m_loaded is left as it was. filterRows refuses to show rows while the error page
    // is current.
    if (!result.ok()) {
        // The one diagnostic line of the program; the screen says it too.
        QTextStream(stdout) << "Error loading custom view data: " << result.error() << Qt::endl;
        m_error->setMessage(QStringLiteral("Could not read the rota: %1").arg(result.error()));
        m_results->setCurrentWidget(m_error);
        return;
    }
    m_loaded = result.value();
    // Filters are refilled before the rows are picked, so the pick uses choices that still exist.
    fillFilters();
    showRows();
}

void CustomRotaViewScreen::fillFilters() {
    // With nothing loaded, an empty data set leaves each box with only its "all" entry.
    const CustomRotaData none;
    const CustomRotaData& d = m_loaded ? *m_loaded : none;
    refill(m_staffFilter, QStringLiteral("All Staff"), d.staff, true);
    refill(m_clientFilter, QStringLiteral("All Clients"), d.clients, true);
    refill(m_shiftFilter, QStringLiteral("All Shifts"), d.patterns, false);
}

CustomRotaFilters CustomRotaViewScreen::filters() const {
    return {chosenId(m_staffFilter), chosenId(m_clientFilter), chosenId(m_shiftFilter)};
}

void CustomRotaViewScreen::filterRows() {
    // Ignores filter changes before data arrives, while loading, and on the error page.
    if (m_loaded && !isLoading() && m_results->currentWidget() != m_error) showRows();
}

void CustomRotaViewScreen::showRows() {
    // Picks positions from every held row by range and by the current filters; the rows pointer
    // must be set.
    std::vector<int> picked = filterCustomRotaRows(*m_loaded->rows, m_rangeStart, m_rangeEnd, filters());
    const bool empty = picked.empty();
    m_rowCount->setText(countText(qsizetype(picked.size()), QStringLiteral("row"), QStringLiteral("rows")));
    m_rowCount->setAccessibleName(m_rowCount->text());
    m_rowCount->show();
    // Months are shown when start and end fall in different calendar months. For example, from the
    // 28th of one month to the 5th of the next gives true; two dates in the same month give false.
    const bool withMonth = QDate(m_rangeStart.year(), m_rangeStart.month(), 1) != QDate(m_rangeEnd.year(), m_rangeEnd.month(), 1);
    m_model->setRows(m_loaded->rows, std::move(picked), withMonth);
    // An empty pick shows the empty state instead of an empty list.
    m_results->setCurrentWidget(empty ? static_cast<QWidget*>(m_empty) : m_list);
}

void CustomRotaViewScreen::pickDate(bool start) {
    // Either end can be moved past the other here; only print refuses such a range.
    const QDate current = start ? m_rangeStart : m_rangeEnd;
    const std::optional<QDate> picked =
        m_pickDate(current, earliestDate, latestDate, start ? QStringLiteral("Start Date") : QStringLiteral("End Date"));
    if (!picked) return;
    (start ? m_rangeStart : m_rangeEnd) = *picked;
    updateTiles();
    // Reloads the new range, handing the held data to the loader.
    loadAssignmentsInRange();
}

void CustomRotaViewScreen::print() {
    if (m_rangeStart > m_rangeEnd) {
        MessageBar::show(this, QStringLiteral("The start date is after the end date."), MessageKind::notice);
        return;
    }
    const CustomRotaData none;
    const CustomRotaData& d = m_loaded ? *m_loaded : none;
    const CustomRotaPrintInput input =
        customRotaPrintInput(*d.assignments, d.clients, d.patterns, m_rangeStart, m_rangeEnd, filters());
    // The printer is copied so the continuation does not reach back into the screen for it.
    const Printer printer = m_printer;
    // Empty PDF bytes print nothing. unwrap flattens the printer's future into this chain, so a
    // failure at either stage reaches onFailed, which reports the exception being handled.
    customRotaPdfBytes(input, d.staff, filters())
        .then(this, [printer](const QByteArray& bytes) { return bytes.isEmpty() ? QtFuture::makeReadyFuture() : printer(bytes); })
        .unwrap()
        .onFailed(this, [this] {
            MessageBar::show(this, QStringLiteral("Print Error: %1").arg(errorMessage(std::current_exception())));
        });
}

void CustomRotaViewScreen::exportCalendars() {
    // Nothing is exported before data has loaded.
    if (!m_loaded) return;
    QStringList staffIds;
    QSet<QString> seen;
    // Staff come from the rows currently shown, so range and filters apply. Each id is listed
    // once, in order of first appearance.
    for (int i = 0; i < m_model->rowCount(); ++i) {
        const QString& id = m_model->row(i).staffId;
        if (!seen.contains(id)) {
            seen.insert(id);
            staffIds << id;
        }
    }
    // The dialogs get the full loaded data, plus these staff and the current range.
    CalendarExportDialogs::askForEach(this, *m_loaded, staffIds, {m_rangeStart, m_rangeEnd});
}
