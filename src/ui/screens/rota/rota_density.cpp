/*
 * Works out column, slot and row-header widths for the rota grid in either density, and reads and
 * writes the chosen density through QSettings.
 */
#include "ui/screens/rota/rota_density.h"

#include <QSettings>
#include <QStringList>
#include <algorithm>

namespace {
const QString densityKey = QStringLiteral("rota_density");
const QString comfortableValue = QStringLiteral("comfortable");
}  // namespace

RotaGridSizes RotaGridSizing::sizesFor(RotaDensity density, int gridWidth, int columns, int minSlotWidth) {
    if (density == RotaDensity::comfortable)
        return {comfortableColumnWidth, comfortableSlotWidth, comfortableClientWidth};
    // Capped at the comfortable column so the clamp below always has its lower bound no higher
    // than its upper one.
    const int minColumn = std::min(minSlotWidth + weekSlotGap, comfortableColumnWidth);
    // Example: gridWidth 812 with 14 columns gives (812 - 112) / 14 = 50; with minSlotWidth 60 the
    // floor is 64, so the column is 64, the slot 60, and the grid must scroll. With no columns the
    // full comfortable column is used.
    const int share = columns > 0 ? (gridWidth - weekClientWidth) / columns : comfortableColumnWidth;
    const int column = std::clamp(share, minColumn, comfortableColumnWidth);
    return {column, std::min(column - weekSlotGap, comfortableSlotWidth), weekClientWidth};
}

RotaDensity loadRotaDensity() {
    // A missing key or any value other than "comfortable" yields the week density.
    return QSettings().value(densityKey).toString() == comfortableValue ? RotaDensity::comfortable
                                                                         : RotaDensity::week;
}

void storeRotaDensity(RotaDensity density) {
    QSettings settings;
    settings.setValue(densityKey, density == RotaDensity::comfortable ? comfortableValue : QStringLiteral("week"));
    // Written through at once rather than left to the settings object's later flush.
    settings.sync();
}

QString rotaDensityLabel(RotaDensity density) {
    return density == RotaDensity::comfortable ? QStringLiteral("Comfortable") : QStringLiteral("Week");
}
