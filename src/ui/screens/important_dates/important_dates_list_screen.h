#pragma once
// A page for one client's important dates: cards by date, a one-question
// delete, an add dialog for a day or a span, and "Save & Close". Every add
// and delete saves the client at once; the page is disabled while a save of
// its client runs.
#include "models/models.h"

#include <QFuture>
#include <QWidget>

class AppBar;
class CardListView;
class DataService;
class EmptyState;
class ImportantDateListModel;
class QStackedWidget;
class QToolButton;

class ImportantDatesManagerScreen : public QWidget {
    Q_OBJECT
public:
    ImportantDatesManagerScreen(DataService& data, ServiceUserModel client, QWidget* parent = nullptr);

    const QList<ImportantDateModel>& dates() const { return m_dates; }
    CardListView* view() const { return m_view; }
    ImportantDateListModel* model() const { return m_model; }
    QToolButton* saveButton() const { return m_saveClose; }
    bool isSaving() const { return m_saving; }

    void addDate(const ImportantDateModel& date);
    // Asks, then removes the date at that position of the list and saves.
    void deleteAt(int position);
    void saveAndClose();
    void openAddDialog();

private:
    void showDates();
    void saveClient(std::function<void()> onSuccess, std::function<void(const QString&)> onFailure);

    DataService& m_data;
    ServiceUserModel m_client;
    QList<ImportantDateModel> m_dates;
    bool m_saving = false;

    ImportantDateListModel* m_model;
    QStackedWidget* m_body;
    EmptyState* m_empty;
    CardListView* m_view;
    QToolButton* m_saveClose;
};
