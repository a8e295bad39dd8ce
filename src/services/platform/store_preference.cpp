/*
 * Reads and writes the remembered store location in QSettings with any password stripped on the
 * way in and out; saving something that strips to empty removes the key instead.
 */
#include "services/platform/store_preference.h"

#include "services/store/store_location.h"

#include <QSettings>

namespace StorePreference {

namespace {
const QString kKey = QStringLiteral("store/location");
}

QString saved() { return StoreLocation::withoutPassword(QSettings().value(kKey).toString()); }

void save(const QString& location) {
    QSettings settings;
    const QString kept = StoreLocation::withoutPassword(location);
    if (kept.isEmpty()) settings.remove(kKey);
    else settings.setValue(kKey, kept);
}

}  // namespace StorePreference
