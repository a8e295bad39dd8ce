/*
 * Keeps the whole text in m_fullText and shows as QLabel's text only the part that fits the
 * contents rectangle, cut with a trailing ellipsis. Changes of text, size, font or style each
 * recompute it through showWhatFits. The size hints ask for the full width but accept as little as
 * the ellipsis, so layouts may shrink it.
 */
#include "ui/widgets/elided_label.h"

#include <QEvent>
#include <QFontMetrics>

ElidedLabel::ElidedLabel(const QString& text, QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    setFullText(text);
}

void ElidedLabel::setFullText(const QString& text) {
    m_fullText = text;
    setAccessibleName(text);
    // The size hint depends on the text, so the layout is told to ask again.
    updateGeometry();
    showWhatFits();
}

QSize ElidedLabel::minimumSizeHint() const {
    // Room for the ellipsis alone: the layout decides how much of the text shows.
    const QSize full = QLabel::minimumSizeHint();
    return QSize(fontMetrics().horizontalAdvance(QStringLiteral("…")) + contentsMargins().left() +
                     contentsMargins().right(),
                 full.height());
}

QSize ElidedLabel::sizeHint() const {
    const QMargins m = contentsMargins();
    return QSize(fontMetrics().horizontalAdvance(m_fullText) + m.left() + m.right(), QLabel::sizeHint().height());
}

void ElidedLabel::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    showWhatFits();
}

void ElidedLabel::changeEvent(QEvent* event) {
    QLabel::changeEvent(event);
    // A new font (a text style from the theme) changes what fits.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        updateGeometry();
        showWhatFits();
    }
}

void ElidedLabel::showWhatFits() {
    const QString shown = fontMetrics().elidedText(m_fullText, Qt::ElideRight, contentsRect().width());
    if (shown != text()) setText(shown);
    // The tooltip is set only when the text is cut; an empty string clears any earlier one.
    setToolTip(shown == m_fullText ? QString() : m_fullText);
}
