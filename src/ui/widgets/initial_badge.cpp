/*
 * Paints a filled circle in the theme's primary container colour with one bold character centred
 * on it. The character comes from initialOf once, at construction, and also serves as the badge's
 * accessible name. The colours are read from the theme on every paint.
 */
#include "ui/widgets/initial_badge.h"

#include "ui/theme/app_theme.h"

#include <QPainter>

QString initialOf(const QString& name) {
    // A name typed with leading spaces still shows its first letter.
    const QString trimmed = name.trimmed();
    // "" and "   " give "?"; "  ada" gives "A". left(1) takes one UTF-16 unit.
    return trimmed.isEmpty() ? QStringLiteral("?") : trimmed.left(1).toUpper();
}

InitialBadge::InitialBadge(const QString& name, int diameter, QWidget* parent)
    : QWidget(parent), m_text(initialOf(name)) {
    setFixedSize(diameter, diameter);
    setAccessibleName(m_text);
}

void InitialBadge::paintEvent(QPaintEvent*) {
    const ColorScheme& scheme = AppTheme::current();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgba(scheme.primaryContainer));
    painter.drawEllipse(rect());
    QFont font = painter.font();
    font.setBold(true);
    // The text is two fifths of the diameter: a 40 px badge gets 16 px.
    font.setPixelSize(height() * 2 / 5);
    painter.setFont(font);
    painter.setPen(QColor::fromRgba(scheme.onPrimaryContainer));
    painter.drawText(rect(), Qt::AlignCenter, m_text);
}
