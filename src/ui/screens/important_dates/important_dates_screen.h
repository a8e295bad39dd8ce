#pragma once
// Important dates of every client: the clients on the left, the chosen
// client's dates on the right, each added or edited in a dialog and saved
// with the client at once. Opened by the dashboard with a client chosen.
#include "models/models.h"

#include <QFuture>
#include <QWidget>
#include <functional>
#include <optional>

class AppBar;
class CardListView;
class DataService;
class ImportantDateListModel;
class QLabel;
class QPushButton;
class QStackedWidget;
class RecordListArea;

// The chosen client's dates. Every change is handed to `save` as the whole
// client; the manager is disabled until that write ends.
class ImportantDatesManager : public QWidget {
    Q_OBJECT
public:
    using Save = std::function<QFuture<void>(const ServiceUserModel&)>;

    ImportantDatesManager(DataService& data, Save save, QWidget* parent = nullptr);

    void setClient(const ServiceUserModel& client);
    const ServiceUserModel& client() const { return m_client; }
    CardListView* view() const { return m_view; }
    ImportantDateListModel* model() const { return m_model; }
    bool isSaving() const { return m_saving; }

    void openDialog(std::optional<int> position);
    void deleteAt(int position);

private:
    QFuture<void> saveDates(const QList<ImportantDateModel>& dates);

    DataService& m_data;
    Save m_save;
    ServiceUserModel m_client;
    bool m_saving = false;

    QStackedWidget* m_pages;
    QWidget* m_empty;
    QWidget* m_list;
    AppBar* m_bar;
    ImportantDateListModel* m_model;
    CardListView* m_view;
};

class ImportantDatesScreen : public QWidget {
    Q_OBJECT
public:
    ImportantDatesScreen(DataService& data, std::optional<QString> clientId = std::nullopt, QWidget* parent = nullptr);

    const std::optional<ServiceUserModel>& chosen() const { return m_chosen; }
    CardListView* clientList() const { return m_clients; }
    RecordListArea* clientArea() const { return m_area; }
    ImportantDatesManager* manager() const { return m_manager; }
    void choose(const ServiceUserModel& client);

private:
    QFuture<void> saveClient(const ServiceUserModel& client);

    DataService& m_data;
    std::optional<QString> m_clientId;
    bool m_applied = false;
    std::optional<ServiceUserModel> m_chosen;

    class ClientModel;
    ClientModel* m_model;
    CardListView* m_clients;
    RecordListArea* m_area;
    QStackedWidget* m_right;
    QLabel* m_prompt;
    ImportantDatesManager* m_manager;
};
