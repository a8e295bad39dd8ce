/*
 * Runs the boot once, on the first show, and swaps the stacked view between splash, failure screen
 * and main widget as results arrive. Three pieces of state drive rebuild: a stored error picks the
 * failed view, and a finished boot together with a finished splash picks main. Boot notices may
 * come from any thread. They are posted to the application's thread through a QPointer, so a
 * destroyed gate ignores them. Warnings that arrive before the main view are held and shown as
 * message bars once it appears.
 */
#include "app/splash_gate.h"

#include "app/startup_failed.h"
#include "models/app_error.h"
#include "ui/motion.h"
#include "ui/widgets/message_bar.h"

#include <QCoreApplication>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPropertyAnimation>
#include <QStackedLayout>
#include <utility>

SplashGate::SplashGate(BootFunction boot, MainFactory makeMain, SplashScreen::Options splash, QWidget* parent)
    : QWidget(parent), m_boot(std::move(boot)), m_makeMain(std::move(makeMain)), m_splashOptions(std::move(splash)) {
    m_stack = new QStackedLayout(this);
    m_stack->setContentsMargins(0, 0, 0, 0);
    m_current = buildView(View::splash);
    m_stack->addWidget(m_current);
}

void SplashGate::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // showEvent runs on every show; the flag keeps the boot to the first one.
    if (m_started) return;
    m_started = true;
    QFuture<void> booting;
    // Notices may come from other threads; the gate is reached on this one,
    // and only while it exists.
    QPointer<SplashGate> gate(this);
    BootNotices notices;
    notices.waiting = [gate] {
        QMetaObject::invokeMethod(
            qApp, [gate] {
                if (gate) gate->showWaiting();
            },
            Qt::QueuedConnection);
    };
    notices.warning = [gate](const QString& warning) {
        QMetaObject::invokeMethod(
            qApp, [gate, warning] {
                if (gate) gate->addWarning(warning);
            },
            Qt::QueuedConnection);
    };
    try {
        // A boot that throws before returning becomes a failed future, so both kinds of failure
        // reach the same handler.
        booting = m_boot(std::move(notices));
    } catch (...) {
        booting = QtFuture::makeExceptionalFuture<void>(std::current_exception());
    }
    // With this gate as context, a gate that is gone receives nothing.
    booting.then(this, [this](QFuture<void> done) {
        try {
            // waitForFinished rethrows the future's stored exception, which is the route into the
            // catch.
            done.waitForFinished();
            m_bootFinished = true;
        } catch (...) {
            m_error = errorMessage(std::current_exception());
        }
        rebuild();
    });
}

QString SplashGate::waitingText() {
    return QStringLiteral("Another program is writing to your data. Waiting for it to finish…");
}

void SplashGate::showWaiting() {
    if (auto* splash = qobject_cast<SplashScreen*>(m_current.data())) splash->showWaiting(waitingText());
}

void SplashGate::addWarning(const QString& warning) {
    m_warnings.append(warning);
    // During the splash, warnings only collect; they are shown when rebuild reaches the main view.
    if (m_view == View::main) showWarnings();
}

void SplashGate::showWarnings() {
    // std::exchange empties the list before the loop, so each warning is shown once.
    for (const QString& warning : std::exchange(m_warnings, {}))
        MessageBar::show(m_current, warning, MessageKind::notice, MessageBar::untilDismissed,
                         MessageAction{QStringLiteral("Dismiss"), {}});
}

QWidget* SplashGate::buildView(View view) {
    switch (view) {
    case View::failed:
        // rebuild picks this view only when m_error holds a message.
        return new StartupFailed(*m_error);
    case View::main:
        return m_makeMain();
    case View::splash:
        break;
    }
    QPointer<SplashGate> gate(this);
    return new SplashScreen(
        [gate] {
            // This guards against a gate that is gone and against a second finish signal from the
            // splash.
            if (!gate || gate->m_splashFinished) return;
            gate->m_splashFinished = true;
            gate->rebuild();
        },
        m_splashOptions);
}

void SplashGate::rebuild() {
    View next = View::splash;
    if (m_error) next = View::failed;
    else if (m_bootFinished && m_splashFinished) next = View::main;
    // An unchanged view is left alone, so repeated calls neither rebuild nor fade.
    if (next == m_view) return;

    // The old view is captured only while the gate is visible; a hidden gate switches without a
    // fade.
    const QPixmap previous = isVisible() && m_current ? m_current->grab() : QPixmap();
    QWidget* widget = buildView(next);
    // The new widget is added and made current before the old one is removed, so the stack always
    // shows something.
    m_stack->addWidget(widget);
    m_stack->setCurrentWidget(widget);
    if (m_current) {
        m_stack->removeWidget(m_current);
        // deleteLater, because this can run inside the splash's own finish callback, and deleting
        // it now would destroy its caller.
        m_current->deleteLater();
    }
    m_current = widget;
    m_view = next;
    if (!previous.isNull() && !reducedMotion()) crossFadeFrom(previous);
    emit viewChanged(next);
    if (next == View::main) showWarnings();
}

bool SplashGate::reducedMotion() const {
    // A reducedMotion function in the options overrides the system setting.
    return m_splashOptions.reducedMotion ? m_splashOptions.reducedMotion() : Motion::reducedMotionRequested();
}

// A picture of the old view laid over the new one fades out.
void SplashGate::crossFadeFrom(const QPixmap& previous) {
    auto* overlay = new QLabel(this);
    // The overlay ignores the mouse, so the new view takes input during the fade.
    overlay->setAttribute(Qt::WA_TransparentForMouseEvents);
    overlay->setPixmap(previous);
    overlay->setGeometry(rect());
    auto* effect = new QGraphicsOpacityEffect(overlay);
    overlay->setGraphicsEffect(effect);
    overlay->show();
    overlay->raise();
    auto* fade = new QPropertyAnimation(effect, "opacity", overlay);
    fade->setDuration(crossFadeMs);
    fade->setStartValue(1.0);
    fade->setEndValue(0.0);
    // The overlay owns the effect and the animation, so deleting it after the fade frees all
    // three.
    connect(fade, &QPropertyAnimation::finished, overlay, &QObject::deleteLater);
    fade->start();
}
