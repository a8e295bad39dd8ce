/*
 * Builds the priority settings screen: a loading page, an error page with retry, and a scrolling
 * page. The scrolling page holds the always-on rules, the switchable blocking tiles, the draggable
 * scoring list and a fairness note. load fetches the configs into m_settings, and showSettings
 * rebuilds the tiles and the list from them. Every switch, rest field or move first edits
 * m_settings, then persist stores the whole ordered list. A failed store, or a reset, ends in
 * load, so the page is rebuilt from what the store returns; m_load numbers each fetch so only the
 * newest reply is shown.
 */
#include "ui/screens/priority_settings/priority_settings_screen.h"

#include "models/app_error.h"
#include "services/data/data_service.h"
#include "ui/screens/priority_settings/score_rule_list.h"
#include "ui/widgets/app_help.h"
#include "ui/widgets/card.h"
#include "ui/widgets/confirm_dialog.h"
#include "ui/widgets/error_retry.h"
#include "ui/widgets/loading_indicator.h"
#include "ui/widgets/material_icon.h"
#include "ui/widgets/message_bar.h"
#include "ui/widgets/screen_bar.h"
#include "ui/widgets/section_header.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// Names of the two rest limits. They are passed to restLimit and setRestLimit, and they are the
// keys under which restField finds each limit's input.
const QString minRestHours = QStringLiteral("minRestHours");
const QString maxConsecutiveDays = QStringLiteral("maxConsecutiveDays");

// The block icon is red while its rule is enforced, grey when switched off;
// the fairness note sits on light blue.
constexpr QRgb blockOn = 0xFFD32F2F;
constexpr QRgb blockOff = 0xFF9E9E9E;
constexpr QRgb fairnessFill = 0xFFE3F2FD;
constexpr QRgb fairnessText = 0xFF0D47A1;

// The help pages behind the bar's help button; the text only describes the scheduler, and no code
// here reads it.
HelpTopic helpTopic() {
    return {QStringLiteral("Auto-Scheduler Priorities"),
            {{QStringLiteral("How the scheduler decides"),
              QStringLiteral("For every empty slot, staff are first filtered by the BLOCKING rules (anyone failing one "
                             "is excluded), then everyone remaining is scored by the SCORING priorities. The highest "
                             "scorer wins; ties go to whoever has the fewest hours that week.")},
             {QStringLiteral("Blocking rules"),
              QStringLiteral("Switch a rule off and the scheduler stops enforcing it (manual drag-drop stops rejecting "
                             "it too). Double-booking can never be switched off — nobody can be in two places at "
                             "once.")},
             {QStringLiteral("Reordering priorities"),
              QStringLiteral("Drag the cards: the rule at the top carries the most points (its weight is shown on each "
                             "card). Position #1 is intentionally dominant — whatever you rank first behaves almost "
                             "like a rule.")},
             {QStringLiteral("Rest periods"),
              QStringLiteral("The WTR rule blocks assignments leaving under 11 hours rest between shifts on different "
                             "days, and a 7th consecutive working day. Same-day AM+PM double shifts are allowed.")}}};
}

// Labels are plain text, so titles and descriptions from stored configs are shown literally, never
// as rich text. The textStyle property is set only when a style is given.
QLabel* plainLabel(const QString& text, const char* textStyle = nullptr) {
    auto* label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    if (textStyle) label->setProperty("textStyle", textStyle);
    return label;
}

QLabel* boldLabel(const QString& text) {
    QLabel* label = plainLabel(text);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    return label;
}

// A section title with a hint line under it, with a little space above to separate it from the
// tiles before.
QWidget* sectionHeader(const QString& title, const QString& explanation) {
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 8, 0, 0);
    column->setSpacing(2);
    column->addWidget(new SectionHeader(title));
    column->addWidget(plainLabel(explanation, "hint"));
    return box;
}

QLabel* iconLabel(const QString& name, const QColor& color) {
    auto* icon = new QLabel;
    icon->setPixmap(MaterialIcon::pixmap(name, color, 24, icon->devicePixelRatioF()));
    icon->setAlignment(Qt::AlignTop);
    return icon;
}

// Tile for a catalog rule marked alwaysOn. It has a lock icon and an "Always on" chip instead of a
// switch, and the disabled card takes no input, so these rules cannot be changed here.
QWidget* alwaysOnTile(const SchedulingRule& rule) {
    auto* card = new Card;
    card->setAccessibleName(rule.title);
    card->setEnabled(false);
    auto* row = new QHBoxLayout;
    row->setSpacing(12);
    row->addWidget(iconLabel(QStringLiteral("lock"), QColor::fromRgb(blockOff)));
    auto* text = new QVBoxLayout;
    text->addWidget(boldLabel(rule.title));
    text->addWidget(plainLabel(rule.description, "muted"));
    row->addLayout(text, 1);
    QLabel* chip = plainLabel(QStringLiteral("Always on"), "bodySmall");
    chip->setWordWrap(false);
    chip->setStyleSheet(QStringLiteral("border: 1px solid palette(mid); border-radius: 8px; padding: 2px 8px;"));
    row->addWidget(chip, 0, Qt::AlignTop);
    card->contentLayout()->addLayout(row);
    return card;
}

// The note's colours come from the constants above through a style sheet, which tints both the
// frame and every label inside it.
QWidget* fairnessFootnote() {
    auto* card = new QFrame;
    card->setStyleSheet(QStringLiteral("QFrame { background: %1; border-radius: 12px; } QLabel { color: %2; }")
                            .arg(QColor::fromRgb(fairnessFill).name(), QColor::fromRgb(fairnessText).name()));
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(16, 12, 16, 12);
    row->setSpacing(12);
    row->addWidget(iconLabel(QStringLiteral("balance"), QColor::fromRgb(fairnessText)));
    auto* text = new QVBoxLayout;
    text->addWidget(boldLabel(QStringLiteral("Fair distribution (always on)")));
    text->addWidget(plainLabel(QStringLiteral("When two staff members score the same for a slot, the one with fewer "
                                              "hours already scheduled that week gets it.")));
    row->addLayout(text, 1);
    return card;
}

}  // namespace

// m_confirmReset starts as a dialog question; setResetConfirmation can replace it, and
// resetToDefaults asks only through it.
PrioritySettingsScreen::PrioritySettingsScreen(const ScreenContext& context, QWidget* parent)
    : QWidget(parent), m_data(context.data), m_confirmReset([this] {
          return ConfirmDialog::ask(this, QStringLiteral("Reset priorities?"),
                                    QStringLiteral("This restores the default ordering and re-enables every rule."),
                                    QStringLiteral("Reset"));
      }) {
    setObjectName(QStringLiteral("prioritySettingsScreen"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* bar = new ScreenBar(QStringLiteral("Auto-Scheduler Priorities"));
    bar->addAction(new HelpButton(helpTopic()));
    m_reset = new QPushButton(MaterialIcon::icon(QStringLiteral("restart_alt")), QStringLiteral("Reset to defaults"));
    m_reset->setProperty("role", "textButton");
    m_reset->setAccessibleName(QStringLiteral("Reset to defaults"));
    connect(m_reset, &QPushButton::clicked, this, &PrioritySettingsScreen::resetToDefaults);
    bar->addAction(m_reset);
    column->addWidget(bar);

    m_stack = new QStackedWidget;
    m_loading = new QWidget;
    auto* loadingLayout = new QVBoxLayout(m_loading);
    auto* indicator = new LoadingIndicator(36);
    indicator->setAccessibleName(QStringLiteral("Loading"));
    loadingLayout->addWidget(indicator, 0, Qt::AlignCenter);
    m_stack->addWidget(m_loading);
    m_error = new ErrorRetry;
    // Retry runs the same load as the first fetch, so a new number is taken and any older reply is
    // dropped.
    connect(m_error, &ErrorRetry::retryRequested, this, &PrioritySettingsScreen::load);
    m_stack->addWidget(m_error);

    auto* page = new QWidget;
    auto* content = new QVBoxLayout(page);
    content->setContentsMargins(24, 8, 24, 24);
    content->setSpacing(10);
    content->addWidget(sectionHeader(
        QStringLiteral("Blocking rules"),
        QStringLiteral("These conditions disqualify staff outright. Switch one off to stop the scheduler (and manual "
                       "drag-drop checks) from enforcing it.")));
    // Always-on tiles are built from the catalog once and never rebuilt. Only the switchable
    // blocking tiles in m_blockTiles are rebuilt on each load.
    for (const SchedulingRule& rule : SchedulingRuleCatalog::all())
        if (rule.alwaysOn) content->addWidget(alwaysOnTile(rule));
    m_blockTiles = new QVBoxLayout;
    m_blockTiles->setSpacing(10);
    content->addLayout(m_blockTiles);
    content->addWidget(sectionHeader(
        QStringLiteral("Scoring priorities"),
        QStringLiteral("Drag to reorder. The rule at the top matters most when choosing between eligible staff — its "
                       "position sets its weight.")));
    m_scoreList = new ScoreRuleList;
    // The key is read before the move so the moved rule keeps the focus after the list is rebuilt.
    // An out-of-range from, or a move that moveScore refuses, changes nothing and stores nothing.
    connect(m_scoreList, &ScoreRuleList::moveRequested, this, [this](int from, int to) {
        if (from < 0 || from >= m_settings.scoreConfigs().size()) return;
        const QString key = m_settings.scoreConfigs()[from].ruleKey;
        if (!m_settings.moveScore(from, to)) return;
        showScoreRules(key);
        persist();
    });
    // Toggling a scoring rule rebuilds the list so its badge colour, chip and description follow.
    // A false from setEnabled means nothing changed, so nothing is stored.
    connect(m_scoreList, &ScoreRuleList::enabledChanged, this, [this](const QString& key, bool on) {
        if (!m_settings.setEnabled(key, on)) return;
        showScoreRules(key);
        persist();
    });
    content->addWidget(m_scoreList);
    content->addWidget(fairnessFootnote());
    content->addStretch();
    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(page);
    m_scroll = scroll;
    m_stack->addWidget(m_scroll);
    column->addWidget(m_stack, 1);
    // The first fetch starts as soon as the screen is built; until it answers, the loading page
    // shows and Reset is disabled.
    load();
}

bool PrioritySettingsScreen::isLoading() const { return m_stack->currentWidget() == m_loading; }
QWidget* PrioritySettingsScreen::currentPage() const { return m_stack->currentWidget(); }
QCheckBox* PrioritySettingsScreen::blockSwitch(const QString& ruleKey) const { return m_blockSwitches.value(ruleKey); }
QLineEdit* PrioritySettingsScreen::restField(const QString& name) const { return m_restFields.value(name); }

// Turning loading off does not change the page. The success path has already shown the settings,
// and the failure path shows the error page itself.
void PrioritySettingsScreen::setLoading(bool loading) {
    if (loading) m_stack->setCurrentWidget(m_loading);
    m_reset->setEnabled(!loading);
}

// Each call takes a new number, and a reply whose number is no longer m_load is dropped. For
// example, pressing Retry twice gives loads 1 and 2; if load 1 answers after load 2 began, its
// configs are ignored.
void PrioritySettingsScreen::load() {
    const int load = ++m_load;
    setLoading(true);
    m_data.fetchPriorityConfigs()
        .then(this,
              [this, load](const QList<PriorityConfig>& configs) {
                  if (load != m_load) return;
                  m_settings = PrioritySettings::fromConfigs(configs);
                  showSettings();
                  setLoading(false);
              })
        .onFailed(this, [this, load] {
            if (load != m_load) return;
            m_error->setMessage(QStringLiteral("Error: %1").arg(errorMessage(std::current_exception())));
            m_stack->setCurrentWidget(m_error);
            m_reset->setEnabled(true);
        });
}

// Stores the full ordered list, not just the change. Success needs no action because the screen
// already shows m_settings. On failure the error is shown and load re-reads the stored settings,
// which puts the screen back to the stored order.
void PrioritySettingsScreen::persist() {
    m_data.saveRuleOrder(m_settings.ordered()).onFailed(this, [this] {
        MessageBar::showError(this, errorMessage(std::current_exception()));
        load();
    });
}

// Bumping m_load first makes any fetch still in flight drop its reply, so that reply cannot draw
// the old order over the reset. After the defaults are stored, or after storing them fails, load
// reads back what the store holds.
void PrioritySettingsScreen::resetToDefaults() {
    if (!m_confirmReset()) return;
    setLoading(true);
    ++m_load;
    m_data.saveRuleOrder(PrioritySettings::defaults())
        .then(this, [this] { load(); })
        .onFailed(this, [this] {
            MessageBar::showError(this, errorMessage(std::current_exception()));
            load();
        });
}

// The tiles are deleted and then the switch and field maps are cleared, since both maps point into
// those tiles. blockTile refills both maps as it builds each new tile.
void PrioritySettingsScreen::showSettings(const QString& focusKey) {
    while (QLayoutItem* item = m_blockTiles->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    m_blockSwitches.clear();
    m_restFields.clear();
    for (const PriorityConfig& config : m_settings.blockConfigs()) m_blockTiles->addWidget(blockTile(config));
    showScoreRules(focusKey);
    m_stack->setCurrentWidget(m_scroll);
}

// A catalog rule gives the title, description and penalty flag. A key missing from the catalog
// falls back to the config's category and description and is never shown as a penalty.
void PrioritySettingsScreen::showScoreRules(const QString& focusKey) {
    QList<ScoreRuleItem> items;
    for (const PriorityConfig& config : m_settings.scoreConfigs()) {
        const SchedulingRule* rule = SchedulingRuleCatalog::byKey(config.ruleKey);
        items.append({config.ruleKey, rule ? rule->title : config.category,
                      rule ? rule->description : config.description, config.isEnabled, rule && rule->penalty});
    }
    m_scoreList->setRules(items, focusKey);
}

// Uses the same catalog fallback as the scoring list. Only the rest-period tile also carries the
// two limit fields.
QWidget* PrioritySettingsScreen::blockTile(const PriorityConfig& config) {
    const SchedulingRule* rule = SchedulingRuleCatalog::byKey(config.ruleKey);
    const QString title = rule ? rule->title : config.category;
    auto* card = new Card;
    card->setAccessibleName(title);
    auto* row = new QHBoxLayout;
    row->setSpacing(12);
    QLabel* icon = iconLabel(QStringLiteral("block"), QColor::fromRgb(config.isEnabled ? blockOn : blockOff));
    row->addWidget(icon);
    auto* text = new QVBoxLayout;
    text->addWidget(boldLabel(title));
    text->addWidget(plainLabel(rule ? rule->description : config.description, "muted"));
    if (config.ruleKey == RuleKeys::restPeriod) {
        auto* fields = new QHBoxLayout;
        fields->setSpacing(12);
        fields->addWidget(restParamField(QStringLiteral("Min rest (hours)"), minRestHours));
        fields->addWidget(restParamField(QStringLiteral("Max consecutive days"), maxConsecutiveDays));
        fields->addStretch();
        text->addLayout(fields);
    }
    row->addLayout(text, 1);
    auto* toggle = new QCheckBox;
    toggle->setChecked(config.isEnabled);
    toggle->setAccessibleName(title);
    toggle->setToolTip(title);
    const QString key = config.ruleKey;
    // The icon is recoloured here because a toggle does not rebuild the tiles. persist runs only
    // when setEnabled reports a change.
    connect(toggle, &QCheckBox::toggled, this, [this, key, icon](bool on) {
        icon->setPixmap(MaterialIcon::pixmap(QStringLiteral("block"), QColor::fromRgb(on ? blockOn : blockOff), 24,
                                             icon->devicePixelRatioF()));
        if (m_settings.setEnabled(key, on)) persist();
    });
    row->addWidget(toggle, 0, Qt::AlignTop);
    m_blockSwitches.insert(key, toggle);
    card->contentLayout()->addLayout(row);
    return card;
}

// The validator limits input to whole numbers from 0 to 9999. Each keystroke and each Return try
// to store the value. Text that does not parse, such as an empty field, stores nothing, as does
// any value setRestLimit returns false for. For example, typing 12 tries 1 and then 12, which can
// mean two stores.
QWidget* PrioritySettingsScreen::restParamField(const QString& label, const QString& name) {
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 4, 0, 0);
    column->setSpacing(2);
    auto* caption = plainLabel(label, "bodySmall");
    column->addWidget(caption);
    auto* field = new QLineEdit(QString::number(m_settings.restLimit(name)));
    field->setAccessibleName(label);
    field->setValidator(new QIntValidator(0, 9999, field));
    field->setMaximumWidth(160);
    caption->setBuddy(field);
    const auto store = [this, field, name] {
        bool ok = false;
        const int value = field->text().trimmed().toInt(&ok);
        if (ok && m_settings.setRestLimit(name, value)) persist();
    };
    connect(field, &QLineEdit::textChanged, this, store);
    connect(field, &QLineEdit::returnPressed, this, store);
    column->addWidget(field);
    m_restFields.insert(name, field);
    return box;
}
