#pragma once
// The filter sheet of a record screen: a bold title and drop-downs whose
// first entry "Any" means no filter. A choice applies at once; "Clear" sets
// every filter back to none and keeps the sheet open; "Apply" closes it.
// It rises from the bottom of its window, as a bottom sheet does, with the
// window dimmed above it.
#include <QDialog>
#include <functional>
#include <optional>

class ChoiceBox;

struct FilterChoice {
    QString label;                  // "Contract Status"
    QStringList values;             // offered after "Any"
    std::optional<QString> current; // none: "Any"
    std::function<void(const std::optional<QString>&)> onChanged;
};

class FilterSheet : public QDialog {
    Q_OBJECT
public:
    FilterSheet(const QString& title, QList<FilterChoice> filters, QWidget* parent = nullptr);
    ChoiceBox* box(int i) const { return m_boxes.at(i); }

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QList<FilterChoice> m_filters;
    QList<ChoiceBox*> m_boxes;
};
