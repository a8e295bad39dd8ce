/*
 * Maps a validation result to one of three mark kinds, each with its icon name and colour. paint
 * draws the mark as a ringed white circle with the icon glyph centred inside. pixmap renders the
 * same painting into a transparent square image at the given device pixel ratio.
 */
#include "ui/screens/rota/rota_verdict_mark.h"

#include "ui/screens/rota/rota_colors.h"
#include "ui/widgets/material_icon.h"

#include <QPainter>
#include <algorithm>

RotaVerdictMark::Kind RotaVerdictMark::kindOf(const ValidationResult& verdict) {
    if (verdict.isValid) return Kind::ok;
    // Any invalid verdict whose severity is not block shows as a warning.
    return verdict.severity == ValidationSeverity::block ? Kind::block : Kind::warning;
}

QString RotaVerdictMark::iconName(Kind kind) {
    switch (kind) {
    case Kind::ok: return QStringLiteral("check");
    case Kind::warning: return QStringLiteral("warning");
    case Kind::block: return QStringLiteral("report");
    }
    return {};
}

QColor RotaVerdictMark::iconColor(Kind kind) {
    switch (kind) {
    case Kind::ok: return RotaColors::markGreen;
    case Kind::warning: return RotaColors::markOrange;
    case Kind::block: return RotaColors::markRed;
    }
    return {};
}

void RotaVerdictMark::paint(QPainter* painter, const QRect& chip, Kind kind) {
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // White with a dark ring: the white stands out on dark fills, the ring on light ones.
    painter->setPen(QPen(QColor(0, 0, 0, 150), 1));
    painter->setBrush(Qt::white);
    // The half-pixel inset keeps the one-pixel ring inside the chip rather than clipped at its
    // edges.
    painter->drawEllipse(QRectF(chip).adjusted(0.5, 0.5, -0.5, -0.5));
    // The glyph inset is a sixth of the chip width, at least 2. A 24-pixel chip gets 4 on each
    // side, leaving a 16-pixel glyph square and font height.
    const int inset = std::max(2, chip.width() / 6);
    const QRect glyph = chip.adjusted(inset, inset, -inset, -inset);
    painter->setFont(MaterialIcon::font(glyph.height()));
    painter->setPen(iconColor(kind));
    painter->drawText(glyph, Qt::AlignCenter, MaterialIcon::glyph(iconName(kind)));
    painter->restore();
}

QPixmap RotaVerdictMark::pixmap(Kind kind, int size, qreal devicePixelRatio) {
    QPixmap image(QSize(size, size) * devicePixelRatio);
    image.setDevicePixelRatio(devicePixelRatio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    paint(&painter, QRect(0, 0, size, size), kind);
    return image;
}
