#pragma once
// The drop-down of the defined locations in record dialogs, live from the
// locations stream while the dialog is open: a thin progress bar until they
// arrive, "No Service Locations defined." when there are none. A stored
// location the list lacks stays selected as an extra entry; a new record's
// default is selected only when a location of that name exists.
#include <QWidget>
#include <memory>
#include <optional>

class ChoiceBox;
class DataService;
class QLabel;
class QProgressBar;
class Subscription;

class LocationChoice : public QWidget {
    Q_OBJECT
public:
    // stored: the record's location when editing; otherwise `fallback` is the new record's default.
    LocationChoice(DataService& data, const QString& label, const std::optional<QString>& stored,
                   const QString& fallback, QWidget* parent = nullptr);
    ~LocationChoice() override;

    ChoiceBox* box() const { return m_box; }
    // Whether the drop-down is offered (locations are defined).
    bool isOffered() const { return m_offered; }
    // Nothing chosen while the drop-down is offered.
    bool isMissing() const;
    // The chosen location, or the working value when none is chosen or offered.
    QString value() const;

signals:
    void edited();

private:
    void show(const QStringList& names);

    bool m_stored;
    QString m_working;
    bool m_offered = false;
    ChoiceBox* m_box;
    QProgressBar* m_loading;
    QLabel* m_none;
    std::unique_ptr<Subscription> m_stream;
};
