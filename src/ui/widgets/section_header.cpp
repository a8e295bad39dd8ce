/*
 * A heading row whose title stretches across the width, with an optional trailing widget after it.
 * The trailing widget is placed in this row's layout.
 */
#include "ui/widgets/section_header.h"

#include <QHBoxLayout>
#include <QLabel>

SectionHeader::SectionHeader(const QString& title, QWidget* trailing, QWidget* parent) : QWidget(parent) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 8, 0, 4);
    m_title = new QLabel(title, this);
    m_title->setTextFormat(Qt::PlainText);
    m_title->setProperty("role", "sectionHeader");
    m_title->setAccessibleName(title);
    layout->addWidget(m_title, 1);
    // With no trailing widget the title takes the whole row.
    if (trailing) layout->addWidget(trailing);
}

QString SectionHeader::title() const { return m_title->text(); }
