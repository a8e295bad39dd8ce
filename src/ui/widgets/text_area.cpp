/*
 * Makes a plain-text editor whose height is always exactly m_lines lines of its current font plus
 * the styled frame. sizeHint computes that height, minimumSizeHint repeats it, and changeEvent
 * asks layouts to ask again when the font or style changes.
 */
#include "ui/widgets/text_area.h"

#include <QEvent>
#include <QtMath>

TextArea::TextArea(int lines, const QString& text, QWidget* parent) : QPlainTextEdit(text, parent), m_lines(lines) {
    setTabChangesFocus(true);
    // A fixed vertical policy makes the layout use the computed height instead of stretching the
    // box.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize TextArea::sizeHint() const {
    // Polishing first applies the style sheet, so the frame and padding measured below are the
    // final ones.
    ensurePolished();
    // The frame, border and padding lie between the widget's edge and its contents.
    const int chrome = height() - contentsRect().height();
    const int text = fontMetrics().lineSpacing() * m_lines + 2 * qCeil(document()->documentMargin());
    // For example, 3 lines at 20 px spacing with a document margin of 4 gives 60 + 8 = 68. A 10 px
    // chrome then makes the hint 80 px, after the 2 extra pixels.
    return {QPlainTextEdit::sizeHint().width(), text + chrome + 2};
}

QSize TextArea::minimumSizeHint() const { return {QPlainTextEdit::minimumSizeHint().width(), sizeHint().height()}; }

void TextArea::changeEvent(QEvent* event) {
    // Without updateGeometry the layout would keep the height computed for the old font or style.
    if (event->type() == QEvent::StyleChange || event->type() == QEvent::FontChange) updateGeometry();
    QPlainTextEdit::changeEvent(event);
}
