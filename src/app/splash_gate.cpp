#include "app/splash_gate.h"

#include "app/startup_failed.h"
#include "models/app_error.h"
#include "ui/motion.h"

#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPropertyAnimation>
#include <QStackedLayout>

SplashGate::SplashGate(BootFunction boot, MainFactory makeMain, SplashScreen::Options splash, QWidget* parent)
    : QWidget(parent), m_boot(std::move(boot)), m_makeMain(std::move(makeMain)), m_splashOptions(std::move(splash)) {
    m_stack = new QStackedLayout(this);
    m_stack->setContentsMargins(0, 0, 0, 0);
    m_current = buildView(View::splash);
    m_stack->addWidget(m_current);
}

void SplashGate::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (m_started) return;
    m_started = true;
    QFuture<void> booting;
    try {
        booting = m_boot();
    } catch (...) {
        booting = QtFuture::makeExceptionalFuture<void>(std::current_exception());
    }
    // With this gate as context, a gate that is gone receives nothing.
    booting.then(this, [this](QFuture<void> done) {
        try {
            done.waitForFinished();
            m_bootFinished = true;
        } catch (...) {
            m_error = errorMessage(std::current_exception());
        }
        rebuild();
    });
}

QWidget* SplashGate::buildView(View view) {
    switch (view) {
    case View::failed:
        return new StartupFailed(*m_error);
    case View::main:
        return m_makeMain();
    case View::splash:
        break;
    }
    QPointer<SplashGate> gate(this);
    return new SplashScreen(
        [gate] {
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
    if (next == m_view) return;

    const QPixmap previous = isVisible() && m_current ? m_current->grab() : QPixmap();
    QWidget* widget = buildView(next);
    m_stack->addWidget(widget);
    m_stack->setCurrentWidget(widget);
    if (m_current) {
        m_stack->removeWidget(m_current);
        m_current->deleteLater();
    }
    m_current = widget;
    m_view = next;
    if (!previous.isNull() && !reducedMotion()) crossFadeFrom(previous);
    emit viewChanged(next);
}

bool SplashGate::reducedMotion() const {
    return m_splashOptions.reducedMotion ? m_splashOptions.reducedMotion() : Motion::reducedMotionRequested();
}

// A picture of the old view laid over the new one fades out.
void SplashGate::crossFadeFrom(const QPixmap& previous) {
    auto* overlay = new QLabel(this);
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
    connect(fade, &QPropertyAnimation::finished, overlay, &QObject::deleteLater);
    fade->start();
}
