#pragma once
// The program's mark, shared by the splash animation and the application
// icon: a bar over a 3 x 4 grid of rounded cells, three of them amber, on a
// teal gradient. Measures are in the splash's own units.
#include <QColor>

namespace SplashMark {
inline constexpr double barWidth = 128;
inline constexpr double barHeight = 8.84;
inline constexpr double barRadius = 4.42;
inline constexpr double barGap = 17.6;
inline constexpr double cellSize = 26;
inline constexpr double cellRadius = 7.28;
inline constexpr double cellGap = 8;
inline constexpr int columns = 4;
inline constexpr int rows = 3;
inline constexpr double gridWidth = columns * cellSize + (columns - 1) * cellGap;
inline constexpr double gridHeight = rows * cellSize + (rows - 1) * cellGap;
inline constexpr double markHeight = barHeight + barGap + gridHeight;

inline const QColor gradientTop{0x1A, 0x98, 0x8F};
inline const QColor gradientBottom{0x0A, 0x5B, 0x57};
inline const QColor amber{0xF5, 0x9E, 0x0B};

inline bool isAmberCell(int column, int row) {
    return (column == 0 && row == 1) || (column == 2 && row == 0) || (column == 3 && row == 2);
}
}  // namespace SplashMark
