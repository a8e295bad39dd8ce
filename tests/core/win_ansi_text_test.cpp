/*
 * Checks toWinAnsi, which turns Qt text into single-byte code-page text. Characters the code page
 * holds are kept. Others are reduced to a near form, such as a letter without its accent, a
 * transliteration or a plain ASCII look-alike. Anything without such a form becomes '?'. The
 * second test feeds every non-surrogate code point below 0x3000 at once and checks that no control
 * byte, and none of the bytes Windows-1252 leaves undefined, comes out.
 */
#include "services/print/win_ansi_text.h"

#include <gtest/gtest.h>

// Whitespace is also normalised: tabs, newlines and em spaces become plain spaces, while the
// no-break space is kept. Zero-width characters and soft hyphens vanish, and an empty QString
// gives an empty array.
TEST(WinAnsiText, WritesTheNearestRepresentableCharacters) {
    struct Case {
        QString in;
        QByteArray out;
    } cases[] = {
        {"Plain ASCII 123", "Plain ASCII 123"},
        {QStringLiteral("Zoë Müller-Ørsted"), "Zo\xEB M\xFCller-\xD8rsted"},                // Latin-1 as is
        {QStringLiteral("€ “quoted” – ‘x’ … Œuvre š"), "\x80 \x93quoted\x94 \x96 \x91x\x92 \x85 \x8Cuvre \x9A"},  // the 0x80-0x9F block
        {QStringLiteral("Łukasz Żółć Dvořák Đorđe"), "Lukasz Z\xF3lc Dvor\xE1k Dorde"},       // accents stripped
        {QStringLiteral("Zoe\u0308 N\u0303 x\u0303"), "Zo\xEB \xD1 x"},                                  // combining marks
        {QStringLiteral("Иван Щукин"), "Ivan Shchukin"},
        {QStringLiteral("Νίκος"), "Nikos"},
        {QStringLiteral("ﬁne ＡＢ"), "fine AB"},                                            // compatibility forms
        {QStringLiteral("a\u2011b\u2212c \u2032"), "a-b-c '"},
        {QStringLiteral("tab\there\nnew\u00A0nb\u2003em"), "tab here new\xA0nb em"},
        {QStringLiteral("zero\u200Bwidth soft\u00ADhy\u200Dphen"), "zero width softhyphen"},
        {QStringLiteral("李 😀 \u0001"), "? ? ?"},
        {QString(QChar(0xD800)) + "x", "?x"},                                                 // lone surrogate
        {QString(), QByteArray()},
    };
    for (const Case& c : cases) EXPECT_EQ(toWinAnsi(c.in), c.out) << c.in.toStdString();
}

TEST(WinAnsiText, NeverWritesControlBytes) {
    QString all;
    // Surrogate code points are skipped because they are not characters on their own.
    for (char32_t c = 0; c < 0x3000; ++c)
        if (!QChar::isSurrogate(c)) all += QString::fromUcs4(&c, 1);
    const QByteArray out = toWinAnsi(all);
    for (const char b : out) {
        const auto u = static_cast<unsigned char>(b);
        EXPECT_TRUE(u >= 0x20 && u != 0x7F && u != 0x81 && u != 0x8D && u != 0x8F && u != 0x90 && u != 0x9D)
            << "byte " << int(u);
        // Stops after the first bad byte, so one wrong mapping does not print thousands of
        // failures.
        if (HasFailure()) break;
    }
}
