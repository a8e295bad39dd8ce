#pragma once
// The root window: titled "Penderak® Cobalune", themed from ThemeService on
// every change, with the splash gate as its content; it opens where it was
// last closed, within the screen (WindowPlacement).
#include "app/splash_gate.h"

#include <QMainWindow>

class CobaluneApp : public QMainWindow {
    Q_OBJECT
public:
    static inline const QString title = QStringLiteral("Penderak® Cobalune");

    explicit CobaluneApp(SplashGate::BootFunction boot, QWidget* parent = nullptr);

    SplashGate* gate() const { return m_gate; }
    // Shows the window in front of the others (a second start asked for it).
    void bringToFront();

protected:
    // Closing asks the shown screen first, as leaving it would, then remembers the window's place.
    void closeEvent(QCloseEvent* event) override;

private:
    void applyTheme();

    SplashGate* m_gate;
};
