#pragma once
// The fixed strip above the grid that explains the slot colours.
#include <QWidget>

class RotaLegend : public QWidget {
    Q_OBJECT
public:
    explicit RotaLegend(QWidget* parent = nullptr);
};
