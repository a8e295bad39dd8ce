#pragma once
// The light/dark choice: one shared instance, kept between runs in the
// preferences store under "theme_mode".
#include <QFuture>
#include <QObject>

enum class ThemeMode { light, dark };

class ThemeService : public QObject {
    Q_OBJECT
public:
    // The shared instance, created on first use.
    static ThemeService& instance();

    // A fresh service starts light; tests make their own.
    explicit ThemeService(QObject* parent = nullptr);

    ThemeMode mode() const { return m_mode; }
    bool isDark() const { return m_mode == ThemeMode::dark; }

    // Reads "theme_mode": dark when it is "dark", light otherwise (also when
    // nothing is stored), then notifies.
    QFuture<void> load();
    // Switches mode and notifies at once, then stores the choice. A failed
    // write keeps the new mode for this run.
    QFuture<void> toggle();

signals:
    void modeChanged(ThemeMode mode);

private:
    ThemeMode m_mode = ThemeMode::light;
};
