#pragma once
// Qt shows a tooltip that looks like markup as rich text, and rich text loads
// the images it names (a stored name holding <img src=file:///...> would read
// that file). A text that looks like markup is therefore turned into a
// paragraph that shows it as written; any other text is left as it is.
#include <QString>
#include <QTextDocument>

inline QString plainToolTip(const QString& text) {
    return Qt::mightBeRichText(text) ? Qt::convertFromPlainText(text, Qt::WhiteSpaceNormal) : text;
}
