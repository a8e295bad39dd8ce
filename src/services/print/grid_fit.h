#pragma once
// How the wall rota fits names and headers into narrow columns without ever
// breaking a word: first a smaller text, down to a readable minimum, then a
// name's first name and initial, then wrapping at spaces only. Pure
// functions over a measure, so the rule is tested without a PDF.
#include <QString>
#include <QStringList>

#include <functional>

// The width of text at size, in points.
using TextWidth = std::function<double(const QString& text, double size)>;

struct FittedText {
    QString text;  // may wrap at its spaces
    double size;
};

// The largest size from largest down to smallest, in half points, at which
// every one of texts fits within width on one line; smallest when none does.
double commonFitSize(const QStringList& texts, double width, double largest, double smallest,
                     const TextWidth& widthOf);

// The size, at most size, at which the widest word of text fits within width.
double sizeForWidestWord(const QString& text, double size, double width, const TextWidth& widthOf);

// One name in a column at size: whole when it fits on one line; else its
// first name and initial when that fits; else that short form, wrapping at
// spaces, at a size at which its widest word fits.
FittedText fitName(const QString& name, double size, double width, const TextWidth& widthOf);
