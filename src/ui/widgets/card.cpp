/*
 * Tags the frame with role "card" for the style sheet, paints its styled background, and gives its
 * content 16-pixel margins and 8-pixel spacing.
 */
#include "ui/widgets/card.h"

#include <QVBoxLayout>

Card::Card(QWidget* parent) : QFrame(parent), m_layout(new QVBoxLayout(this)) {
    setProperty("role", "card");
    setAttribute(Qt::WA_StyledBackground);
    m_layout->setContentsMargins(16, 16, 16, 16);
    m_layout->setSpacing(8);
}
