/*
 * Paints an animated splash from one animation value between 0 and 1: a fading bar, a grid of
 * cells that each pop in over their own slice of the timeline, then a word mark that slides up and
 * fades in. The QVariantAnimation pushes its value into m_progress and repaints, and when it
 * finishes, finish calls onDone at most once. The animation starts on the first show only, and
 * reduced motion jumps straight to its end. A hidden label and busy bar, laid out below, can be
 * revealed with showWaiting while the splash stays up.
 */
#include "ui/screens/splash_screen.h"

#include "ui/motion.h"
#include "ui/theme/splash_mark.h"

#include <QEasingCurve>
#include <QFontMetricsF>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QVBoxLayout>
#include <algorithm>

namespace {

using namespace SplashMark;
// Vertical space in pixels between the bottom of the mark and the first word mark line; it is part
// of the height used to centre the whole column.
constexpr double markToWordmarkGap = 36;

// The curve's value over [begin, end] of the animation; flat outside it.
double interval(double t, double begin, double end, const QEasingCurve& curve) {
    // Example: t 0.5 over [0.4, 0.6] gives progress 0.5 before easing; a t below begin gives the
    // curve at 0, and one above end gives it at 1.
    return curve.valueForProgress(std::clamp((t - begin) / (end - begin), 0.0, 1.0));
}

// Font sizes are given in device-independent pixels.
QFont wordmarkFont(double pixels, QFont::Weight weight, double letterSpacing) {
    QFont font;
    // Converts pixels to points at 72 points per 96 pixels: 15 px becomes 11.25 pt.
    font.setPointSizeF(pixels * 0.75);
    font.setWeight(weight);
    font.setLetterSpacing(QFont::AbsoluteSpacing, letterSpacing);
    return font;
}

struct WordmarkLine {
    QString text;
    QFont font;
    QColor color;
};

QList<WordmarkLine> wordmarkLines() {
    QColor dim(Qt::white);
    // The tagline is drawn at 70% opacity; paintEvent then multiplies this alpha by the reveal.
    dim.setAlphaF(0.7);
    return {
        {QStringLiteral("Penderak®"), wordmarkFont(15, QFont::Light, 3.4), Qt::white},
        {QStringLiteral("Cobalune"), wordmarkFont(23, QFont::DemiBold, 0), Qt::white},
        {QStringLiteral("Your rota. On your machine."), wordmarkFont(12.5, QFont::Normal, 0.4), dim},
    };
}

}  // namespace

SplashScreen::SplashScreen(std::function<void()> onDone, QWidget* parent)
    : SplashScreen(std::move(onDone), Options{}, parent) {}

SplashScreen::SplashScreen(std::function<void()> onDone, Options options, QWidget* parent)
    : QWidget(parent), m_onDone(std::move(onDone)), m_options(std::move(options)) {
    setAccessibleName(QStringLiteral("Starting Penderak Cobalune"));
    m_animation.setStartValue(0.0);
    m_animation.setEndValue(1.0);
    m_animation.setDuration(m_options.durationMs);
    // Each step stores the value and schedules a repaint; paintEvent reads only m_progress.
    connect(&m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_progress = value.toDouble();
        update();
    });
    connect(&m_animation, &QVariantAnimation::finished, this, &SplashScreen::finish);
    buildWaitingNotice();
}

// Hidden until a start has to wait; sits in the lower part of the splash,
// clear of the centred mark and word mark.
void SplashScreen::buildWaitingNotice() {
    auto* column = new QVBoxLayout(this);
    // The stretch above and the 56 px bottom margin push the notice to the lower edge, and the 48
    // px side margins leave room for the wrapped text.
    column->setContentsMargins(48, 0, 48, 56);
    column->addStretch();
    // Created without a parent; adding it to the layout below makes the splash its parent.
    m_waitingText = new QLabel;
    m_waitingText->setObjectName(QStringLiteral("splashWaitingText"));
    m_waitingText->setTextFormat(Qt::PlainText);
    m_waitingText->setWordWrap(true);
    m_waitingText->setAlignment(Qt::AlignCenter);
    m_waitingText->setFont(wordmarkFont(13, QFont::Normal, 0.2));
    QPalette textPalette = m_waitingText->palette();
    textPalette.setColor(QPalette::WindowText, Qt::white);
    m_waitingText->setPalette(textPalette);
    m_waitingBar = new QProgressBar;
    m_waitingBar->setObjectName(QStringLiteral("splashWaitingProgress"));
    // A range of 0 to 0 turns the bar into an indeterminate busy indicator.
    m_waitingBar->setRange(0, 0);
    m_waitingBar->setTextVisible(false);
    m_waitingBar->setFixedSize(240, 6);
    column->addWidget(m_waitingText);
    column->addSpacing(12);
    column->addWidget(m_waitingBar, 0, Qt::AlignHCenter);
    m_waitingText->hide();
    m_waitingBar->hide();
}

void SplashScreen::showWaiting(const QString& text) {
    m_waitingText->setText(text);
    // The bar takes the same text as its accessible name, so the waiting state is announced even
    // without the label.
    m_waitingBar->setAccessibleName(text);
    m_waitingText->show();
    m_waitingBar->show();
}

// Reports the text only while it is shown, so an empty result means no waiting notice.
QString SplashScreen::waitingText() const { return m_waitingText->isHidden() ? QString() : m_waitingText->text(); }

QPointF SplashScreen::cellInterval(int column, int row) {
    // The start grows with column + 4 × row, so every start falls within the first 46.5% of the
    // animation. Each cell lasts 0.28 but must end by 0.62. Example: column 1, row 2 gives (1 + 8)
    // / 12 × 0.465 = 0.349, ending at min(0.629, 0.62) = 0.62.
    const double begin = ((column + 4.0 * row) / 12.0) * 0.62 * 0.75;
    return {begin, std::min(begin + 0.28, 0.62)};
}

double SplashScreen::cellValue(int column, int row, double t) {
    const QPointF span = cellInterval(column, row);
    // OutBack overshoots past 1 before settling, and paintEvent turns that overshoot into a brief
    // enlargement of the cell.
    return interval(t, span.x(), span.y(), QEasingCurve(QEasingCurve::OutBack));
}

bool SplashScreen::isAmberCell(int column, int row) { return SplashMark::isAmberCell(column, row); }

void SplashScreen::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // A later show, after the widget was hidden, does not restart the animation.
    if (m_started) return;
    m_started = true;
    m_animation.start();
    // A reducedMotion function in Options overrides the platform setting.
    const bool reduced = m_options.reducedMotion ? m_options.reducedMotion() : Motion::reducedMotionRequested();
    // Jumping to the last frame makes the splash show its finished state at once and completes the
    // animation.
    if (reduced) m_animation.setCurrentTime(m_animation.duration());
}

void SplashScreen::finish() {
    m_progress = 1.0;
    update();
    // m_done limits onDone to a single call, even if finished is emitted again.
    if (m_done) return;
    m_done = true;
    if (m_onDone) m_onDone();
}

void SplashScreen::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double t = m_progress;

    QLinearGradient gradient(0, 0, 0, height());
    gradient.setColorAt(0, gradientTop);
    gradient.setColorAt(1, gradientBottom);
    painter.fillRect(rect(), gradient);

    const QList<WordmarkLine> lines = wordmarkLines();
    double wordmarkHeight = 0;
    // The word mark's height is the sum of its line heights. It is measured before anything is
    // drawn because it decides where the column starts.
    for (const WordmarkLine& line : lines) wordmarkHeight += QFontMetricsF(line.font).height();

    const double columnHeight = markHeight + markToWordmarkGap + wordmarkHeight;
    // Centres mark, gap and word mark together vertically, and the cell grid horizontally.
    const double top = (height() - columnHeight) / 2;
    const double left = (width() - gridWidth) / 2;

    const QEasingCurve easeOut(QEasingCurve::OutCubic);
    painter.setPen(Qt::NoPen);

    QColor bar(Qt::white);
    // The bar fades in over the first 18% of the animation, up to 67% opacity.
    bar.setAlphaF(0.67 * interval(t, 0.0, 0.18, easeOut));
    painter.setBrush(bar);
    painter.drawRoundedRect(QRectF((width() - barWidth) / 2, top, barWidth, barHeight), barRadius, barRadius);

    const double gridTop = top + barHeight + barGap;
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            const double v = cellValue(column, row, t);
            // Opacity stops at 1 while size may reach 1.4 times, so an overshooting cell grows
            // past its size at full opacity and then settles. Cells whose slice has not begun are
            // skipped.
            const double opacity = std::clamp(v, 0.0, 1.0);
            const double scale = std::clamp(v, 0.0, 1.4);
            if (opacity <= 0 || scale <= 0) continue;
            QColor color = isAmberCell(column, row) ? amber : QColor(Qt::white);
            // Amber cells reach full opacity, white ones 85%.
            color.setAlphaF(isAmberCell(column, row) ? opacity : 0.85 * opacity);
            const QPointF centre(left + column * (cellSize + cellGap) + cellSize / 2,
                                 gridTop + row * (cellSize + cellGap) + cellSize / 2);
            const double side = cellSize * scale;
            painter.setBrush(color);
            painter.drawRoundedRect(QRectF(centre.x() - side / 2, centre.y() - side / 2, side, side),
                                    cellRadius * scale, cellRadius * scale);
        }
    }

    // The word mark appears only in the last 45% of the animation; before 0.55, painting stops
    // after the grid.
    const double reveal = interval(t, 0.55, 1.0, easeOut);
    if (reveal <= 0) return;
    // The word mark starts 45% of its height lower and slides up as reveal goes to 1; at reveal
    // 0.5 the offset is 0.225 of that height.
    double y = top + markHeight + markToWordmarkGap + 0.45 * wordmarkHeight * (1 - reveal);
    for (const WordmarkLine& line : lines) {
        const double lineHeight = QFontMetricsF(line.font).height();
        // Fading through the pen, not the painter's opacity: translucent
        // text drawn under a painter opacity shows dark fringes.
        QColor color = line.color;
        color.setAlphaF(color.alphaF() * reveal);
        painter.setFont(line.font);
        painter.setPen(color);
        painter.drawText(QRectF(0, y, width(), lineHeight), Qt::AlignHCenter | Qt::AlignVCenter, line.text);
        y += lineHeight;
    }
}
