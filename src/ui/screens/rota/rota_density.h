#pragma once
// How tightly the rota grid is drawn. "Week" fits every shown day's columns
// into the grid's width, down to slots still wide enough for a short name
// (first name and initial), and scrolls only below that; "Comfortable" keeps
// slots 90 wide whatever the width. The choice is kept between runs in the
// preferences store under "rota_density".
#include "models/short_name.h"

#include <QString>

enum class RotaDensity { week, comfortable };

struct RotaGridSizes {
    int columnWidth = 0;        // one place of a day and pattern
    int slotWidth = 0;          // the slot painted inside it
    int clientColumnWidth = 0;  // the row headers
    bool operator==(const RotaGridSizes&) const = default;
};

namespace RotaGridSizing {

inline constexpr int comfortableSlotWidth = 90;
inline constexpr int comfortableColumnWidth = 98;
inline constexpr int comfortableClientWidth = 180;
inline constexpr int weekClientWidth = 112;
// Space between the slots of neighbouring columns in "Week".
inline constexpr int weekSlotGap = 4;

// The sizes for a grid `gridWidth` wide (row headers and columns together)
// holding `columns` columns. In "Week" a slot is never narrower than
// `minSlotWidth`, nor wider than in "Comfortable".
RotaGridSizes sizesFor(RotaDensity density, int gridWidth, int columns, int minSlotWidth);

}  // namespace RotaGridSizing

RotaDensity loadRotaDensity();
void storeRotaDensity(RotaDensity density);
QString rotaDensityLabel(RotaDensity density);
