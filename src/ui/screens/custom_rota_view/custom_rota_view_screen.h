#pragma once
// A read-only flat list of the published assignments of any range of days,
// narrowed by staff member, client and shift, and printable as the staff
// allocation list.
#include "services/data/custom_rota_loader.h"
#include "ui/layout/app_screen.h"

#include <QByteArray>
#include <QDate>
#include <QFuture>
#include <QWidget>
#include <functional>
#include <optional>

class CustomRotaListModel;
class EmptyState;
class ErrorRetry;
class QComboBox;
class QLabel;
class QListView;
class QPushButton;
class QStackedWidget;
class QToolButton;

class CustomRotaViewScreen : public QWidget {
    Q_OBJECT
public:
    // Asks for a date (initial, earliest, latest, title); none when dismissed.
    using DatePicker = std::function<std::optional<QDate>(const QDate&, const QDate&, const QDate&, const QString&)>;
    // Hands a finished PDF to the printer.
    using Printer = std::function<QFuture<void>(const QByteArray&)>;

    explicit CustomRotaViewScreen(const ScreenContext& context, QWidget* parent = nullptr);

    void setDatePicker(DatePicker picker) { m_pickDate = std::move(picker); }
    void setPrinter(Printer printer) { m_printer = std::move(printer); }

    QDate rangeStart() const { return m_rangeStart; }
    QDate rangeEnd() const { return m_rangeEnd; }
    bool isLoading() const;

    // Read everything again; read the rota of the range again.
    void loadData();
    void loadAssignmentsInRange();
    void print();
    // One calendar file per staff member of the listed rows, into a folder asked for.
    void exportCalendars();

    QPushButton* startTile() const { return m_startTile; }
    QPushButton* endTile() const { return m_endTile; }
    QComboBox* staffFilter() const { return m_staffFilter; }
    QComboBox* clientFilter() const { return m_clientFilter; }
    QComboBox* shiftFilter() const { return m_shiftFilter; }
    QToolButton* printButton() const { return m_print; }
    QToolButton* exportCalendarsButton() const { return m_exportCalendars; }
    QToolButton* refreshButton() const { return m_refresh; }
    QListView* list() const { return m_list; }
    QLabel* rowCountLabel() const { return m_rowCount; }
    CustomRotaListModel* model() const { return m_model; }
    EmptyState* emptyState() const { return m_empty; }
    ErrorRetry* error() const { return m_error; }
    QWidget* currentPage() const;

private:
    QWidget* buildFilters();
    QPushButton* dateTile(const QString& iconName, const QString& label);
    void pickDate(bool start);
    void apply(const Result<CustomRotaData>& result, int load);
    void fillFilters();
    void filterRows();
    void showRows();
    void updateTiles();
    CustomRotaFilters filters() const;
    void setLoading(bool loading);

    DataService& m_data;
    DatePicker m_pickDate;
    Printer m_printer;
    QDate m_rangeStart;
    QDate m_rangeEnd;
    std::optional<CustomRotaData> m_loaded;
    int m_load = 0;

    QToolButton* m_print = nullptr;
    QToolButton* m_exportCalendars = nullptr;
    QToolButton* m_refresh = nullptr;
    QWidget* m_filterPanel = nullptr;
    QPushButton* m_startTile = nullptr;
    QPushButton* m_endTile = nullptr;
    QComboBox* m_staffFilter = nullptr;
    QComboBox* m_clientFilter = nullptr;
    QComboBox* m_shiftFilter = nullptr;
    QStackedWidget* m_results = nullptr;
    QWidget* m_loading = nullptr;
    ErrorRetry* m_error = nullptr;
    EmptyState* m_empty = nullptr;
    QListView* m_list = nullptr;
    QLabel* m_rowCount = nullptr;
    CustomRotaListModel* m_model = nullptr;
};
