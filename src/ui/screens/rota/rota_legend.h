#pragma once
// The fixed strip above the grid that explains the slots: the verdict marks
// with their border colours, and the important-date star. Its background is
// the theme's lowest surface, read when it paints, so it follows the theme.
#include <QWidget>

class RotaLegend : public QWidget {
    Q_OBJECT
public:
    explicit RotaLegend(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};
