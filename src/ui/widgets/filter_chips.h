#pragma once
// The filters set on a list, shown above it: a chip per filter whose press
// removes that filter ("Remove filter {text}" to screen readers) and
// "Clear filters". Hidden while no filter is set.
#include <QWidget>
#include <functional>

class Chip;
class FlowLayout;
class QPushButton;

struct ActiveFilter {
    QString text;  // "Group: Riverside"
    std::function<void()> remove;
};

class FilterChips : public QWidget {
    Q_OBJECT
public:
    explicit FilterChips(QWidget* parent = nullptr);

    void setFilters(QList<ActiveFilter> filters);
    QList<Chip*> chips() const { return m_chips; }
    QPushButton* clearButton() const { return m_clear; }

signals:
    void clearRequested();

private:
    FlowLayout* m_layout;
    QList<Chip*> m_chips;
    QPushButton* m_clear;
};
