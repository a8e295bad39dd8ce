#pragma once
// Holds the splash until both the boot and the splash animation are done,
// then shows the main window; a boot failure shows the failure screen at
// once, even mid-splash. View changes cross-fade.
#include "app/boot.h"
#include "ui/screens/splash_screen.h"

#include <QFuture>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <optional>

class QStackedLayout;

class SplashGate : public QWidget {
    Q_OBJECT
public:
    enum class View { splash, failed, main };

    static constexpr int crossFadeMs = 420;

    // The boot receives the gate's notices: waiting shows a note with a
    // progress indicator on the splash, a warning a message bar (orange,
    // once) when the main window shows.
    using BootFunction = std::function<QFuture<void>(BootNotices notices)>;
    using MainFactory = std::function<QWidget*()>;

    SplashGate(BootFunction boot, MainFactory makeMain, SplashScreen::Options splash = {},
               QWidget* parent = nullptr);

    View view() const { return m_view; }
    // The widget of the current view.
    QWidget* currentWidget() const { return m_current; }

    static QString waitingText();

signals:
    void viewChanged(SplashGate::View view);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void rebuild();
    QWidget* buildView(View view);
    void crossFadeFrom(const QPixmap& previous);
    void showWaiting();
    void addWarning(const QString& warning);
    void showWarnings();
    bool reducedMotion() const;

    BootFunction m_boot;
    MainFactory m_makeMain;
    SplashScreen::Options m_splashOptions;
    QStackedLayout* m_stack;
    QPointer<QWidget> m_current;
    View m_view = View::splash;
    bool m_started = false;
    bool m_bootFinished = false;
    bool m_splashFinished = false;
    std::optional<QString> m_error;
    QStringList m_warnings;  // not yet shown
};
