/*
 * Holds the current mode and stores it as the text "dark" or "light" under one settings key; load
 * and toggle both emit modeChanged and return already-finished futures, so callers can chain on
 * them without waiting.
 */
#include "services/platform/theme_service.h"

#include <QSettings>

namespace {
const QString themeModeKey = QStringLiteral("theme_mode");
}

ThemeService& ThemeService::instance() {
    // Lives for the whole run; never destroyed, so no listener outlives it.
    static ThemeService* shared = new ThemeService;
    return *shared;
}

ThemeService::ThemeService(QObject* parent) : QObject(parent) {}

QFuture<void> ThemeService::load() {
    const QSettings settings;
    // Any stored value other than exactly "dark", a different letter case included, reads as
    // light.
    m_mode = settings.value(themeModeKey).toString() == QLatin1String("dark") ? ThemeMode::dark : ThemeMode::light;
    emit modeChanged(m_mode);
    return QtFuture::makeReadyFuture();
}

QFuture<void> ThemeService::toggle() {
    m_mode = m_mode == ThemeMode::dark ? ThemeMode::light : ThemeMode::dark;
    emit modeChanged(m_mode);
    QSettings settings;
    settings.setValue(themeModeKey, m_mode == ThemeMode::dark ? QStringLiteral("dark") : QStringLiteral("light"));
    settings.sync();
    return QtFuture::makeReadyFuture();
}
