/*
 * Builds the rota screen's left column: a row of four checkable tool buttons over a QStackedWidget
 * whose pages are added in tab order, so button i, page i and the Tab enum value i all name the
 * same tab. setCurrentTab keeps the buttons' checked state and the shown page in step. The screen
 * pushes data in through setStaff, setHours, setPatterns and setTrainings, and the page buttons
 * only emit signals back. The staff card view is created in the constructor and moved into its
 * page by buildStaffPage. Shift patterns become real widgets that each setPatterns call rebuilds,
 * while trainings are a list model drawn by a delegate.
 */
#include "ui/screens/rota/rota_sidebar.h"

#include "ui/screens/rota/rota_colors.h"
#include "ui/screens/rota/staff_card_list.h"
#include "ui/theme/app_theme.h"
#include "ui/widgets/material_icon.h"

#include <QAbstractListModel>
#include <QSignalBlocker>
#include <QFrame>
#include <QLabel>
#include <QListView>
#include <QLocale>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The sidebar has this fixed width in pixels, and each tab button has this fixed height, enough
// for the 22 px icon above its label.
constexpr int sidebarWidth = 280;
constexpr int tabHeight = 60;

// The flat cards of the shifts and training tabs: very light grey with a light
// border; in the dark scheme, the theme's raised surface so the text stays readable.
struct FlatCardColors {
    QColor fill, border;
};
// The colours are read from the current scheme at each call, so training cards repaint in the new
// scheme. Shift cards keep the colours in force when setPatterns last ran, because those colours
// are baked into each card's stylesheet.
FlatCardColors flatCardColors() {
    const ColorScheme& scheme = AppTheme::current();
    if (scheme.dark) return {QColor::fromRgb(scheme.surfaceContainerHigh), QColor::fromRgb(scheme.outlineVariant)};
    return {QColor(QRgb(0xFFFAFAFA)), QColor(QRgb(0xFFE0E0E0))};
}

// Plain text makes names from stored data show literally and never be read as rich-text markup.
// textStyle is a dynamic property that stylesheet selectors can match.
QLabel* plainLabel(const QString& text, QWidget* parent, const char* textStyle = nullptr) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    if (textStyle) label->setProperty("textStyle", textStyle);
    return label;
}

// Auto-raise draws no frame until the pointer hovers. The accessible name is always set, but the
// tooltip is left to each caller.
QToolButton* iconButton(const QString& iconName, const QColor& color, const QString& name, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setIcon(MaterialIcon::icon(iconName, color));
    button->setIconSize(QSize(20, 20));
    button->setAutoRaise(true);
    button->setAccessibleName(name);
    return button;
}

// palette(mid) takes the widget palette's mid colour, which a plain HLine uses for its stroke, so
// the divider follows the theme.
QFrame* divider(QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    line->setStyleSheet(QStringLiteral("color: palette(mid);"));
    return line;
}

// A grey heading with an optional button at its right, then a divider.
void addHeader(QVBoxLayout* page, const QString& title, QToolButton* trailing, QWidget* parent) {
    // Stretch factor 1 on the title pushes the trailing button to the right edge.
    auto* row = new QHBoxLayout;
    row->setContentsMargins(12, 6, 6, 6);
    row->addWidget(plainLabel(title, parent, "hint"), 1);
    if (trailing) row->addWidget(trailing);
    page->addLayout(row);
    page->addWidget(divider(parent));
}

// Zero margins and spacing let tab rows, dividers and lists meet the page edges.
QVBoxLayout* pageLayout(QWidget* page) {
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return layout;
}

// A read-only flat list. setTrainings swaps the whole list inside a model reset, so attached views
// query every row again.
class TrainingListModel : public QAbstractListModel {
public:
    // Starting at UserRole + 1 keeps the subtitle role clear of Qt's own roles.
    enum Role { SubtitleRole = Qt::UserRole + 1 };
    using QAbstractListModel::QAbstractListModel;

    void setTrainings(QList<TrainingModel> trainings) {
        beginResetModel();
        m_trainings = std::move(trainings);
        endResetModel();
    }
    // Any valid parent gets 0 rows, which keeps the list flat.
    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : int(m_trainings.size());
    }
    // Read, not chosen: the cards do not react to taps.
    Qt::ItemFlags flags(const QModelIndex& index) const override {
        return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemNeverHasChildren : Qt::NoItemFlags;
    }
    QVariant data(const QModelIndex& index, int role) const override {
        // IndexIsValid rejects invalid indexes and rows outside rowCount before at() is reached.
        if (!checkIndex(index, CheckIndexOption::IndexIsValid)) return {};
        const TrainingModel& training = m_trainings.at(index.row());
        switch (role) {
        case Qt::DisplayRole:
        case Qt::AccessibleTextRole: return training.name;
        case SubtitleRole:
        case Qt::AccessibleDescriptionRole:
            // Three assigned staff give "3 Assigned" on the first line and the training's date as
            // a two-digit day and month abbreviation on the second. The C locale keeps the month
            // names in English whatever the system locale is. Screen readers get the same text as
            // the painted subtitle.
            return QStringLiteral("%1 Assigned\n%2")
                .arg(training.assignedStaffIds.size())
                .arg(QLocale::c().toString(training.date.date(), QStringLiteral("dd MMM")));
        default: return {};
        }
    }

private:
    QList<TrainingModel> m_trainings;
};

class TrainingCardDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The height is one title line plus two subtitle lines, plus 24 px (8 px card inset, 12 px
    // text padding and 4 px spare). With a 16 px font line this gives 72 px. The width follows the
    // view.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override {
        return {option.rect.width(), 3 * option.fontMetrics.height() + 24};
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const FlatCardColors colors = flatCardColors();
        // An inset of 8 px at the sides and 4 px above and below leaves an 8 px gap between
        // neighbouring cards.
        const QRect card = option.rect.adjusted(8, 4, -8, -4);
        // The painter is shared with the view, so the pen, brush, font and hints set here are
        // undone by restore() below.
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(QPen(colors.border, 1));
        painter->setBrush(colors.fill);
        // The half-pixel inset puts the 1 px border on pixel centres so antialiasing does not
        // smear it over two pixels.
        painter->drawRoundedRect(QRectF(card).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
        const QRect text = card.adjusted(12, 6, -12, -6);
        const int line = option.fontMetrics.height();
        QFont bold = option.font;
        bold.setBold(true);
        painter->setFont(bold);
        painter->setPen(option.palette.color(QPalette::Text));
        // Only the title is elided, with a trailing ellipsis. The two-line subtitle gets a box two
        // lines tall.
        painter->drawText(QRect(text.left(), text.top(), text.width(), line), Qt::AlignLeft | Qt::AlignVCenter,
                          QFontMetrics(bold).elidedText(index.data().toString(), Qt::ElideRight, text.width()));
        painter->setFont(option.font);
        // The PlaceholderText colour makes the subtitle paler than the title.
        painter->setPen(option.palette.color(QPalette::PlaceholderText));
        painter->drawText(QRect(text.left(), text.top() + line, text.width(), 2 * line), Qt::AlignLeft | Qt::AlignTop,
                          index.data(TrainingListModel::SubtitleRole).toString());
        painter->restore();
    }
};

}  // namespace

RotaSidebar::RotaSidebar(const QDate& today, QWidget* parent)
    : QWidget(parent), m_pages(new QStackedWidget(this)) {
    setObjectName(QStringLiteral("rotaSidebar"));
    setAttribute(Qt::WA_StyledBackground);
    // The object-name selector paints only the sidebar itself, not its children, and
    // WA_StyledBackground makes a plain QWidget draw that background. Unchecked tabs keep a
    // transparent 2 px underline so their height does not change when the blue one appears.
    setStyleSheet(QStringLiteral(
        "#rotaSidebar { background: palette(window); border-right: 1px solid palette(mid); }"
        "QToolButton[sidebarTab=\"true\"] { border: none; border-bottom: 2px solid transparent; color: %1;"
        " font-weight: bold; font-size: 11px; padding: 4px 0; }"
        "QToolButton[sidebarTab=\"true\"]:checked { color: %2; border-bottom: 2px solid %2; }")
                      .arg(RotaColors::grey.name(), RotaColors::blue.name()));
    setFixedWidth(sidebarWidth);
    // m_staff must exist before buildStaffPage runs, because that method moves it into the staff
    // page.
    m_staff = new StaffCardView(today, this);

    auto* layout = pageLayout(this);
    auto* tabRow = new QHBoxLayout;
    tabRow->setSpacing(0);
    // The order here fixes each tab's index and must match both the Tab enum and the order of the
    // pages below.
    const struct {
        QString label, icon;
    } tabs[] = {{QStringLiteral("Staff"), QStringLiteral("people")},
                {QStringLiteral("Shifts"), QStringLiteral("schedule")},
                {QStringLiteral("Train"), QStringLiteral("school")},
                {QStringLiteral("Priorities"), QStringLiteral("low_priority")}};
    // The 4 here is the number of entries in tabs.
    for (int i = 0; i < 4; ++i) {
        auto* tab = new QToolButton(this);
        // The Off pixmap is grey and the On pixmap is blue, so a checked tab's icon turns blue
        // along with its text.
        QIcon icon;
        icon.addPixmap(MaterialIcon::pixmap(tabs[i].icon, RotaColors::grey, 22, devicePixelRatioF()), QIcon::Normal,
                       QIcon::Off);
        icon.addPixmap(MaterialIcon::pixmap(tabs[i].icon, RotaColors::blue, 22, devicePixelRatioF()), QIcon::Normal,
                       QIcon::On);
        tab->setIcon(icon);
        tab->setIconSize(QSize(22, 22));
        tab->setText(tabs[i].label);
        tab->setAccessibleName(tabs[i].label);
        tab->setProperty("sidebarTab", true);
        tab->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        tab->setCheckable(true);
        tab->setFixedHeight(tabHeight);
        tab->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        tab->setFocusPolicy(Qt::StrongFocus);
        // Not in an exclusive button group: that would take every tab but the chosen one out of the Tab order.
        connect(tab, &QToolButton::toggled, this, [this, i](bool checked) {
            // A tab is chosen, never unchosen: toggling the shown one keeps it shown.
            if (checked || currentTab() == i) setCurrentTab(i);
        });
        // m_tabs[i] is the button for tab i, which setCurrentTab relies on.
        m_tabs.append(tab);
        tabRow->addWidget(tab);
    }
    layout->addLayout(tabRow);
    layout->addWidget(divider(this));

    // The pages get stack indexes 0 to 3 in this order, which must stay the order of the tabs and
    // the Tab enum.
    m_pages->addWidget(buildStaffPage());
    m_pages->addWidget(buildShiftsPage());
    m_pages->addWidget(buildTrainingPage());
    m_pages->addWidget(buildPrioritiesPage());
    layout->addWidget(m_pages, 1);

    // No button is checked until this first call.
    setCurrentTab(StaffTab);
}

// The shown page, not the buttons, is the source of the current tab.
int RotaSidebar::currentTab() const { return m_pages->currentIndex(); }

// Each setChecked runs while that button's signals are blocked, so the toggled handler is not
// re-entered. Clicking the shown Shifts tab unchecks it and emits toggled(false). Because
// currentTab() is still 1, setCurrentTab(1) quietly checks it again. Clicking Train while Shifts
// is shown emits toggled(true) for Train, and this method then unchecks Shifts without any signal.
void RotaSidebar::setCurrentTab(int tab) {
    for (int i = 0; i < m_tabs.size(); ++i) {
        const QSignalBlocker quiet(m_tabs[i]);
        m_tabs[i]->setChecked(i == tab);
    }
    m_pages->setCurrentIndex(tab);
}

QWidget* RotaSidebar::buildStaffPage() {
    auto* page = new QWidget(this);
    auto* layout = pageLayout(page);
    auto* manage = iconButton(QStringLiteral("people"), RotaColors::blueGrey, QStringLiteral("Manage Employees"), page);
    manage->setToolTip(manage->accessibleName());
    // This is a signal-to-signal connection, so the click is forwarded as manageStaffRequested.
    connect(manage, &QToolButton::clicked, this, &RotaSidebar::manageStaffRequested);
    addHeader(layout, QStringLiteral("Drag to Assign"), manage, page);
    // The view was created with the sidebar as its parent, and now moves under the page's layout.
    m_staff->setParent(page);
    connect(m_staff, &StaffCardView::availabilityRequested, this, &RotaSidebar::availabilityRequested);
    layout->addWidget(m_staff, 1);
    return page;
}

QWidget* RotaSidebar::buildShiftsPage() {
    auto* page = new QWidget(this);
    auto* layout = pageLayout(page);
    auto* add = iconButton(QStringLiteral("add"), RotaColors::blue, QStringLiteral("Add Shift"), page);
    add->setToolTip(add->accessibleName());
    connect(add, &QToolButton::clicked, this, &RotaSidebar::addShiftRequested);
    addHeader(layout, QStringLiteral("Defined Shifts"), add, page);

    // setPatterns depends on the stretch added below being the last item in m_shiftCards.
    auto* scroll = new QScrollArea(page);
    // A resizable widget makes the cards take the full width of the scroll area.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* cards = new QWidget(scroll);
    m_shiftCards = new QVBoxLayout(cards);
    m_shiftCards->setContentsMargins(8, 8, 8, 8);
    m_shiftCards->setSpacing(8);
    m_shiftCards->addStretch();
    scroll->setWidget(cards);
    layout->addWidget(scroll, 1);
    return page;
}

QWidget* RotaSidebar::buildTrainingPage() {
    auto* page = new QWidget(this);
    auto* layout = pageLayout(page);
    // The button has no tooltip of its own; screen readers still need its name.
    auto* add = iconButton(QStringLiteral("add"), RotaColors::blue, QStringLiteral("Add Training"), page);
    connect(add, &QToolButton::clicked, this, &RotaSidebar::trainingPageRequested);
    addHeader(layout, QStringLiteral("Active Training"), add, page);

    m_trainings = new QListView(page);
    // The model is owned by the view, and setTrainings casts back to TrainingListModel, so this
    // model must never be replaced.
    m_trainings->setModel(new TrainingListModel(m_trainings));
    m_trainings->setItemDelegate(new TrainingCardDelegate(m_trainings));
    // sizeHint ignores the index, so every row is the same height, and the view can measure just
    // one row.
    m_trainings->setUniformItemSizes(true);
    m_trainings->setFrameShape(QFrame::NoFrame);
    m_trainings->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // NoSelection matches the model's flags, which never include ItemIsSelectable.
    m_trainings->setSelectionMode(QAbstractItemView::NoSelection);
    m_trainings->setAccessibleName(QStringLiteral("Active Training"));
    layout->addWidget(m_trainings, 1);
    return page;
}

QWidget* RotaSidebar::buildPrioritiesPage() {
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->setSpacing(12);
    // Stretches above and below keep the icon, text and button centred vertically.
    layout->addStretch();

    auto* icon = new QLabel(page);
    icon->setPixmap(MaterialIcon::pixmap(QStringLiteral("low_priority"), RotaColors::blueGrey, 56, devicePixelRatioF()));
    icon->setAlignment(Qt::AlignCenter);
    layout->addWidget(icon);

    auto* title = plainLabel(QStringLiteral("Schedule Priorities"), page);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    title->setAlignment(Qt::AlignCenter);
    layout->addWidget(title);

    auto* text = plainLabel(QStringLiteral("Blocking rules: contract, training, holiday, availability, role "
                                           "requirements, rest periods.\n\nScoring priorities: drag to reorder — "
                                           "Team Leader, nominated staff, hours targets, continuity, group and "
                                           "location matches."),
                            page, "hint");
    text->setWordWrap(true);
    text->setAlignment(Qt::AlignCenter);
    layout->addWidget(text);

    auto* edit = new QPushButton(QStringLiteral("Edit Settings"), page);
    edit->setAccessibleName(edit->text());
    connect(edit, &QPushButton::clicked, this, &RotaSidebar::prioritySettingsRequested);
    layout->addWidget(edit, 0, Qt::AlignCenter);
    layout->addStretch();
    return page;
}

void RotaSidebar::setStaff(const QList<EmployeeModel>& staff, const QHash<QString, double>& hours) {
    m_staff->cardModel()->setStaff(staff, hours);
}

void RotaSidebar::setHours(const QHash<QString, double>& hours) { m_staff->cardModel()->setHours(hours); }

void RotaSidebar::setPatterns(const QList<ShiftPattern>& patterns) {
    // A handful of patterns: one small card each, with real buttons for keyboard and screen readers.
    // Later, not now: a card's own button may have started this (through a dialog's event loop).
    while (m_shiftCards->count() > 1) {
        // takeAt(0) removes everything ahead of the trailing stretch, and count() > 1 stops the
        // loop before the stretch itself. Deleting the item frees only its layout wrapper. The
        // card is hidden at once, but it is deleted once control returns to the event loop,
        // because the clicked edit or delete button may still be emitting.
        QLayoutItem* item = m_shiftCards->takeAt(0);
        QWidget* card = item->widget();
        delete item;
        card->hide();
        card->deleteLater();
    }
    const FlatCardColors colors = flatCardColors();
    for (const ShiftPattern& pattern : patterns) {
        // The card starts without a parent, and insertWidget below gives it the cards widget as
        // its parent.
        auto* card = new QFrame;
        card->setObjectName(QStringLiteral("shiftCard"));
        // Scoping the style to #shiftCard keeps the border from reaching the label and buttons
        // inside.
        card->setStyleSheet(QStringLiteral("#shiftCard { background: %1; border: 1px solid %2; border-radius: 8px; }")
                                .arg(colors.fill.name(), colors.border.name()));
        auto* row = new QHBoxLayout(card);
        row->setContentsMargins(12, 6, 6, 6);
        // A pattern "Early" from 07:00 to 15:00 gives "Early (07:00-15:00)". The buttons'
        // accessible names repeat this title so a screen reader can tell the cards apart, while
        // their tooltips stay generic.
        const QString title = QStringLiteral("%1 (%2-%3)").arg(pattern.name, pattern.startTime, pattern.endTime);
        auto* label = plainLabel(title, card);
        QFont bold = label->font();
        bold.setBold(true);
        label->setFont(bold);
        row->addWidget(label, 1);
        auto* edit = iconButton(QStringLiteral("edit"), RotaColors::blue, QStringLiteral("Edit %1").arg(title), card);
        auto* remove =
            iconButton(QStringLiteral("close"), RotaColors::red, QStringLiteral("Delete %1").arg(title), card);
        edit->setToolTip(QStringLiteral("Edit Shift Pattern"));
        remove->setToolTip(QStringLiteral("Delete Shift Pattern"));
        row->addWidget(edit);
        row->addWidget(remove);
        // The id is copied so each lambda keeps its own value after the caller's list is gone.
        const QString id = pattern.id;
        connect(edit, &QToolButton::clicked, this, [this, id] { emit editShiftRequested(id); });
        connect(remove, &QToolButton::clicked, this, [this, id] { emit deleteShiftRequested(id); });
        // Inserting before the stretch keeps the cards in the order of patterns.
        m_shiftCards->insertWidget(m_shiftCards->count() - 1, card);
    }
}

void RotaSidebar::setTrainings(const QList<TrainingModel>& trainings) {
    // The cast relies on the model that buildTrainingPage set on this view.
    static_cast<TrainingListModel*>(m_trainings->model())->setTrainings(trainings);
}
