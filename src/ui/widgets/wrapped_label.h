#pragma once
// A label showing its text as written (never read as markup), wrapped, and
// named by that text for assistive technology: the plain sentences of a
// dialog.
#include <QLabel>

inline QLabel* wrappedPlainLabel(const QString& text) {
    auto* label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAccessibleName(text);
    return label;
}
