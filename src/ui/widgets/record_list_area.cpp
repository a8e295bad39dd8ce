/*
 * Stacks the loading, error, empty, optional filtered-empty and list pages, and update() picks one
 * from the model's state and row counts. update() runs on construction and on each state change.
 * It also runs on each insert, removal, reset or layout change of the shown model, so the page
 * follows both deliveries and filtering.
 */
#include "ui/widgets/record_list_area.h"

#include "ui/widgets/empty_state.h"
#include "ui/widgets/loading_indicator.h"
#include "ui/widgets/record_list_model.h"

#include <QLabel>
#include <QVBoxLayout>

namespace {
// Wraps a widget in a page with stretches above and below, centred both ways.
QWidget* centred(QWidget* child) {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->addStretch();
    layout->addWidget(child, 0, Qt::AlignCenter);
    layout->addStretch();
    return page;
}
}  // namespace

RecordListArea::RecordListArea(RecordListModelBase* model, QAbstractItemModel* shown, QWidget* list,
                               EmptyState* empty, QWidget* parent, EmptyState* filteredEmpty)
    : QStackedWidget(parent), m_model(model), m_shown(shown), m_empty(empty), m_filteredEmpty(filteredEmpty),
      m_list(list) {
    auto* spinner = new LoadingIndicator;
    spinner->setAccessibleName(QStringLiteral("Loading"));
    m_loading = centred(spinner);
    m_error = new QLabel;
    m_error->setTextFormat(Qt::PlainText);
    m_error->setWordWrap(true);
    m_error->setAlignment(Qt::AlignCenter);
    m_error->setObjectName(QStringLiteral("recordListError"));
    addWidget(m_loading);
    // The wrapper page, not the label itself, is the stack page; update() reaches it through the
    // label's parent.
    addWidget(centred(m_error));
    addWidget(m_empty);
    if (m_filteredEmpty) addWidget(m_filteredEmpty);
    addWidget(m_list);

    connect(model, &RecordListModelBase::stateChanged, this, &RecordListArea::update);
    for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        connect(shown, signal, this, &RecordListArea::update);
    connect(shown, &QAbstractItemModel::modelReset, this, &RecordListArea::update);
    connect(shown, &QAbstractItemModel::layoutChanged, this, &RecordListArea::update);
    update();
}

RecordListArea::Page RecordListArea::page() const {
    const QWidget* shownPage = currentWidget();
    if (shownPage == m_list) return Page::list;
    if (shownPage == m_empty) return Page::empty;
    // The null check keeps an absent filtered page from matching a missing current widget.
    if (shownPage && shownPage == m_filteredEmpty) return Page::filteredEmpty;
    if (shownPage == m_loading) return Page::loading;
    // Anything else is the error label's wrapper page.
    return Page::error;
}

QString RecordListArea::errorText() const { return m_error->text(); }

void RecordListArea::update() {
    switch (m_model->state()) {
    case RecordListModelBase::State::loading:
        setCurrentWidget(m_loading);
        return;
    case RecordListModelBase::State::error:
        // Example: a model error "permission denied" shows "Error: permission denied", and the
        // same text becomes the label's accessible name.
        m_error->setText(QStringLiteral("Error: %1").arg(m_model->error()));
        m_error->setAccessibleName(m_error->text());
        setCurrentWidget(m_error->parentWidget());
        return;
    case RecordListModelBase::State::ready:
        // Rows in the shown model mean the list. No rows shown while the model has some means the
        // filters hid them, if a filtered page exists. Otherwise the empty state is shown.
        if (m_shown->rowCount() > 0) setCurrentWidget(m_list);
        else if (m_filteredEmpty && m_model->rowCount() > 0) setCurrentWidget(m_filteredEmpty);
        else setCurrentWidget(m_empty);
        return;
    }
}
