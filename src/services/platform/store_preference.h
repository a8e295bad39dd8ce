#pragma once
// The desktop program's remembered choice of where the documents live (see
// StoreLocation), kept in the Qt preferences store under "store/location".
// A password is never saved: libpq reads it from ~/.pgpass.
#include <QString>

namespace StorePreference {

// The saved location, without any password; empty for the local data file.
QString saved();
// Saves the location with any password it carries removed.
void save(const QString& location);

}  // namespace StorePreference
