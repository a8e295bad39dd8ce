/*
 * A fixed-size widget that repaints on every tick of an endless 1.4 s animation running from 0 to
 * 1. It draws a round-capped arc in the theme's primary colour from that value. The animation
 * starts on show and stops on hide, and isSpinning reports whether it is running.
 */
#include "ui/widgets/loading_indicator.h"

#include "ui/theme/app_theme.h"

#include <QPainter>
#include <QVariantAnimation>
#include <cmath>

LoadingIndicator::LoadingIndicator(int diameter, QWidget* parent)
    : QWidget(parent), m_diameter(diameter), m_spin(new QVariantAnimation(this)) {
    setAccessibleName(QStringLiteral("Loading"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_spin->setStartValue(0.0);
    m_spin->setEndValue(1.0);
    m_spin->setDuration(1400);
    // A loop count of -1 repeats the animation until it is stopped.
    m_spin->setLoopCount(-1);
    connect(m_spin, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
}

QSize LoadingIndicator::sizeHint() const { return QSize(m_diameter, m_diameter); }

bool LoadingIndicator::isSpinning() const { return m_spin->state() == QAbstractAnimation::Running; }

void LoadingIndicator::showEvent(QShowEvent* event) {
    m_spin->start();
    QWidget::showEvent(event);
}

void LoadingIndicator::hideEvent(QHideEvent* event) {
    m_spin->stop();
    QWidget::hideEvent(event);
}

void LoadingIndicator::paintEvent(QPaintEvent*) {
    // The arc turns once per cycle while its length swells and shrinks.
    const double t = m_spin->currentValue().toDouble();
    // The sweep is 30° at t = 0, 270° at t = 0.5 and back to 30° at t = 1.
    const double sweep = 30.0 + 240.0 * (0.5 - 0.5 * std::cos(t * 2.0 * M_PI));
    // The start angle turns two full circles per cycle, clockwise, because negative angles run
    // clockwise in Qt.
    const double start = -t * 720.0;
    const int stroke = qMax(3, m_diameter / 10);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPen pen(QColor::fromRgb(AppTheme::current().primary), stroke, Qt::SolidLine, Qt::RoundCap);
    p.setPen(pen);
    // The stroke width is subtracted so that half the pen on each side stays inside the widget.
    const int side = qMin(width(), height()) - stroke;
    const QRectF box((width() - side) / 2.0, (height() - side) / 2.0, side, side);
    // Qt arc angles are in sixteenths of a degree, and the negative sweep draws clockwise from the
    // start.
    p.drawArc(box, qRound(start * 16), qRound(-sweep * 16));
}
