/*
 * Shows and edits one staff member's availability for one month at a time. The constructor builds
 * a stacked page (loading, error, grid), then initialLoad fetches the shift patterns and a fresh
 * copy of the staff member before the grid is shown. AvailabilityGridModel holds the shown month;
 * clicks and keys toggle its cells through GridView, and the chips set whole months or columns.
 * m_knownAvailability is the screen's copy of what is stored: it picks the month to show, and it
 * is updated after each successful save or sync. m_isLoading blocks toggles, month moves, saves
 * and syncs while a read or write is running, and m_hasChanges drives the save button and the
 * discard prompts.
 */
#include "ui/screens/availability/availability_grid_screen.h"

#include "services/data/data_service.h"
#include "services/data/data_service_support.h"
#include "ui/screens/availability/availability_grid_model.h"
#include "ui/theme/app_theme.h"
#include "ui/widgets/app_bar.h"
#include "ui/widgets/app_help.h"
#include "ui/widgets/chip.h"
#include "ui/widgets/confirm_dialog.h"
#include "ui/widgets/loading_indicator.h"
#include "ui/widgets/material_icon.h"
#include "ui/widgets/message_bar.h"
#include "ui/widgets/page_stack.h"
#include "ui/widgets/when_done.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Width in pixels shared by the "Date" head label and grid column 0, so the heads line up with the
// cells.
constexpr int dateColumnWidth = 80;
// Fixed height of every grid row, applied through the hidden vertical header.
constexpr int cellRowHeight = 44;
// Fill, outline and tick-or-cross colour of one cell state.
struct CellColors {
    QColor fill, border, mark;
};

// Pale green and red cells in light mode; deep ones with pale marks in dark
// mode, so the grid never glares on a dark window.
const CellColors& cellColors(bool available) {
    // Index 0 holds the unavailable colours and index 1 the available ones, matching the
    // [available ? 1 : 0] lookup below. Both tables are built once, on the first call.
    static const CellColors light[2] = {{QColor(0xFF, 0xEB, 0xEE), QColor(0xEF, 0x9A, 0x9A), QColor(0xC6, 0x28, 0x28)},
                                        {QColor(0xE8, 0xF5, 0xE9), QColor(0xA5, 0xD6, 0xA7), QColor(0x2E, 0x7D, 0x32)}};
    static const CellColors dark[2] = {{QColor(0x3E, 0x1B, 0x1E), QColor(0x8E, 0x3B, 0x3B), QColor(0xEF, 0x9A, 0x9A)},
                                       {QColor(0x1C, 0x36, 0x20), QColor(0x3F, 0x7A, 0x45), QColor(0xA5, 0xD6, 0xA7)}};
    // The theme is read on every call, so painting after a light/dark switch picks the new table
    // without any other notice.
    return (AppTheme::current().dark ? dark : light)[available ? 1 : 0];
}
// Title of the discard prompt, used both when changing month and when leaving the page.
const QString unsavedTitle = QStringLiteral("Discard unsaved changes?");

// Help text behind the app bar's help button. It is shown to the user only, and nothing here
// enforces it.
HelpTopic availabilityHelp() {
    return {QStringLiteral("Availability"),
            {{QStringLiteral("How availability works"),
              QStringLiteral("Set when an employee can work, per month. You can set a WEEKLY pattern (e.g. never "
                             "available Monday AM) and SPECIFIC dates, which override the weekly pattern for that "
                             "day only.")},
             {QStringLiteral("Effect on scheduling"),
              QStringLiteral("Marked-unavailable slots are hard blocks: Auto-Fill skips the person and manual "
                             "drag-drop rejects them.")}}};
}

// The stored staff member, read afresh: none only when no such document
// exists; one that cannot be read fails with a message naming it.
QFuture<std::optional<EmployeeModel>> readStaffMember(DataService& data, const QString& id) {
    // A missing document gives an empty optional. A present one is converted with readDoc, so a
    // conversion failure fails the returned future rather than giving an empty result.
    return data.store().getById(Collections::employees, id).then([](const std::optional<StoredDoc>& doc) {
        if (!doc) return std::optional<EmployeeModel>();
        return std::optional(DataServiceSupport::readDoc(*doc, Collections::employees,
                                                         DataServiceSupport::fromDoc<EmployeeModel>));
    });
}

// The month's full name and four-digit year. It is used for the month bar, the discard prompt and
// the sync warning list.
QString monthTitle(const QDate& month) { return month.toString(QStringLiteral("MMMM yyyy")); }

// Paints a cell as a rounded tick or cross, and the date column as text
// (bold blue for today).
class CellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // save and restore bracket the painting, so the font, pen and antialiasing set here do not
    // leak into other cells.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        // Column 0 is the date column. Its text comes from the model's display role, and TodayRole
        // picks bold blue or the palette's normal text colour.
        if (index.column() == 0) {
            QFont font = option.font;
            const bool today = index.data(AvailabilityGridModel::TodayRole).toBool();
            font.setBold(today);
            painter->setFont(font);
            painter->setPen(today ? QColor(0x19, 0x76, 0xD2) : option.palette.color(QPalette::Text));
            // Text is inset 8 pixels from the left edge of the column.
            painter->drawText(option.rect.adjusted(8, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                              index.data().toString());
        } else {
            // Shift cells never draw text. They draw a rounded box inset 4 pixels across and 2
            // down, with radius 8, filled from cellColors.
            const bool available = index.data(AvailabilityGridModel::AvailableRole).toBool();
            const QRectF cell = QRectF(option.rect).adjusted(4, 2, -4, -2);
            QPainterPath shape;
            shape.addRoundedRect(cell, 8, 8);
            const CellColors& colors = cellColors(available);
            painter->fillPath(shape, colors.fill);
            // Selection is off, so the current cell is marked by a 2-pixel highlight outline in
            // place of the 1-pixel state border.
            const bool focused = option.state & QStyle::State_HasFocus;
            painter->setPen(QPen(focused ? option.palette.color(QPalette::Highlight) : colors.border, focused ? 2 : 1));
            painter->drawPath(shape);
            const QString icon = available ? QStringLiteral("check") : QStringLiteral("close");
            // A 22-pixel square centred on the cell: the centre minus 11 on each axis. The icon
            // pixmap uses the device pixel ratio so it stays sharp on high-DPI screens.
            const QRect glyph(int(cell.center().x()) - 11, int(cell.center().y()) - 11, 22, 22);
            painter->drawPixmap(glyph, MaterialIcon::pixmap(icon, colors.mark, 22,
                                                            painter->device()->devicePixelRatioF()));
        }
        painter->restore();
    }
};

// Cells toggle on a click, and on Space or Enter for the current cell.
class GridView : public QTableView {
public:
    // The toggle callback is owned by the view. The screen's callback decides whether a given
    // index may change.
    explicit GridView(AvailabilityGridModel* model, std::function<void(const QModelIndex&)> toggle)
        : m_toggle(std::move(toggle)) {
        setModel(model);
        setItemDelegate(new CellDelegate(this));
        // With no selection and no edit triggers, the only ways to change a cell are the click
        // signal and the keys handled below.
        setSelectionMode(QAbstractItemView::NoSelection);
        setEditTriggers(QAbstractItemView::NoEditTriggers);
        setShowGrid(false);
        setFrameShape(QFrame::NoFrame);
        // Both headers are hidden; the screen draws its own column heads above the view instead.
        horizontalHeader()->hide();
        verticalHeader()->hide();
        verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        verticalHeader()->setDefaultSectionSize(cellRowHeight);
        // The vertical scroll bar is always shown, so its width is constant. buildColumnHeads
        // relies on that width to pad the heads.
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        setAccessibleName(QStringLiteral("Availability"));
        // clicked passes the clicked index, including the date column; the callback filters it.
        connect(this, &QTableView::clicked, this, [this](const QModelIndex& index) { m_toggle(index); });
    }

protected:
    void keyPressEvent(QKeyEvent* event) override {
        // These three keys act on the current index and are consumed. All other keys, including
        // arrow navigation, go to QTableView.
        if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            m_toggle(currentIndex());
            return;
        }
        QTableView::keyPressEvent(event);
    }

private:
    std::function<void(const QModelIndex&)> m_toggle;
};

}  // namespace

// The shown month starts as the first day of the current month. The passed-in record is only a
// first guess: initialLoad replaces it with a fresh read.
AvailabilityGridScreen::AvailabilityGridScreen(DataService& data, EmployeeModel employee, QWidget* parent)
    : QWidget(parent), m_data(data), m_employee(std::move(employee)) {
    const QDate today = QDate::currentDate();
    m_selectedMonth = QDate(today.year(), today.month(), 1);
    m_knownAvailability = m_employee.availability;

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_bar = new AppBar(QStringLiteral("%1 Availability").arg(m_employee.name), true);
    connect(m_bar, &AppBar::backRequested, this, [this] {
        // Back pops the page stack when the screen sits in one. Any unsaved-edit prompt is
        // expected to come through confirmLeave.
        if (PageStack* stack = PageStack::of(this)) stack->pop();
    });
    m_bar->addAction(new HelpButton(availabilityHelp()));
    m_save = iconButton(QStringLiteral("save"), QStringLiteral("Save"));
    m_save->setShortcut(QKeySequence::Save);
    // Save stays hidden until setChanged(true). The standard Save shortcut is bound to the button,
    // so it also fires the save slot.
    m_save->hide();
    connect(m_save, &QToolButton::clicked, this, &AvailabilityGridScreen::save);
    m_bar->addAction(m_save);
    layout->addWidget(m_bar);

    m_pages = new QStackedWidget;
    auto* loadingPage = new QWidget;
    auto* loadingLayout = new QVBoxLayout(loadingPage);
    auto* spinner = new LoadingIndicator;
    spinner->setAccessibleName(QStringLiteral("Loading"));
    loadingLayout->addWidget(spinner, 0, Qt::AlignCenter);
    m_error = new QLabel;
    m_error->setTextFormat(Qt::PlainText);
    m_error->setAlignment(Qt::AlignCenter);
    m_error->setWordWrap(true);
    // The model is created before buildGrid because GridView is given it at construction.
    m_model = new AvailabilityGridModel(this);
    buildGrid();
    // This must run after buildGrid, which creates m_monthBar and m_sync; both are dereferenced
    // here.
    applyThemeColours();
    // Page order is loading, error, grid. The stack shows the first added page, so the spinner is
    // what appears until initialLoad switches pages.
    m_pages->addWidget(loadingPage);
    m_pages->addWidget(m_error);
    m_pages->addWidget(m_gridPage);
    layout->addWidget(m_pages, 1);
    initialLoad();
}

void AvailabilityGridScreen::applyThemeColours() {
    const ColorScheme& scheme = AppTheme::current();
    // Style sheets, not palettes: the program's style sheet restores saved
    // palettes when the look changes.
    m_monthBar->setStyleSheet(QStringLiteral("#monthBar { background: %1; } #monthBar QLabel { color: %2; }")
                                  .arg(QColor::fromRgba(scheme.primaryContainer).name(),
                                       QColor::fromRgba(scheme.onPrimaryContainer).name()));
    // These light and dark styles are fixed colours, not taken from the scheme.
    m_sync->setStyleSheet(scheme.dark ? QStringLiteral("QPushButton { background: #0D3A57; color: #B3E5FC; }")
                                      : QStringLiteral("QPushButton { background: #E1F5FE; color: #01579B; }"));
}

void AvailabilityGridScreen::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // Both palette and style changes re-run the style sheets, so a theme switch while the screen
    // is open recolours the month bar and the chip.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) applyThemeColours();
}

// Builds the month bar, the chip row, an empty column-head strip and the grid. The heads are
// filled later by buildColumnHeads, once the patterns are known.
void AvailabilityGridScreen::buildGrid() {
    m_gridPage = new QWidget;
    auto* layout = new QVBoxLayout(m_gridPage);
    layout->setContentsMargins(16, 0, 16, 8);
    layout->setSpacing(8);

    auto* monthBar = new QWidget;
    m_monthBar = monthBar;
    monthBar->setObjectName(QStringLiteral("monthBar"));
    // WA_StyledBackground is needed for the plain QWidget to paint the "#monthBar" background from
    // the style sheet.
    monthBar->setAttribute(Qt::WA_StyledBackground);
    auto* monthRow = new QHBoxLayout(monthBar);
    m_previous = iconButton(QStringLiteral("chevron_left"), QStringLiteral("Previous month"));
    m_next = iconButton(QStringLiteral("chevron_right"), QStringLiteral("Next month"));
    m_monthLabel = new QLabel;
    QFont monthFont = m_monthLabel->font();
    monthFont.setBold(true);
    monthFont.setPixelSize(18);
    m_monthLabel->setFont(monthFont);
    m_monthLabel->setAlignment(Qt::AlignCenter);
    monthRow->addWidget(m_previous);
    monthRow->addWidget(m_monthLabel, 1);
    monthRow->addWidget(m_next);
    // Both arrows go through showMonth, so they respect the loading guard and the discard prompt.
    // addMonths moves from the first of the month to the first of the previous or next month.
    connect(m_previous, &QToolButton::clicked, this, [this] { showMonth(m_selectedMonth.addMonths(-1)); });
    connect(m_next, &QToolButton::clicked, this, [this] { showMonth(m_selectedMonth.addMonths(1)); });
    layout->addWidget(monthBar);

    auto* chips = new QHBoxLayout;
    auto* selectAll = new Chip(QStringLiteral("Select All"), QStringLiteral("done_all"));
    auto* unselectAll = new Chip(QStringLiteral("Unselect All"), QStringLiteral("close"));
    m_sync = new Chip(QStringLiteral("Sync Forward (12m)"), QStringLiteral("fast_forward"));
    // Chips are non-checkable push actions, and their accessible names copy their visible text.
    for (Chip* chip : {selectAll, unselectAll, m_sync}) {
        chip->setCheckable(false);
        chip->setAccessibleName(chip->text());
        chips->addWidget(chip);
    }
    chips->addStretch();
    // Select All and Unselect All set every cell of the shown month in every pattern column. They
    // always mark the page changed, even if no cell flips.
    connect(selectAll, &QPushButton::clicked, this, [this] {
        m_model->setAll(true);
        setChanged(true);
    });
    connect(unselectAll, &QPushButton::clicked, this, [this] {
        m_model->setAll(false);
        setChanged(true);
    });
    connect(m_sync, &QPushButton::clicked, this, &AvailabilityGridScreen::syncForward);
    layout->addLayout(chips);

    m_columnHeads = new QWidget;
    layout->addWidget(m_columnHeads);
    // The toggle callback ignores invalid indexes and the date column, and does nothing while
    // loading. Otherwise it flips the cell and shows Save.
    m_grid = new GridView(m_model, [this](const QModelIndex& index) {
        if (!index.isValid() || index.column() == 0 || m_isLoading) return;
        m_model->toggle(index);
        setChanged(true);
    });
    layout->addWidget(m_grid, 1);
}

// Builds one head per pattern, in m_patterns order, which is also the model's column order after
// the date column.
void AvailabilityGridScreen::buildColumnHeads() {
    auto* row = new QHBoxLayout(m_columnHeads);
    // The right margin equals the scroll bar's width, because the table's columns stop at the
    // always-shown scroll bar.
    row->setContentsMargins(0, 0, m_grid->verticalScrollBar()->sizeHint().width(), 0);
    row->setSpacing(0);
    auto* date = new QLabel(QStringLiteral("Date"));
    QFont bold = date->font();
    bold.setBold(true);
    date->setFont(bold);
    // A fixed width here and a fixed section 0 below keep the date head exactly over the date
    // column. The pattern heads use factor 1 and the grid columns stretch, so they share the rest
    // of the width alike.
    date->setFixedWidth(dateColumnWidth);
    row->addWidget(date);
    for (const ShiftPattern& pattern : m_patterns) {
        auto* head = new QWidget;
        auto* column = new QVBoxLayout(head);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        auto* name = new QLabel(pattern.name);
        name->setTextFormat(Qt::PlainText);
        name->setFont(bold);
        name->setAlignment(Qt::AlignCenter);
        column->addWidget(name);
        auto* buttons = new QHBoxLayout;
        buttons->addStretch();
        auto* on = iconButton(QStringLiteral("check_circle"), QStringLiteral("%1 available all month").arg(pattern.name));
        // The header icons take the same mark colours as available and unavailable cells. They are
        // picked once, when the heads are built.
        on->setIcon(MaterialIcon::icon(QStringLiteral("check_circle"), cellColors(true).mark));
        auto* off =
            iconButton(QStringLiteral("remove_circle"), QStringLiteral("%1 unavailable all month").arg(pattern.name));
        off->setIcon(MaterialIcon::icon(QStringLiteral("remove_circle"), cellColors(false).mark));
        for (auto [button, value] : {std::pair{on, true}, std::pair{off, false}}) {
            button->setIconSize(QSize(18, 18));
            // The pattern id is captured by value, so each button sets only its own column for the
            // shown month.
            connect(button, &QToolButton::clicked, this, [this, value, id = pattern.id] {
                m_model->setAll(value, id);
                setChanged(true);
            });
            buttons->addWidget(button);
        }
        buttons->addStretch();
        column->addLayout(buttons);
        row->addWidget(head, 1);
    }
    m_grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_grid->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Fixed);
    m_grid->setColumnWidth(0, dateColumnWidth);
}

// Reads run in order: shift patterns first, then the staff member. Either failure puts its message
// on the error page. All three paths clear loading and emit loaded exactly once.
void AvailabilityGridScreen::initialLoad() {
    setLoading(true);
    const QString id = m_employee.id;
    whenDone(
        m_data.fetchShiftPatterns(), this,
        [this, id](const QList<ShiftPattern>& patterns) {
            m_patterns = patterns;
            whenDone(
                readStaffMember(m_data, id), this,
                [this](const std::optional<EmployeeModel>& fresh) {
                    // A staff member deleted meanwhile is shown as given; saving then says so.
                    if (fresh) m_employee = *fresh;
                    // The known months are reset from the record used for display, fresh or given.
                    // This is what makes unsaved months from elsewhere visible.
                    m_knownAvailability = m_employee.availability;
                    m_bar->setTitle(QStringLiteral("%1 Availability").arg(m_employee.name));
                    // The heads need m_patterns, so they are built here and not in buildGrid.
                    buildColumnHeads();
                    loadAvailability();
                    m_pages->setCurrentWidget(m_gridPage);
                    setLoading(false);
                    emit loaded();
                },
                [this](const QString& error) {
                    m_error->setText(QStringLiteral("Error: %1").arg(error));
                    m_pages->setCurrentWidget(m_error);
                    setLoading(false);
                    emit loaded();
                });
        },
        [this](const QString& error) {
            m_error->setText(QStringLiteral("Error: %1").arg(error));
            m_pages->setCurrentWidget(m_error);
            setLoading(false);
            emit loaded();
        });
}

// Empty unless the error page is the one showing.
QString AvailabilityGridScreen::errorText() const {
    return m_pages->currentWidget() == m_error ? m_error->text() : QString();
}

// A month with no stored entry is shown fully available for every current pattern. It is not
// stored until saved or synced.
void AvailabilityGridScreen::loadAvailability() {
    QStringList ids;
    for (const ShiftPattern& pattern : m_patterns) ids << pattern.id;
    const QString key = AvailabilityMonth::monthKey(m_selectedMonth);
    const auto known = m_knownAvailability.constFind(key);
    m_model->setMonth(m_selectedMonth, m_patterns,
                      known != m_knownAvailability.constEnd() ? *known
                                                              : AvailabilityMonth::filled(m_selectedMonth, ids, true));
    m_monthLabel->setText(monthTitle(m_selectedMonth));
    m_monthLabel->setAccessibleName(m_monthLabel->text());
}

// The prompt names the month whose edits would be lost. The last argument asks for the dialog's
// destructive styling.
bool AvailabilityGridScreen::askDiscard() {
    return ConfirmDialog::ask(
        this, unsavedTitle,
        QStringLiteral("The changes to %1 have not been saved.").arg(monthTitle(m_selectedMonth)),
        QStringLiteral("Discard"), true);
}

// Refuses during loading. Unsaved edits are cleared only after the user confirms discarding them,
// and declining leaves the current month and its edits as they are.
bool AvailabilityGridScreen::showMonth(const QDate& day) {
    if (m_isLoading) return false;
    if (m_hasChanges) {
        if (!askDiscard()) return false;
        setChanged(false);
    }
    // Any day is reduced to the first of its month, which is the form loadAvailability and
    // monthKey are given.
    m_selectedMonth = QDate(day.year(), day.month(), 1);
    loadAvailability();
    return true;
}

bool AvailabilityGridScreen::confirmLeave() {
    if (!m_hasChanges) return true;
    if (!askDiscard()) return false;
    setChanged(false);
    return true;
}

// Disabling the grid page blocks clicks on the month bar, the chips, the heads and the grid. Save
// is disabled separately because it lives in the app bar.
void AvailabilityGridScreen::setLoading(bool loading) {
    m_isLoading = loading;
    m_gridPage->setEnabled(!loading);
    m_save->setEnabled(!loading);
}

void AvailabilityGridScreen::setChanged(bool changed) {
    m_hasChanges = changed;
    m_save->setVisible(changed);
}

// Captures only the data service pointer, the id and a copy of the months, never the screen.
QFuture<bool> AvailabilityGridScreen::storeMonths(const AvailabilityMap& months) {
    DataService* data = &m_data;
    const QString id = m_employee.id;
    return readStaffMember(m_data, id)
        .then([data, id, months](const std::optional<EmployeeModel>& found) -> QFuture<bool> {
            // A staff member deleted since the page opened gives false without writing. The nested
            // future from the update is flattened by unwrap into a single QFuture<bool>.
            if (!found) return QtFuture::makeReadyFuture(false);
            return data->updateEmployeeAvailability(id, months).then([] { return true; });
        })
        .unwrap();
}

// Only the shown month is written, under its month key. sent is a copy taken now, so later toggles
// do not change what is written.
void AvailabilityGridScreen::save() {
    if (m_isLoading) return;
    setLoading(true);
    const QString key = AvailabilityMonth::monthKey(m_selectedMonth);
    const AvailabilityMonth::MonthMap sent = m_model->month();
    whenDone(
        storeMonths({{key, sent}}), this,
        [this, key, sent](bool stored) {
            setLoading(false);
            if (!stored) {
                MessageBar::show(this, QStringLiteral("This staff member no longer exists"), MessageKind::error);
                return;
            }
            // The stored copy now holds what was sent, which may differ from the model if the user
            // edited during the write.
            m_knownAvailability.insert(key, sent);
            // Edits made after the save began are not stored yet, so they stay unsaved.
            setChanged(m_model->month() != sent);
            MessageBar::show(this, QStringLiteral("Availability saved"), MessageKind::success);
        },
        [this](const QString& error) {
            setLoading(false);
            MessageBar::showError(this, error);
        });
}

// Before asking, collects the next 12 months whose known entry is present and not empty, so the
// prompt can list what will be replaced.
void AvailabilityGridScreen::syncForward() {
    if (m_isLoading) return;
    QStringList overwritten;
    for (const QDate& month : AvailabilityMonth::monthsAfter(m_selectedMonth, 12)) {
        const auto known = m_knownAvailability.constFind(AvailabilityMonth::monthKey(month));
        if (known != m_knownAvailability.constEnd() && !known->isEmpty()) overwritten << monthTitle(month);
    }
    const QString note = QStringLiteral("Note: This will copy by day index (e.g. 1st of this month to 1st of next month).");
    QString message = QStringLiteral("Copy availability from %1 to the next 12 months?\n\n").arg(monthTitle(m_selectedMonth));
    if (!overwritten.isEmpty())
        message += QStringLiteral("WARNING: %1 month(s) already have saved availability data and will be OVERWRITTEN:\n%2\n\n")
                       .arg(overwritten.size())
                       .arg(overwritten.join(QStringLiteral(", ")));
    message += note;
    // The confirm button text and destructive styling change only when at least one month would be
    // overwritten.
    const bool overwrite = !overwritten.isEmpty();
    if (!ConfirmDialog::ask(this, QStringLiteral("Sync Forward (12 Months)"), message,
                            overwrite ? QStringLiteral("Overwrite & Sync All") : QStringLiteral("Sync All"), overwrite))
        return;

    setLoading(true);
    QStringList ids;
    for (const ShiftPattern& pattern : m_patterns) ids << pattern.id;
    const AvailabilityMonth::MonthMap shown = m_model->month();
    AvailabilityMap months;
    try {
        // The copy is built synchronously from the shown model. A throw here clears loading and
        // reports the error without writing anything.
        months = AvailabilityMonth::syncForward(shown, m_selectedMonth, ids);
    } catch (...) {
        setLoading(false);
        MessageBar::show(this, QStringLiteral("Error syncing: %1").arg(errorMessage(std::current_exception())),
                         MessageKind::error);
        return;
    }
    // Unsaved edits of the shown month go into the same write.
    const bool withShown = m_hasChanges;
    const QString shownKey = AvailabilityMonth::monthKey(m_selectedMonth);
    // Without unsaved edits, the shown month is left out of the write, and m_hasChanges stays
    // false.
    if (withShown) months.insert(shownKey, shown);
    whenDone(
        storeMonths(months), this,
        [this, months, withShown, shown](bool stored) {
            setLoading(false);
            if (!stored) {
                MessageBar::show(this, QStringLiteral("This staff member no longer exists"), MessageKind::error);
                return;
            }
            // Every written month, including the shown one when it was sent, is copied into the
            // known months, so later month moves show the synced data.
            for (auto it = months.cbegin(); it != months.cend(); ++it) m_knownAvailability.insert(it.key(), it.value());
            // Changed is recomputed only if the shown month was part of the write; otherwise it
            // stays as it was.
            if (withShown) setChanged(m_model->month() != shown);
            MessageBar::show(this, QStringLiteral("Synced forward 12 months!"), MessageKind::success);
        },
        [this](const QString& error) {
            setLoading(false);
            MessageBar::show(this, QStringLiteral("Error syncing: %1").arg(error), MessageKind::error);
        });
}
