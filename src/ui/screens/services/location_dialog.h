#pragma once
// "New Location" / "Edit Location": one name, stored when Add or Save is
// pressed; the dialog closes once the write succeeded.
#include "models/models.h"
#include "ui/widgets/record_dialog.h"

#include <optional>

class DataService;
class FormField;
class QLineEdit;

class LocationDialog : public RecordDialog {
    Q_OBJECT
public:
    LocationDialog(DataService& data, const std::optional<LocationModel>& location, QWidget* parent = nullptr);
    QLineEdit* nameField() const { return m_name; }

protected:
    bool validate() override;
    QFuture<void> write() override;

private:
    DataService& m_data;
    std::optional<LocationModel> m_location;
    FormField* m_field;
    QLineEdit* m_name;
};
