#pragma once
// The mark every occupied slot carries beside its coloured border: a check,
// warning or report icon on a white chip with a dark ring, so the verdict
// reads on any staff colour, light or dark. The legend shows the same marks.
#include "services/engine/rota_rules_engine.h"

#include <QColor>
#include <QPixmap>
#include <QRect>
#include <QString>

class QPainter;

namespace RotaVerdictMark {

enum class Kind { ok, warning, block };

Kind kindOf(const ValidationResult& verdict);
QString iconName(Kind kind);
QColor iconColor(Kind kind);
// Paints the chip filling `chip` (a square).
void paint(QPainter* painter, const QRect& chip, Kind kind);
QPixmap pixmap(Kind kind, int size, qreal devicePixelRatio);

}  // namespace RotaVerdictMark
