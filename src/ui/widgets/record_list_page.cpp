#include "ui/widgets/record_list_page.h"

#include "ui/widgets/app_bar.h"
#include "ui/widgets/empty_state.h"
#include "ui/widgets/floating_action_button.h"
#include "ui/widgets/record_fields.h"
#include "ui/widgets/record_filter_proxy.h"
#include "ui/widgets/record_list_area.h"
#include "ui/widgets/record_list_model.h"

#include <QLineEdit>
#include <QVBoxLayout>

RecordListPage::RecordListPage(RecordListModelBase* model, RecordFilterProxy* proxy, const RecordListPageSpec& spec,
                               QWidget* parent)
    : QWidget(parent), m_proxy(proxy) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_bar = new AppBar(spec.title);
    QList<QToolButton*> rowButtons;
    // The chosen card's actions as named buttons, for keyboard and screen-reader users.
    for (const CardAction& action : spec.cardActions + spec.menuActions) {
        auto* button = iconButton(action.icon, action.name);
        button->setEnabled(false);
        connect(button, &QToolButton::clicked, this, [this, name = action.name] {
            if (const int row = currentSourceRow(); row >= 0) emit actionTriggered(name, row);
        });
        rowButtons.append(button);
        m_bar->addAction(button);
    }
    m_bar->addAction(new HelpButton(spec.help));
    if (spec.withFilter) {
        auto* filter = iconButton(QStringLiteral("filter_list"), QStringLiteral("Filter"));
        connect(filter, &QToolButton::clicked, this, &RecordListPage::filterRequested);
        m_bar->addAction(filter);
    }
    layout->addWidget(m_bar);

    m_search = new SearchField(QStringLiteral("Search by name"), QStringLiteral("Search by name"));
    auto* searchRow = new QVBoxLayout;
    searchRow->setContentsMargins(16, 0, 16, 8);
    searchRow->addWidget(m_search);
    layout->addLayout(searchRow);
    connect(m_search, &QLineEdit::textChanged, proxy, &RecordFilterProxy::setSearchText);

    m_view = new CardListView;
    m_view->setModel(proxy);
    m_view->setAccessibleName(spec.listName);
    m_view->setCardActions(spec.cardActions);
    m_view->setMenuActions(spec.menuActions);
    m_area = new RecordListArea(model, proxy, m_view, new EmptyState(spec.emptyIcon, spec.emptyTitle, QString()));
    layout->addWidget(m_area, 1);

    connect(m_view, &CardListView::actionTriggered, this, [this](const QString& action, const QModelIndex& index) {
        emit actionTriggered(action, m_proxy->mapToSource(index).row());
    });
    connect(m_view, &CardListView::cardActivated, this, [this, activate = spec.activateAction](const QModelIndex& index) {
        if (!activate.isEmpty()) emit actionTriggered(activate, m_proxy->mapToSource(index).row());
    });
    connect(m_view->selectionModel(), &QItemSelectionModel::currentChanged, this, [this, rowButtons] {
        for (QToolButton* button : rowButtons) button->setEnabled(currentSourceRow() >= 0);
    });
    if (!spec.addLabel.isEmpty()) {
        auto* add = new FloatingActionButton(QStringLiteral("add"), spec.addLabel, this);
        connect(add, &QPushButton::clicked, this, &RecordListPage::addRequested);
    }
}

int RecordListPage::currentSourceRow() const {
    const QModelIndex index = m_view->currentIndex();
    return index.isValid() ? m_proxy->mapToSource(index).row() : -1;
}
