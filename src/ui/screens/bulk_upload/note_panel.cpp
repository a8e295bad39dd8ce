/*
 * Builds a note from an icon label and a word-wrapped plain-text label set side by side, then
 * paints both from the colour function the note was given. The function is asked again on each
 * palette change, so the stylesheet and the icon pixmap are rebuilt for whatever scheme is
 * current.
 */
#include "ui/screens/bulk_upload/note_panel.h"

#include "ui/theme/app_theme.h"
#include "ui/widgets/material_icon.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>

NotePanel::NotePanel(const QString& icon, const QString& text, Colours colours, QWidget* parent)
    : QFrame(parent), m_icon(icon), m_colours(std::move(colours)), m_iconLabel(new QLabel) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 12, 16, 12);
    row->setSpacing(12);
    m_iconLabel->setAlignment(Qt::AlignTop);
    row->addWidget(m_iconLabel);
    auto* textLabel = new QLabel(text);
    textLabel->setTextFormat(Qt::PlainText);
    textLabel->setWordWrap(true);
    textLabel->setAccessibleName(text);
    row->addWidget(textLabel, 1);
    applyColours();
}

void NotePanel::changeEvent(QEvent* event) {
    if (event->type() == QEvent::PaletteChange) applyColours();
    QFrame::changeEvent(event);
}

void NotePanel::applyColours() {
    // m_current keeps the colours last asked for, and colours() returns them.
    m_current = m_colours(AppTheme::current());
    const QString sheet = QStringLiteral("NotePanel { background: %1; border-radius: 12px; } QLabel { color: %2; }")
                              .arg(m_current.fill.name(QColor::HexArgb), m_current.ink.name());
    // Polishing with a new sheet changes the palette again; the same sheet ends it.
    if (styleSheet() != sheet) setStyleSheet(sheet);
    // The icon is re-rendered in the ink colour, not tinted, at the label's device pixel ratio so
    // it stays sharp on high-density screens.
    m_iconLabel->setPixmap(MaterialIcon::pixmap(m_icon, m_current.ink, 24, m_iconLabel->devicePixelRatioF()));
}
