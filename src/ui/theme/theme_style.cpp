/*
 * A Fusion proxy style that draws only the check-box and radio-button indicators itself and passes
 * every other primitive to Fusion. Colours come from palette roles: placeholder text for the muted
 * outline, highlight for the primary fill or ring, highlighted text for the check mark, and
 * disabled window text whenever the widget is disabled. Each indicator is drawn in a square taken
 * from the option rect. The painter is saved before drawing and restored afterwards.
 */
#include "ui/theme/theme_style.h"

#include <QPainter>
#include <QPainterPath>
#include <QStyleFactory>
#include <QStyleOption>
#include <algorithm>

// Fusion is created by name, and QProxyStyle takes ownership of it.
ThemeStyle::ThemeStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

// A ring in the muted text colour, or in the primary colour around a dot
// when chosen, as the theme draws check boxes.
void ThemeStyle::drawRadioButton(const QStyleOption* option, QPainter* painter) {
    const QPalette& palette = option->palette;
    const bool enabled = option->state & State_Enabled;
    const bool on = option->state & State_On;
    const QColor faint = palette.color(QPalette::Disabled, QPalette::WindowText);
    // When disabled, the widget is faint whether on or off. Otherwise it is primary when on and
    // muted when off.
    const QColor ring = !enabled ? faint : on ? palette.color(QPalette::Highlight) : palette.color(QPalette::PlaceholderText);
    const int side = std::min(option->rect.width(), option->rect.height());
    // A square of the rect's smaller side at its top left, shrunk by 1 on each side. A 20 by 18
    // rect gives a 16 by 16 box.
    const QRectF box = QRectF(QRect(option->rect.topLeft(), QSize(side, side))).adjusted(1, 1, -1, -1);
    // A side of 18 gives a stroke of 2. Below a side of 13.5, the floor of 1.5 applies.
    const qreal stroke = std::max(1.5, side / 9.0);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(QPen(ring, stroke));
    painter->setBrush(Qt::NoBrush);
    // A pen is centred on its path, so shrinking the box by half the stroke keeps the ring inside
    // it.
    painter->drawEllipse(box.adjusted(stroke / 2, stroke / 2, -stroke / 2, -stroke / 2));
    if (on) {
        painter->setPen(Qt::NoPen);
        painter->setBrush(ring);
        // The dot is inset by 28% on each side, so it spans 44% of the box: 7.04 of a 16-wide box.
        const qreal inset = box.width() * 0.28;
        painter->drawEllipse(box.adjusted(inset, inset, -inset, -inset));
    }
    painter->restore();
}

void ThemeStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                               const QWidget* widget) const {
    if (element == PE_IndicatorRadioButton) {
        drawRadioButton(option, painter);
        return;
    }
    if (element != PE_IndicatorCheckBox) {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        return;
    }
    const QPalette& palette = option->palette;
    const bool enabled = option->state & State_Enabled;
    const bool on = option->state & State_On;
    // NoChange is the partially checked state. It gets the same fill as checked, but a dash
    // instead of a tick.
    const bool partly = option->state & State_NoChange;
    // The palette's placeholder text is the theme's muted text colour, the
    // highlight its primary colour; disabled, both fall back to faint text.
    const QColor ink = enabled ? palette.color(QPalette::PlaceholderText)
                               : palette.color(QPalette::Disabled, QPalette::WindowText);
    const QColor fill = enabled ? palette.color(QPalette::Highlight)
                                : palette.color(QPalette::Disabled, QPalette::WindowText);
    const QColor mark = palette.color(QPalette::HighlightedText);

    const int side = std::min(option->rect.width(), option->rect.height());
    const QRectF box = QRectF(QRect(option->rect.topLeft(), QSize(side, side))).adjusted(1, 1, -1, -1);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    if (on || partly) {
        painter->setPen(Qt::NoPen);
        painter->setBrush(fill);
        painter->drawRoundedRect(box, 2, 2);
        // The check-mark pen is side / 8 wide with round caps. A side of 18 gives 2.25.
        QPen pen(mark, std::max(1.5, side / 8.0), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        painter->setPen(pen);
        painter->setBrush(Qt::NoBrush);
        const qreal w = box.width();
        // partly is tested first, so a state that has both flags shows the dash.
        if (partly) {
            painter->drawLine(QPointF(box.left() + w * 0.25, box.center().y()),
                              QPointF(box.right() - w * 0.25, box.center().y()));
        } else {
            QPainterPath tick;
            // The tick uses the width for both axes, which works because the box is square.
            tick.moveTo(box.left() + w * 0.22, box.top() + w * 0.52);
            tick.lineTo(box.left() + w * 0.42, box.top() + w * 0.72);
            tick.lineTo(box.left() + w * 0.78, box.top() + w * 0.30);
            painter->drawPath(tick);
        }
    } else {
        const qreal stroke = std::max(1.5, side / 9.0);
        painter->setPen(QPen(ink, stroke));
        painter->setBrush(Qt::NoBrush);
        painter->drawRoundedRect(box.adjusted(stroke / 2, stroke / 2, -stroke / 2, -stroke / 2), 2, 2);
    }
    painter->restore();
}
