/*
 * Builds a record screen's page and turns clicks on it into signals carrying source-model rows, so
 * the owning screen never sees proxy rows. The constructor puts the title bar, the search row, the
 * filter chips and the list area in one column. It connects the search field to the proxy and
 * routes the view's card actions, card activation and current-card changes to the page's own
 * signals and buttons. The model and proxy come from the caller. The page keeps only the proxy,
 * which it uses to map view indexes back to source rows.
 */
#include "ui/widgets/record_list_page.h"

#include "ui/widgets/app_bar.h"
#include "ui/widgets/density_choice.h"
#include "ui/widgets/empty_state.h"
#include "ui/widgets/floating_action_button.h"
#include "ui/widgets/record_fields.h"
#include "ui/widgets/record_filter_proxy.h"
#include "ui/widgets/record_list_area.h"
#include "ui/widgets/record_list_model.h"
#include "ui/widgets/sort_choice.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

RecordListPage::RecordListPage(RecordListModelBase* model, RecordFilterProxy* proxy, const RecordListPageSpec& spec,
                               QWidget* parent)
    : QWidget(parent), m_proxy(proxy) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_bar = new AppBar(spec.title);
    // The per-card buttons are collected so the current-card handler further down can enable or
    // disable them together.
    QList<QToolButton*> rowButtons;
    // The chosen card's actions as named buttons, for keyboard and screen-reader users.
    for (const CardAction& action : spec.cardActions + spec.menuActions) {
        auto* button = iconButton(action.icon, action.name);
        // A button starts disabled because no card is current yet; the currentChanged handler
        // enables it once one is.
        button->setEnabled(false);
        connect(button, &QToolButton::clicked, this, [this, name = action.name] {
            // Checking again at click time means a click with no current card emits nothing,
            // rather than a row of -1.
            if (const int row = currentSourceRow(); row >= 0) emit actionTriggered(name, row);
        });
        rowButtons.append(button);
        m_bar->addAction(button);
    }
    // Help comes after the card actions and Filter after Help, so the bar's right end always shows
    // Filter (when requested) last.
    m_bar->addAction(new HelpButton(spec.help));
    if (spec.withFilter) {
        auto* filter = iconButton(QStringLiteral("filter_list"), QStringLiteral("Filter"));
        connect(filter, &QToolButton::clicked, this, &RecordListPage::filterRequested);
        m_bar->addAction(filter);
    }
    layout->addWidget(m_bar);

    m_search = new SearchField(QStringLiteral("Search by name"), QStringLiteral("Search by name"));
    auto* searchRow = new QHBoxLayout;
    searchRow->setContentsMargins(16, 0, 16, 8);
    searchRow->setSpacing(16);
    searchRow->addWidget(m_search, 1);
    if (!spec.sortKey.isEmpty()) {
        // SortChoice applies the stored order to the proxy while it is being built, so the list is
        // sorted before the first rows appear.
        m_sort = new SortChoice(spec.sortKey, spec.sortName, proxy, this);
        searchRow->addWidget(m_sort);
    }
    layout->addLayout(searchRow);
    // Each keystroke goes straight to the proxy, so the list narrows as the user types.
    connect(m_search, &QLineEdit::textChanged, proxy, &RecordFilterProxy::setSearchText);

    m_chips = new FilterChips(this);
    m_chips->setContentsMargins(16, 0, 16, 8);
    layout->addWidget(m_chips);
    connect(m_chips, &FilterChips::clearRequested, this, &RecordListPage::clearFilters);

    m_view = new CardListView;
    m_view->setModel(proxy);
    m_view->setAccessibleName(spec.listName);
    m_view->setCardActions(spec.cardActions);
    m_view->setMenuActions(spec.menuActions);
    if (!spec.densityKey.isEmpty()) {
        // The density choice needs the view, so it is built only here, after the view. It still
        // joins the search row, landing to the right of the sort choice.
        m_density = new DensityChoice(spec.densityKey, spec.densityName, m_view, this);
        searchRow->addWidget(m_density);
    }
    m_empty = new EmptyState(spec.emptyIcon, spec.emptyTitle, spec.emptyMessage);
    // Without an add label the empty state gets no add button, just as the page gets no floating
    // button below.
    if (!spec.addLabel.isEmpty())
        connect(m_empty->addButton(spec.addLabel), &QPushButton::clicked, this, &RecordListPage::addRequested);
    if (spec.offerImport)
        connect(m_empty->addButton(QStringLiteral("Import from a workbook")), &QPushButton::clicked, this,
                &RecordListPage::importRequested);
    m_filteredEmpty = new EmptyState(QStringLiteral("filter_list"), spec.filteredTitle, QString());
    connect(m_filteredEmpty->addButton(QStringLiteral("Clear filters")), &QPushButton::clicked, this,
            &RecordListPage::clearFilters);
    // The area receives two empty states, one for a model with no rows and one for when the search
    // or filters hide every row.
    m_area = new RecordListArea(model, proxy, m_view, m_empty, nullptr, m_filteredEmpty);
    layout->addWidget(m_area, 1);

    connect(m_view, &CardListView::actionTriggered, this, [this](const QString& action, const QModelIndex& index) {
        // The view reports proxy indexes; mapping to the source row keeps the emitted row valid
        // whatever the sort or search.
        emit actionTriggered(action, m_proxy->mapToSource(index).row());
    });
    connect(m_view, &CardListView::cardActivated, this, [this, activate = spec.activateAction](const QModelIndex& index) {
        // An empty activateAction makes a click on a card's body or Enter do nothing.
        if (!activate.isEmpty()) emit actionTriggered(activate, m_proxy->mapToSource(index).row());
    });
    connect(m_view->selectionModel(), &QItemSelectionModel::currentChanged, this, [this, rowButtons] {
        // Every button follows the same test, so all of them are enabled together when a valid
        // card is current and disabled together otherwise.
        for (QToolButton* button : rowButtons) button->setEnabled(currentSourceRow() >= 0);
    });
    if (!spec.addLabel.isEmpty()) {
        auto* add = new FloatingActionButton(QStringLiteral("add"), spec.addLabel, this);
        // The view is given the floating button's footprint.
        m_view->setEndRoom(add->footprint());
        connect(add, &QPushButton::clicked, this, &RecordListPage::addRequested);
    }
}

void RecordListPage::setActiveFilters(QList<ActiveFilter> filters) { m_chips->setFilters(std::move(filters)); }

void RecordListPage::clearFilters() {
    // Clearing the field fires textChanged, so the proxy drops its search text before the screen
    // is asked to drop its own filters.
    m_search->clear();
    emit clearFiltersRequested();
}

int RecordListPage::currentSourceRow() const {
    const QModelIndex index = m_view->currentIndex();
    // -1 when no card is current, for example before the first selection or after the list
    // empties.
    return index.isValid() ? m_proxy->mapToSource(index).row() : -1;
}
