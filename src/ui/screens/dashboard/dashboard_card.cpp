/*
 * Builds a dashboard card whose body is a stacked widget with four pages: the entry list, the
 * empty text, a loading indicator and an error with a retry button. After each page switch the
 * stack's height is fixed to fit that page, so a card is only as tall as what it shows. Entries go
 * into a DashboardEntryModel drawn by DashboardEntryDelegate. A click, Enter, Return or Space, and
 * activation from assistive technology all run one lambda, which emits entryActivated with that
 * row's entry. The retry button's signal is passed on as the card's own retryRequested.
 */
#include "ui/screens/dashboard/dashboard_card.h"

#include "ui/screens/dashboard/dashboard_entry_model.h"
#include "ui/widgets/assistive_activation.h"
#include "ui/widgets/error_retry.h"
#include "ui/widgets/loading_indicator.h"
#include "ui/widgets/icon_label.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QStackedWidget>
#include <QKeyEvent>
#include <QVBoxLayout>

namespace {

// Enter, Return or Space opens the focused entry, as a click does.
class EntryList : public QListView {
public:
    // Called without a check, so it must be set before keys reach the list; the constructor sets
    // it right after creating the list.
    std::function<void(const QModelIndex&)> onPressed;

protected:
    void keyPressEvent(QKeyEvent* event) override {
        const int key = event->key();
        // These keys are taken only when a row is current. Other keys, and these keys with no
        // current row, fall through to QListView's normal handling.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) && currentIndex().isValid()) {
            onPressed(currentIndex());
            return;
        }
        QListView::keyPressEvent(event);
    }
};

}  // namespace

DashboardCard::DashboardCard(const QString& iconName, const QString& title, const QString& emptyText, QWidget* parent)
    : Card(parent) {
    setAccessibleName(title);
    auto* header = new QHBoxLayout;
    header->setSpacing(8);
    auto* icon = new IconLabel(iconName, QPalette::Highlight, 22, this);
    header->addWidget(icon);
    m_title = new QLabel(title, this);
    m_title->setTextFormat(Qt::PlainText);
    m_title->setProperty("textStyle", "titleMedium");
    QFont bold = m_title->font();
    bold.setBold(true);
    m_title->setFont(bold);
    header->addWidget(m_title, 1);
    contentLayout()->addLayout(header);

    m_pages = new QStackedWidget(this);
    m_model = new DashboardEntryModel(this);
    // list keeps the derived type so onPressed can be set, while m_list holds it as a plain
    // QListView.
    auto* list = new EntryList;
    m_list = list;
    m_list->setAccessibleName(title);
    m_list->setModel(m_model);
    m_list->setItemDelegate(new DashboardEntryDelegate(m_list));
    m_list->setUniformItemSizes(true);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->viewport()->setCursor(Qt::PointingHandCursor);
    m_list->viewport()->setAutoFillBackground(false);
    // The single activation path shared by click, keys and assistive technology; an invalid index
    // emits nothing.
    const auto activate = [this](const QModelIndex& index) {
        if (index.isValid()) emit entryActivated(m_model->entry(index.row()));
    };
    connect(m_list, &QListView::clicked, this, activate);
    list->onPressed = activate;
    activateRowsFromAssistiveTechnology(m_list, activate);
    m_pages->addWidget(m_list);

    m_empty = new QLabel(emptyText);
    m_empty->setTextFormat(Qt::PlainText);
    m_empty->setProperty("textStyle", "muted");
    m_empty->setWordWrap(true);
    m_empty->setAccessibleName(emptyText);
    m_pages->addWidget(m_empty);

    m_loading = new QWidget;
    auto* loadingRow = new QHBoxLayout(m_loading);
    auto* indicator = new LoadingIndicator(28);
    indicator->setAccessibleName(QStringLiteral("Loading"));
    loadingRow->addWidget(indicator, 0, Qt::AlignCenter);
    m_pages->addWidget(m_loading);

    m_error = new ErrorRetry;
    connect(m_error, &ErrorRetry::retryRequested, this, &DashboardCard::retryRequested);
    m_pages->addWidget(m_error);
    contentLayout()->addWidget(m_pages);
    // A new card starts on the empty page at that page's height, never blank.
    setEntries({});
}

void DashboardCard::setEntries(QList<DashboardEntry> entries) {
    // The count is read before entries is moved into the model, because the list is moved-from
    // afterwards.
    const int rows = int(entries.size());
    m_model->setEntries(std::move(entries));
    if (rows == 0) {
        m_pages->setCurrentWidget(m_empty);
        m_pages->setFixedHeight(m_empty->sizeHint().height());
        return;
    }
    // The list shows at most visibleRows rows and scrolls beyond that. With rowHeight 52, 3
    // entries give 3*52+2 = 158 pixels, and 10 entries give 6*52+2 = 314. The stack then copies
    // this height.
    m_list->setFixedHeight(std::min(rows, visibleRows) * DashboardEntryDelegate::rowHeight + 2);
    m_pages->setFixedHeight(m_list->height());
    m_pages->setCurrentWidget(m_list);
}

void DashboardCard::showLoading() {
    m_pages->setCurrentWidget(m_loading);
    // The stack's height follows the page just shown, so the card shrinks to the indicator.
    m_pages->setFixedHeight(m_loading->sizeHint().height());
}

void DashboardCard::showError(const QString& message) {
    m_error->setMessage(message);
    m_pages->setCurrentWidget(m_error);
    m_pages->setFixedHeight(m_error->sizeHint().height());
}

QString DashboardCard::title() const { return m_title->text(); }
QWidget* DashboardCard::currentPage() const { return m_pages->currentWidget(); }
// True only while the loading page is the current page.
bool DashboardCard::isLoading() const { return m_pages->currentWidget() == m_loading; }
