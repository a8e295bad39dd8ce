#pragma once
// Text for the PDF standard fonts, which cover only the WinAnsi (Windows-1252)
// character set. Names from other scripts are written with the nearest
// characters the fonts have, so a printed rota never shows broken bytes.
#include <QByteArray>
#include <QString>

// One WinAnsi byte per character written: letters outside the set lose their
// accents or are transliterated (Greek, Cyrillic, ligatures, typographic
// punctuation); white space becomes a plain space; anything else becomes "?".
// The result never holds a NUL or another control byte.
QByteArray toWinAnsi(const QString& text);

// Whether toWinAnsi writes every character of text as it is: each letter or
// sign has its own WinAnsi code (after composing letter and accent), white
// space becomes a space and invisible characters are left out.
bool isWinAnsi(const QString& text);

// The text a WinAnsi byte string stands for.
QString fromWinAnsi(const QByteArray& bytes);
