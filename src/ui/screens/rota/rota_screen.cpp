/*
 * Hosts the rota planner: an app bar of week navigation, undo and redo, copy, range, print,
 * density and live/draft controls, over a stacked body that shows loading, a load failure, or the
 * grid with its sidebar, legend and conflict panel. The RotaDocument holds the rota's state and
 * does the loading, saving and auto-fill, and RotaGridModel presents it to the grid. User actions
 * reach the document only after the screen's guards: not loading, can write, and a confirmed
 * discard of unsaved changes. The document's signals drive the refresh of the title, buttons, body
 * page and panels. An auto-fill run reports back through autoFillReady, which opens the preview
 * and then the warnings dialog.
 */
#include "ui/screens/rota/rota_screen.h"

#include "models/app_error.h"
#include "services/data/data_service.h"
#include "services/print/native_print_service.h"
#include "services/print/rota_pdf_service.h"
#include "ui/print/linux_print_host.h"
#include "ui/screens/availability/availability_grid_screen.h"
#include "ui/screens/rota/auto_fill_preview_dialog.h"
#include "ui/screens/rota/candidate_picker_dialog.h"
#include "ui/screens/rota/conflict_panel.h"
#include "ui/screens/rota/rota_colors.h"
#include "ui/screens/rota/rota_density.h"
#include "ui/screens/rota/rota_document.h"
#include "ui/screens/rota/rota_grid_model.h"
#include "ui/screens/rota/rota_grid_view.h"
#include "ui/screens/rota/rota_legend.h"
#include "ui/screens/rota/rota_sidebar.h"
#include "ui/screens/rota/scheduler_warnings_dialog.h"
#include "ui/screens/rota/shift_pattern_dialog.h"
#include "ui/widgets/card.h"
#include "ui/widgets/confirm_dialog.h"
#include "ui/widgets/date_picker.h"
#include "ui/widgets/error_retry.h"
#include "ui/widgets/floating_action_button.h"
#include "ui/widgets/loading_indicator.h"
#include "ui/widgets/material_icon.h"
#include "ui/widgets/message_bar.h"
#include "ui/widgets/page_stack.h"

#include <QButtonGroup>
#include <QComboBox>
#include <algorithm>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QProgressDialog>
#include <QShortcut>
#include <QSignalBlocker>
#include <QSplitter>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Made without a parent; adding it to the bar's layout reparents it. The tooltip is also the
// accessible name, so a screen reader says what a sighted user reads.
QToolButton* iconButton(const QString& icon, const QString& tooltip, const QString& objectName) {
    auto* button = new QToolButton;
    button->setObjectName(objectName);
    button->setIcon(MaterialIcon::icon(icon));
    button->setIconSize(QSize(22, 22));
    button->setAutoRaise(true);
    button->setToolTip(tooltip);
    button->setAccessibleName(tooltip);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

// A vertical rule between groups of bar buttons; its fixed height keeps it from spanning the whole
// bar.
QFrame* separator() {
    auto* line = new QFrame;
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Plain);
    line->setForegroundRole(QPalette::Mid);
    line->setFixedHeight(24);
    return line;
}

}  // namespace

// Today is the current date. m_navigate is set only by this constructor; with the other one it
// stays empty, and openScreen then does nothing.
RotaScreen::RotaScreen(const ScreenContext& context, QWidget* parent)
    : RotaScreen(context.data, QDate::currentDate(), parent) {
    m_navigate = context.navigate;
}

// Order matters: the model needs the document, build() must make the widgets that connectPanels
// and the signal handlers use, and every connection is made before load() so the first load's
// signals reach the screen.
RotaScreen::RotaScreen(DataService& data, const QDate& today, QWidget* parent) : QWidget(parent), m_data(data) {
    setObjectName(QStringLiteral("rotaScreen"));
    m_document = new RotaDocument(data, today, this);
    m_model = new RotaGridModel(m_document, this);
    build();
    connectPanels();

    connect(m_document, &RotaDocument::stateChanged, this, &RotaScreen::updateControls);
    connect(m_document, &RotaDocument::rangeChanged, this, &RotaScreen::updateTitle);
    // The mode shows in both the subtitle's DRAFT prefix and the buttons, so both are redone.
    connect(m_document, &RotaDocument::modeChanged, this, [this] {
        updateTitle();
        updateControls();
    });
    connect(m_document, &RotaDocument::loadingChanged, this, &RotaScreen::showLoading);
    connect(m_document, &RotaDocument::message, this,
            [this](const QString& text, MessageKind kind, int ms) { MessageBar::show(this, text, kind, ms); });
    connect(m_document, &RotaDocument::changedElsewhere, this, [this](const QString& text) {
        // The bar may outlive the screen.
        MessageBar::show(this, text, MessageKind::error, 15000,
                         MessageAction{QStringLiteral("Reload"), [screen = QPointer(this)] {
                                           // The QPointer is null once the screen is destroyed, so
                                           // a click on a bar that outlived it does nothing. A
                                           // reload also waits out a running load and needs the
                                           // manager's consent to drop unsaved changes.
                                           if (screen && !screen->m_document->isLoading() && screen->confirmDiscard())
                                               screen->m_document->load();
                                       }});
    });
    connect(m_document, &RotaDocument::autoFillReady, this, &RotaScreen::onAutoFillReady);

    // Title and buttons reflect the document before its first load, and the spinner page shows
    // until the load reports.
    updateTitle();
    updateControls();
    showLoading(true);
    m_document->load();
}

// ---- Layout -----------------------------------------------------------------

void RotaScreen::build() {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(buildAppBar());
    auto* line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    line->setForegroundRole(QPalette::Mid);
    column->addWidget(line);
    // The body must be built before the Auto-Fill button below, because it creates m_workArea, the
    // button's parent.
    column->addWidget(buildBody(), 1);

    // Over the grid's corner, above the conflict panel's splitter, so it never covers the panel.
    m_autoFill =
        new FloatingActionButton(QStringLiteral("auto_fix_high"), QStringLiteral("Auto-Fill"), m_workArea);
    m_autoFill->setObjectName(QStringLiteral("autoFillButton"));
    m_autoFill->setAccessibleName(QStringLiteral("Auto-Fill"));
    m_autoFill->setToolTip(QStringLiteral("Fill the empty slots of the shown days"));
    connect(m_autoFill, &QPushButton::clicked, this, &RotaScreen::autoFill);
    addShortcuts();
}

QWidget* RotaScreen::buildAppBar() {
    auto* bar = new QWidget;
    bar->setObjectName(QStringLiteral("rotaAppBar"));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(16, 8, 12, 8);
    row->setSpacing(2);

    auto* titles = new QVBoxLayout;
    titles->setSpacing(0);
    // updateTitle changes only the subtitle, so this text stays as set.
    m_title = new QLabel(QStringLiteral("Cobalune"));
    m_title->setObjectName(QStringLiteral("rotaTitle"));
    QFont titleFont = m_title->font();
    titleFont.setBold(true);
    titleFont.setPixelSize(18);
    m_title->setFont(titleFont);
    m_subtitle = new QLabel;
    m_subtitle->setObjectName(QStringLiteral("rotaSubtitle"));
    titles->addWidget(m_title);
    titles->addWidget(m_subtitle);
    row->addLayout(titles);
    row->addStretch(1);

    // The object names are plain character literals, which the QString parameter takes in.
    m_previous = iconButton(QStringLiteral("arrow_back"), QStringLiteral("Previous week (←)"), "previousWeek");
    m_thisWeek = iconButton(QStringLiteral("today"), QStringLiteral("Jump to this week"), "thisWeek");
    m_next = iconButton(QStringLiteral("arrow_forward"), QStringLiteral("Next week (→)"), "nextWeek");
    m_undo = iconButton(QStringLiteral("undo"), QStringLiteral("Undo assignment change"), "undo");
    m_redo = iconButton(QStringLiteral("redo"), QStringLiteral("Redo"), "redo");
    m_copy = iconButton(QStringLiteral("content_copy"), QStringLiteral("Copy last week's rota into the draft"),
                        "copyLastWeek");
    m_range = iconButton(QStringLiteral("edit_calendar"), QStringLiteral("Custom Range"), "customRange");
    m_print = iconButton(QStringLiteral("print"), QStringLiteral("Print Rota"), "printRota");
    // Takes the print button's place while a print runs; updateControls swaps the two.
    m_printProgress = new LoadingIndicator(18);
    m_printProgress->setObjectName(QStringLiteral("printProgress"));
    m_printProgress->setAccessibleName(QStringLiteral("Printing"));
    m_printProgress->hide();

    m_density = new QComboBox;
    m_density->setObjectName(QStringLiteral("densityChoice"));
    m_density->setAccessibleName(QStringLiteral("Density"));
    m_density->setToolTip(QStringLiteral("Week: fit the shown days into the width. Comfortable: full-size slots."));
    for (const RotaDensity density : {RotaDensity::week, RotaDensity::comfortable})
        m_density->addItem(rotaDensityLabel(density), int(density));
    // Set before the change handler is connected further down, so the saved choice is not written
    // back and the grid, which buildBody makes later, is not touched yet.
    m_density->setCurrentIndex(m_density->findData(int(loadRotaDensity())));

    m_live = new QToolButton;
    m_live->setObjectName(QStringLiteral("liveSegment"));
    m_live->setText(QStringLiteral("Live"));
    m_live->setAccessibleName(QStringLiteral("Live"));
    m_live->setToolTip(QStringLiteral("Show and save the live rota"));
    m_draft = new QToolButton;
    m_draft->setObjectName(QStringLiteral("draftSegment"));
    m_draft->setText(QStringLiteral("Draft"));
    m_draft->setAccessibleName(QStringLiteral("Draft"));
    m_draft->setToolTip(QStringLiteral("Show and save the draft rota"));
    // Exclusive, so checking one segment unchecks the other; both emit toggled, and the handlers
    // act only for the one now checked. The group is parented to the screen because the buttons
    // have no parent yet.
    auto* segments = new QButtonGroup(this);
    segments->setExclusive(true);
    for (QToolButton* segment : {m_live, m_draft}) {
        segment->setCheckable(true);
        segment->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        segment->setIconSize(QSize(18, 18));
        segment->setCursor(Qt::PointingHandCursor);
        segments->addButton(segment);
    }
    // Checked before the toggled handlers exist, so this starts no mode change; updateControls
    // later shows the document's real mode.
    m_live->setChecked(true);
    auto* modeBox = new QFrame;
    modeBox->setObjectName(QStringLiteral("modeControl"));
    auto* modeRow = new QHBoxLayout(modeBox);
    modeRow->setContentsMargins(0, 0, 0, 0);
    modeRow->setSpacing(0);
    modeRow->addWidget(m_live);
    modeRow->addWidget(m_draft);

    m_help = new HelpButton(helpTopic());
    m_publish = iconButton(QStringLiteral("publish"), QStringLiteral("Publish Draft to Live"), "publish");
    // Replaces the plain icon iconButton set with a green one.
    m_publish->setIcon(MaterialIcon::icon(QStringLiteral("publish"), RotaColors::green));
    m_save = iconButton(QStringLiteral("save"), QStringLiteral("Save Rota"), "save");

    for (QWidget* w : std::initializer_list<QWidget*>{m_previous, m_thisWeek, m_next}) row->addWidget(w);
    row->addWidget(separator());
    for (QWidget* w : std::initializer_list<QWidget*>{m_undo, m_redo, m_copy}) row->addWidget(w);
    row->addWidget(separator());
    row->addWidget(m_range);
    row->addWidget(m_print);
    row->addWidget(m_printProgress);
    row->addSpacing(4);
    row->addWidget(m_density);
    row->addWidget(separator());
    row->addSpacing(4);
    row->addWidget(modeBox);
    row->addSpacing(4);
    row->addWidget(m_help);
    row->addWidget(m_publish);
    row->addWidget(m_save);

    connect(m_previous, &QToolButton::clicked, this, &RotaScreen::previousWeek);
    connect(m_thisWeek, &QToolButton::clicked, this, &RotaScreen::jumpToThisWeek);
    connect(m_next, &QToolButton::clicked, this, &RotaScreen::nextWeek);
    connect(m_undo, &QToolButton::clicked, this, &RotaScreen::undo);
    connect(m_redo, &QToolButton::clicked, this, &RotaScreen::redo);
    connect(m_copy, &QToolButton::clicked, this, &RotaScreen::copyLastWeek);
    connect(m_range, &QToolButton::clicked, this, &RotaScreen::pickCustomRange);
    connect(m_print, &QToolButton::clicked, this, &RotaScreen::print);
    // A new density goes straight to the grid and is stored, so it is loaded again by the next
    // screen built.
    connect(m_density, &QComboBox::currentIndexChanged, this, [this] {
        const auto density = RotaDensity(m_density->currentData().toInt());
        m_grid->setDensity(density);
        storeRotaDensity(density);
    });
    // Toggled, not clicked: a screen reader's Toggle changes the mode as a click does.
    connect(m_live, &QToolButton::toggled, this, [this](bool checked) {
        // If chooseMode refuses, it calls updateControls, which puts the segments back to the
        // document's mode.
        if (checked) chooseMode(false);
    });
    connect(m_draft, &QToolButton::toggled, this, [this](bool checked) {
        if (checked) chooseMode(true);
    });
    connect(m_publish, &QToolButton::clicked, this, &RotaScreen::publish);
    connect(m_save, &QToolButton::clicked, this, &RotaScreen::save);
    return bar;
}

QWidget* RotaScreen::buildBody() {
    // The loading page must stay at index 0: showLoading selects it by index, and the other pages
    // by widget.
    m_bodyStack = new QStackedWidget;
    auto* loading = new QWidget;
    auto* loadingLayout = new QVBoxLayout(loading);
    auto* indicator = new LoadingIndicator(36);
    indicator->setAccessibleName(QStringLiteral("Loading"));
    loadingLayout->addStretch();
    loadingLayout->addWidget(indicator, 0, Qt::AlignCenter);
    loadingLayout->addStretch();
    m_bodyStack->addWidget(loading);

    // After a failed load: the failure instead of a grid of days that were never read.
    m_loadFailure = new ErrorRetry;
    m_loadFailure->setObjectName(QStringLiteral("rotaLoadFailure"));
    connect(m_loadFailure, &ErrorRetry::retryRequested, this, [this] {
        // Guarded so that clicking again while a retry runs does not start another load.
        if (!m_document->isLoading()) m_document->retryLoad();
    });
    m_bodyStack->addWidget(m_loadFailure);

    m_body = new QWidget;
    m_body->setObjectName(QStringLiteral("rotaBody"));
    // Strong focus lets the body hold focus when the grid gives it up; keys it does not take go on
    // to the screen's keyPressEvent for week moves.
    m_body->setFocusPolicy(Qt::StrongFocus);
    m_body->setAccessibleName(QStringLiteral("Rota"));
    auto* column = new QVBoxLayout(m_body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The conflict panel under a splitter, so the manager can make its list taller.
    auto* split = new QSplitter(Qt::Vertical);
    split->setObjectName(QStringLiteral("rotaBodySplitter"));
    split->setChildrenCollapsible(false);
    m_workArea = new QWidget;
    auto* row = new QHBoxLayout(m_workArea);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // The sidebar gets the document's today once, at construction.
    m_sidebar = new RotaSidebar(m_document->today());
    row->addWidget(m_sidebar);
    auto* main = new QVBoxLayout;
    main->setContentsMargins(12, 8, 12, 12);
    main->setSpacing(8);
    main->addWidget(new RotaLegend);
    auto* card = new Card;
    card->contentLayout()->setContentsMargins(0, 0, 0, 0);
    m_grid = new RotaGridView;
    m_grid->setGridModel(m_model);
    // The density box was filled and set in buildAppBar, which build() runs first.
    m_grid->setDensity(RotaDensity(m_density->currentData().toInt()));
    card->contentLayout()->addWidget(m_grid);
    main->addWidget(card, 1);
    row->addLayout(main, 1);
    split->addWidget(m_workArea);
    m_conflictPanel = new ConflictPanel;
    split->addWidget(m_conflictPanel);
    // Extra height goes to the grid area, and the conflict panel keeps its size when the window is
    // resized.
    split->setStretchFactor(0, 1);
    split->setStretchFactor(1, 0);
    column->addWidget(split, 1);
    m_bodyStack->addWidget(m_body);

    connect(m_grid, &RotaGridView::slotActivated, this, &RotaScreen::showCandidatePicker);
    connect(m_grid, &RotaGridView::removeRequested, this,
            [this](const QString& slotId) { m_document->removeOccupant(slotId); });
    connect(m_grid, &RotaGridView::dropRefused, this, [this](const QString& message) {
        // Any bar still shown is dismissed first, so each refused drop in a quick run shows its
        // own one-second message.
        if (MessageBar* bar = MessageBar::current(this)) bar->dismiss();
        MessageBar::show(this, message, MessageKind::error, 1000);
    });
    // Gives focus to the body, which then passes arrow keys on to the screen.
    connect(m_grid, &RotaGridView::leaveRequested, this, [this] { m_body->setFocus(Qt::OtherFocusReason); });
    connect(m_grid, &RotaGridView::addClientRequested, this,
            [this] { openScreen(AppScreen::clients); });
    return m_bodyStack;
}

void RotaScreen::connectPanels() {
    // Records change rarely and refill the sidebar's staff, patterns and trainings. Assignment
    // changes only redo the hours bars and the conflict list, which depend on the assignments.
    connect(m_document, &RotaDocument::recordsChanged, this, [this] {
        m_sidebar->setStaff(m_document->employees(), m_document->allHours());
        m_sidebar->setPatterns(m_document->patterns());
        m_sidebar->setTrainings(m_document->trainings());
    });
    connect(m_document, &RotaDocument::assignmentsChanged, this, [this] {
        m_sidebar->setHours(m_document->allHours());
        m_conflictPanel->setConflicts(m_document->conflicts(), m_document->clients(), m_document->patterns());
    });
    connect(m_conflictPanel, &ConflictPanel::slotChosen, this, &RotaScreen::showSlot);
    connect(m_sidebar, &RotaSidebar::addShiftRequested, this, [this] { editPattern(std::nullopt); });
    connect(m_sidebar, &RotaSidebar::editShiftRequested, this, [this](const QString& patternId) {
        // Linear search by id; it stops at the first match, and an unknown id opens no dialog.
        for (const ShiftPattern& pattern : m_document->patterns())
            if (pattern.id == patternId) return editPattern(pattern);
    });
    connect(m_sidebar, &RotaSidebar::deleteShiftRequested, this, &RotaScreen::deletePattern);
    connect(m_sidebar, &RotaSidebar::manageStaffRequested, this,
            [this] { openScreen(AppScreen::employees); });
    connect(m_sidebar, &RotaSidebar::availabilityRequested, this, &RotaScreen::openAvailability);
    connect(m_sidebar, &RotaSidebar::trainingPageRequested, this,
            [this] { openScreen(AppScreen::training); });
    connect(m_sidebar, &RotaSidebar::prioritySettingsRequested, this,
            [this] { openScreen(AppScreen::priorities); });
}

void RotaScreen::addShortcuts() {
    // Takes a pointer to any argument-free RotaScreen action. Each action runs its own checks, so
    // the shortcuts need no enabling or disabling. Both Ctrl+Shift+Z and Ctrl+Y redo.
    const auto shortcut = [this](const QKeySequence& keys, void (RotaScreen::*action)()) {
        auto* s = new QShortcut(keys, this);
        // The window holds this screen and the app's sidebar: the keys work from either.
        s->setContext(Qt::WindowShortcut);
        connect(s, &QShortcut::activated, this, action);
    };
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_Z), &RotaScreen::undo);
    shortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), &RotaScreen::redo);
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_Y), &RotaScreen::redo);
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_S), &RotaScreen::save);
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_P), &RotaScreen::print);
    shortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P), &RotaScreen::publish);
}

// Text only, for the help button built in buildAppBar.
HelpTopic RotaScreen::helpTopic() {
    return HelpTopic{
        QStringLiteral("Rota Planner"),
        {
            {QStringLiteral("What this screen does"),
             QStringLiteral("Plan each week's shifts. Every column is a day + shift pattern, every row is a client, "
                            "and every cell is a shift slot. Drag a staff member from the left sidebar onto a cell to "
                            "assign them.")},
            {QStringLiteral("Auto-Fill"),
             QStringLiteral("The magic-wand button fills every empty slot automatically using your Priority Settings "
                            "(blocking rules like holidays, availability, rest periods and role requirements, then "
                            "scored preferences like Team Leader, regular carers, group/location match and hours "
                            "targets). You always get a PREVIEW first — untick any proposal you disagree with before "
                            "applying. Slots with no suitable candidate are listed as warnings; tap a warning to "
                            "highlight that slot in the grid.")},
            {QStringLiteral("Cell colours and icons"),
             QStringLiteral("Green border: assignment passes all checks. Orange border + warning icon: soft issue "
                            "(e.g. wrong group) — allowed but flagged. Red border + report icon: rule violation. An "
                            "orange star on a cell marks a client Important Date. Hover any cell for the reason and, "
                            "for auto-filled cells, the score breakdown that chose the person.")},
            {QStringLiteral("Draft vs Live"),
             QStringLiteral("Auto-Fill always works in DRAFT mode. The rota your staff see only changes when you "
                            "press Publish. Use the draft to experiment freely.")},
            {QStringLiteral("Staff sidebar"),
             QStringLiteral("Each staff card shows a live hours bar for the visible week: green = within contract, "
                            "orange = over contract, red = over their maximum, grey-blue = under their minimum. Use "
                            "it to spot imbalance while you edit.")},
        }};
}

// ---- State -------------------------------------------------------------------

void RotaScreen::updateTitle() {
    // An English locale keeps month names the same whatever the system locale; the format gives a
    // three-letter month, a two-digit day and a four-digit year.
    const QString week =
        QStringLiteral("Week of %1").arg(QLocale(QLocale::English).toString(m_document->weekStart(), "MMM dd, yyyy"));
    const bool draft = m_document->isDraft();
    m_subtitle->setText(draft ? QStringLiteral("DRAFT: ") + week : week);
    // The theme's text styles would win over a font set here: the look goes in the sheet.
    if (draft) {
        // Clearing textStyle stops the theme's muted style applying, so the orange bold from the
        // sheet shows.
        m_subtitle->setProperty("textStyle", QVariant());
        m_subtitle->setStyleSheet(QStringLiteral("color: %1; font-weight: bold;").arg(RotaColors::darkOrange.name()));
    } else {
        m_subtitle->setProperty("textStyle", QStringLiteral("muted"));
        m_subtitle->setStyleSheet(QStringLiteral("font-weight: normal;"));
    }
    // Style sheets do not react to a changed dynamic property by themselves; unpolish and polish
    // make the new textStyle and sheet take effect.
    m_subtitle->style()->unpolish(m_subtitle);
    m_subtitle->style()->polish(m_subtitle);
}

void RotaScreen::updateControls() {
    // Called for document state and mode changes, around printing, and when chooseMode refuses, so
    // every control's state is derived here from the document and m_printing alone.
    const bool loading = m_document->isLoading();
    const bool canWrite = m_document->canWrite();
    const bool draft = m_document->isDraft();
    // Moving the range is blocked during a load; the actions themselves check again.
    for (QToolButton* b : {m_previous, m_thisWeek, m_next, m_range}) b->setEnabled(!loading);
    m_undo->setEnabled(m_document->canUndo());
    m_redo->setEnabled(m_document->canRedo());
    m_copy->setEnabled(canWrite);
    m_save->setEnabled(canWrite);
    m_publish->setEnabled(canWrite);
    // Publishing copies the draft to live, so it is offered only in draft mode.
    m_publish->setVisible(draft);
    m_autoFill->setEnabled(canWrite);
    m_live->setEnabled(!loading);
    m_draft->setEnabled(!loading);
    {
        // Showing the mode is not choosing one.
        const QSignalBlocker quietLive(m_live);
        const QSignalBlocker quietDraft(m_draft);
        // Without the blockers, toggled would reach chooseMode, which on a refusal calls back into
        // updateControls.
        m_live->setChecked(!draft);
        m_draft->setChecked(draft);
    }
    // The tint is orange in draft and blue in live; the segment not in use is grey, and the save
    // icon takes the tint too.
    const QColor tint = draft ? RotaColors::darkOrange : RotaColors::blue;
    m_live->setIcon(MaterialIcon::icon(QStringLiteral("check_circle"), draft ? RotaColors::grey : tint));
    m_draft->setIcon(MaterialIcon::icon(QStringLiteral("note"), draft ? tint : RotaColors::grey));
    for (QToolButton* segment : {m_live, m_draft}) {
        QFont font = segment->font();
        // Bold follows the checked state set just above.
        font.setBold(segment->isChecked());
        segment->setFont(font);
    }
    const QString saveText = draft ? QStringLiteral("Save to Drafts") : QStringLiteral("Save Rota");
    m_save->setToolTip(saveText);
    m_save->setAccessibleName(saveText);
    m_save->setIcon(MaterialIcon::icon(QStringLiteral("save"), tint));
    m_print->setVisible(!m_printing);
    m_printProgress->setVisible(m_printing);
}

void RotaScreen::showLoading(bool loading) {
    // Read before the page changes, because hiding the body takes focus from the grid.
    const bool gridHadFocus = m_grid->hasFocus();
    const QString& error = m_document->loadError();
    if (loading) {
        // A load in progress always shows the spinner. Once it ends, a non-empty error shows the
        // failure page, and otherwise the grid page.
        m_bodyStack->setCurrentIndex(0);
    } else if (!error.isEmpty()) {
        m_loadFailure->setMessage(QStringLiteral("Could not load the rota: %1").arg(error));
        m_bodyStack->setCurrentWidget(m_loadFailure);
        // Focus moves to Retry only when the screen is shown, so a hidden screen takes no focus.
        if (isVisible()) m_loadFailure->retryButton()->setFocus(Qt::OtherFocusReason);
    } else {
        m_bodyStack->setCurrentWidget(m_body);
        // Otherwise the body gets focus only when no visible widget of the window holds it, so a
        // control the manager is using keeps it.
        if (gridHadFocus)
            m_grid->setFocus(Qt::OtherFocusReason);
        else if (isVisible() && (!focusWidget() || !focusWidget()->isVisible()))
            m_body->setFocus(Qt::OtherFocusReason);
    }
}

bool RotaScreen::confirmDiscard() {
    // Nothing unsaved: true at once, with no dialog.
    if (!m_document->isModified()) return true;
    return ConfirmDialog::ask(this, QStringLiteral("Discard unsaved changes?"),
                              QStringLiteral("The rota has changes that have not been saved. They will be lost."),
                              QStringLiteral("Discard"), true);
}

// Leaving asks the same question as discarding.
bool RotaScreen::confirmLeave() { return confirmDiscard(); }

void RotaScreen::openAvailability(const QString& staffId) {
    PageStack* stack = PageStack::of(this);
    const QList<EmployeeModel>& staff = m_document->employees();
    const auto it = std::find_if(staff.begin(), staff.end(), [&](const EmployeeModel& e) { return e.id == staffId; });
    // No page stack or an unknown staff id: nothing opens.
    if (!stack || it == staff.end()) return;
    // Records are read again when the page closes; an unsaved rota stays.
    if (!m_reloadOnPageClose) {
        connect(stack, &PageStack::pagePopped, m_document, &RotaDocument::reloadRecords);
        m_reloadOnPageClose = true;
    }
    stack->push(new AvailabilityGridScreen(m_data, *it));
}

void RotaScreen::openScreen(AppScreen screen) {
    // The window asks about unsaved rota changes before it replaces this screen.
    if (m_navigate) m_navigate(NavigationRequest{.screen = screen});
}

// ---- Actions -----------------------------------------------------------------

void RotaScreen::previousWeek() {
    // The loading check comes first, so no question is asked while a load runs; the week moves by
    // seven days.
    if (m_document->isLoading() || !confirmDiscard()) return;
    m_document->shiftWeek(-7);
}

void RotaScreen::nextWeek() {
    if (m_document->isLoading() || !confirmDiscard()) return;
    m_document->shiftWeek(7);
}

void RotaScreen::jumpToThisWeek() {
    if (m_document->isLoading() || !confirmDiscard()) return;
    m_document->jumpToToday();
}

void RotaScreen::pickCustomRange() {
    if (m_document->isLoading()) return;
    // With no custom range yet, the picker starts at the shown week: weekStart and the six days
    // after it, seven days in all.
    const DateRange initial =
        m_document->customRange().value_or(DateRange{m_document->weekStart(), m_document->weekStart().addDays(6)});
    const std::optional<DateRange> range = DateRangePickerDialog::pick(
        this, initial, QDate(2023, 1, 1), QDate(2030, 1, 1), QStringLiteral("Custom Range"));
    // A cancelled pick or a range with no valid end is ignored. The discard question comes after
    // the pick, so cancelling the picker never asks it.
    if (!range || !range->end.isValid() || !confirmDiscard()) return;
    m_document->setCustomRange(*range);
}

void RotaScreen::chooseMode(bool isDraft) {
    // Refused while loading, for the mode already shown, or when the manager keeps unsaved
    // changes.
    if (m_document->isLoading() || isDraft == m_document->isDraft() || !confirmDiscard()) {
        updateControls();  // the segments show the mode as it is
        return;
    }
    m_document->setDraft(isDraft);
}

void RotaScreen::save() {
    if (!m_document->canWrite()) return;
    m_document->save();
}

void RotaScreen::publish() {
    // Only a draft can be published, and only after the manager confirms overwriting the live
    // rota.
    if (!m_document->canWrite() || !m_document->isDraft()) return;
    if (!ConfirmDialog::ask(this, QStringLiteral("Publish Rota?"),
                            QStringLiteral("This will overwrite the LIVE rota with your current Draft. Proceed?"),
                            QStringLiteral("Publish")))
        return;
    m_document->publish();
}

void RotaScreen::print() {
    // m_printing stops a second print starting while one runs and swaps the print button for the
    // spinner.
    if (m_printing) return;
    m_printing = true;
    updateControls();
    // Read before the asynchronous work, and passed into the PDF options with the organisation's
    // name.
    const bool a3Offered = printDialogOffersA3();
    // The chain fetches the organisation, makes the PDF bytes, then prints them. Each unwrap turns
    // a future of a future into the inner future, so the next step waits for the work itself. The
    // continuations run in the screen's thread.
    m_data.fetchOrganization()
        .then(this,
              [this, a3Offered](const OrganizationModel& organization) {
                  return RotaPdfService::generateRotaPdfBytes(
                      m_document->assignments(), m_document->clients(), m_document->visibleDates(),
                      m_document->patterns(), WallRotaOptions{organization.name, a3Offered});
              })
        .unwrap()
        .then(this, [](const QByteArray& bytes) { return NativePrintService::printRota(bytes); })
        .unwrap()
        .then(this, [this](QFuture<void> done) {
            try {
                // The future has finished here; waitForFinished rethrows any exception from an
                // earlier step, so each failure lands in the catch below.
                done.waitForFinished();
            } catch (...) {
                MessageBar::show(
                    this, QStringLiteral("Error generating PDF: %1").arg(errorMessage(std::current_exception())));
            }
            // Reached after both success and failure, so printing is always possible again.
            m_printing = false;
            updateControls();
        });
}

void RotaScreen::copyLastWeek() {
    if (!m_document->canWrite()) return;
    m_document->copyLastWeek();
}

void RotaScreen::autoFill() {
    if (!m_document->canWrite()) return;
    // If the document is not loading right after the call, the run did not go on in the background
    // and no progress dialog is needed.
    m_document->runAutoFill(loadAutoFillMode());
    if (!m_document->isLoading()) return;
    // A large service takes a while: the run's progress over its slots, with a way out that leaves the rota as it was.
    auto* progress = new QProgressDialog(QStringLiteral("Filling the empty slots of the shown days…"),
                                         QStringLiteral("Cancel"), 0, 0, this);
    progress->setObjectName(QStringLiteral("autoFillProgress"));
    progress->setWindowTitle(QStringLiteral("Auto-Fill"));
    progress->setAccessibleName(QStringLiteral("Auto-Fill progress"));
    auto* bar = new QProgressBar(progress);
    bar->setAccessibleName(QStringLiteral("Slots done"));
    progress->setBar(bar);
    progress->setWindowModality(Qt::WindowModal);
    // Shown only if the run lasts more than 400 ms. With auto-reset and auto-close off, reaching
    // the maximum neither resets nor hides the dialog; the end of loading closes it.
    progress->setMinimumDuration(400);
    progress->setAutoReset(false);
    progress->setAutoClose(false);
    // The dialog is the context of these connections, so they end when it is deleted.
    connect(m_document, &RotaDocument::autoFillProgress, progress, [progress](int done, int total) {
        progress->setMaximum(total);
        progress->setValue(done);
    });
    // Cancel goes straight to the document, which ends the run.
    connect(progress, &QProgressDialog::canceled, m_document, &RotaDocument::cancelAutoFill);
    connect(m_document, &RotaDocument::loadingChanged, progress, [progress](bool loading) {
        if (loading) return;
        progress->hide();
        // Gone before the preview's own event loop ends, so assistive technology never lists it.
        QTimer::singleShot(0, progress, [progress] { delete progress; });
    });
}

void RotaScreen::undo() {
    // Checked again here because the keyboard shortcuts call this whatever the button's state.
    if (m_document->canUndo()) m_document->undo();
}

void RotaScreen::redo() {
    if (m_document->canRedo()) m_document->redo();
}

void RotaScreen::showCandidatePicker(const QString& slotId) {
    // An empty slot id or a document that cannot be edited opens no picker.
    if (slotId.isEmpty() || !m_document->canEdit()) return;
    const EmployeeModel* occupant = m_document->occupant(slotId);
    CandidatePickerDialog dialog(m_model->slotLabel(slotId), m_document->candidatesForSlot(slotId),
                                 occupant ? std::optional<QString>(occupant->name) : std::nullopt, this);
    dialog.exec();
    // Remove wins over a chosen staff member; a dialog closed with neither changes nothing.
    if (dialog.removeChosen()) {
        m_document->removeOccupant(slotId);
    } else if (const std::optional<QString> staffId = dialog.chosenStaffId()) {
        m_document->assign(slotId, *staffId);
    }
}

void RotaScreen::highlightSlot(const QString& slotId) {
    // The document marks the slot and the grid scrolls it into view.
    m_document->setHighlightedSlot(slotId);
    m_grid->scrollToSlot(slotId);
}

// Used by both the conflict panel and the warnings dialog; the two-second notice names the slot.
void RotaScreen::showSlot(const QString& slotId) {
    highlightSlot(slotId);
    MessageBar::show(this, QStringLiteral("Highlighted: %1").arg(m_model->slotLabel(slotId)), MessageKind::notice,
                     2000);
}

void RotaScreen::onAutoFillReady(const ScheduleResult& result) {
    // Each exec below runs a nested event loop in which the screen may be destroyed; alive is
    // checked after each before the screen is used.
    QPointer<RotaScreen> alive(this);
    // No proposals: only a message, but any warnings are still shown below.
    if (result.assignments.empty()) {
        MessageBar::show(this, QStringLiteral("Auto-Fill found no slots to fill"));
    } else {
        AutoFillPreviewDialog preview(result, m_document->clients(), m_document->patterns(), this, loadAutoFillMode(),
                                      m_document->autoFillCoverage());
        std::optional<AutoFillMode> chosen;
        // Set by the dialog while it runs; the connection ends with the dialog at the end of this
        // scope, so the reference to the local is never used after it.
        connect(&preview, &AutoFillPreviewDialog::modeChosen, this, [&chosen](AutoFillMode mode) { chosen = mode; });
        const int answer = preview.exec();
        if (alive && chosen) {
            // This run's proposals and warnings are set aside for a run in the chosen mode.
            storeAutoFillMode(*chosen);
            // Queued so the new run starts after this handler returns; returning here also skips
            // the warnings of the run set aside.
            QTimer::singleShot(0, this, &RotaScreen::autoFill);
            return;
        }
        // Only the proposals the manager left ticked are applied, with the run's reasons for them.
        if (answer == QDialog::Accepted && alive) m_document->applyAutoFill(preview.accepted(), result.reasons);
    }
    if (!alive || result.warnings.isEmpty()) return;
    // Clicking a warning highlights its slot via showSlot, while this dialog stays open.
    SchedulerWarningsDialog warnings(result.warnings, m_document->clients(), m_document->patterns(), this);
    connect(&warnings, &SchedulerWarningsDialog::slotChosen, this, &RotaScreen::showSlot);
    warnings.exec();
}

void RotaScreen::editPattern(const std::optional<ShiftPattern>& pattern) {
    if (m_document->isLoading()) return;
    ShiftPatternDialog dialog(pattern, this);
    // The pattern is saved only if the dialog is accepted and the manager agrees to drop unsaved
    // rota changes; a cancelled dialog never asks the second question.
    if (dialog.exec() != QDialog::Accepted || !confirmDiscard()) return;
    m_document->savePattern(dialog.pattern());
}

void RotaScreen::deletePattern(const QString& patternId) {
    if (m_document->isLoading()) return;
    // Two questions in turn, deletion and then discard; a No to either stops it.
    if (!ConfirmDialog::ask(this, QStringLiteral("Delete Shift Pattern?"),
                            QStringLiteral("This will remove the column from the Rota View immediately."),
                            QStringLiteral("Delete"), true) ||
        !confirmDiscard())
        return;
    m_document->deletePattern(patternId);
}

void RotaScreen::keyPressEvent(QKeyEvent* event) {
    // Keys no control took: ← and → move the week (they repeat while held).
    if (event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier) {
        if (event->key() == Qt::Key_Left) {
            // The week move still runs its loading and discard checks.
            previousWeek();
            event->accept();
            return;
        }
        if (event->key() == Qt::Key_Right) {
            nextWeek();
            event->accept();
            return;
        }
    }
    // Keys not used here go to QWidget's handler, which ignores them so the parent can take them.
    QWidget::keyPressEvent(event);
}
