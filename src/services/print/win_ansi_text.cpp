/*
 * Maps Unicode text to the single-byte WinAnsi set of the standard PDF fonts, and maps such bytes
 * back. toWinAnsi composes the text first, then passes each code point to appendNearest.
 * appendNearest tries, in order: dropping it when invisible, its own byte, a plain space, the
 * transliteration table, and one level of compatibility decomposition; when all of these fail the
 * caller writes "?". isWinAnsi applies only the first three tests, so it is true only when nothing
 * would be transliterated or replaced. fromWinAnsi reverses the byte mapping through the same
 * high-block table.
 */
#include "services/print/win_ansi_text.h"

#include <QHash>

#include <algorithm>

namespace {

// The code points that Windows-1252 places in 0x80-0x9F, by byte.
constexpr char32_t kHighBlock[32] = {
    0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0, 0x017D, 0,
    0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178,
};

// The byte of a code point the fonts can show directly, or 0.
char winAnsiByte(char32_t c) {
    // Printable ASCII and the upper Latin-1 range keep their value as the byte. Other code points
    // below 0x100, among them the controls and 0x7F to 0x9F, have none. Zero doubles as "no byte",
    // since no printable result is 0.
    if ((c >= 0x20 && c < 0x7F) || (c >= 0xA0 && c <= 0xFF)) return char(c);
    if (c < 0x100) return 0;
    // A linear scan of the high block; a match at index i gives byte 0x80 + i, so index 3 gives
    // 0x83. Zero entries never match, because c is at least 0x100 here.
    for (int i = 0; i < 32; ++i)
        if (kHighBlock[i] == c) return char(0x80 + i);
    return 0;
}

// Letters and marks without a decomposition to a Latin letter, and the
// common Greek and Cyrillic letters, by their usual Latin spelling.
const QHash<char32_t, const char*>& transliterations() {
    // Built once on the first call and shared afterwards. An entry with an empty string drops the
    // character while still counting it as represented.
    static const QHash<char32_t, const char*> table = {
        // Latin letters that carry no separable accent.
        {0x0110, "D"}, {0x0111, "d"}, {0x0126, "H"}, {0x0127, "h"}, {0x0131, "i"}, {0x0138, "k"},
        {0x0141, "L"}, {0x0142, "l"}, {0x014A, "N"}, {0x014B, "n"}, {0x0166, "T"}, {0x0167, "t"},
        {0x0180, "b"}, {0x0189, "D"}, {0x0197, "I"}, {0x01B5, "Z"}, {0x01B6, "z"}, {0x0253, "b"},
        {0x0256, "d"}, {0x0257, "d"}, {0x0268, "i"}, {0x0259, "e"}, {0x018F, "E"}, {0x0254, "o"},
        {0x0186, "O"}, {0x0283, "sh"}, {0x0292, "zh"}, {0x0237, "j"}, {0x0250, "a"},
        // Punctuation and symbols.
        {0x2010, "-"}, {0x2011, "-"}, {0x2012, "-"}, {0x2015, "-"}, {0x2212, "-"}, {0x2043, "-"},
        {0x201B, "'"}, {0x2032, "'"}, {0x02B9, "'"}, {0x02BB, "'"}, {0x02BC, "'"}, {0x02C8, "'"},
        {0x201F, "\""}, {0x2033, "\""}, {0x2044, "/"}, {0x2215, "/"}, {0x2024, "."}, {0x2027, "."},
        {0x2117, "(P)"}, {0x2116, "No"}, {0x2190, "<-"}, {0x2192, "->"}, {0x2194, "<->"},
        {0x2264, "<="}, {0x2265, ">="}, {0x2260, "!="}, {0x2248, "~"}, {0x221E, "inf"},
        // Greek.
        {0x0391, "A"}, {0x0392, "V"}, {0x0393, "G"}, {0x0394, "D"}, {0x0395, "E"}, {0x0396, "Z"},
        {0x0397, "I"}, {0x0398, "Th"}, {0x0399, "I"}, {0x039A, "K"}, {0x039B, "L"}, {0x039C, "M"},
        {0x039D, "N"}, {0x039E, "X"}, {0x039F, "O"}, {0x03A0, "P"}, {0x03A1, "R"}, {0x03A3, "S"},
        {0x03A4, "T"}, {0x03A5, "Y"}, {0x03A6, "F"}, {0x03A7, "Ch"}, {0x03A8, "Ps"}, {0x03A9, "O"},
        {0x03B1, "a"}, {0x03B2, "v"}, {0x03B3, "g"}, {0x03B4, "d"}, {0x03B5, "e"}, {0x03B6, "z"},
        {0x03B7, "i"}, {0x03B8, "th"}, {0x03B9, "i"}, {0x03BA, "k"}, {0x03BB, "l"}, {0x03BC, "m"},
        {0x03BD, "n"}, {0x03BE, "x"}, {0x03BF, "o"}, {0x03C0, "p"}, {0x03C1, "r"}, {0x03C2, "s"},
        {0x03C3, "s"}, {0x03C4, "t"}, {0x03C5, "y"}, {0x03C6, "f"}, {0x03C7, "ch"}, {0x03C8, "ps"},
        {0x03C9, "o"},
        // Cyrillic.
        {0x0410, "A"}, {0x0411, "B"}, {0x0412, "V"}, {0x0413, "G"}, {0x0414, "D"}, {0x0415, "E"},
        {0x0401, "Yo"}, {0x0416, "Zh"}, {0x0417, "Z"}, {0x0418, "I"}, {0x0419, "Y"}, {0x041A, "K"},
        {0x041B, "L"}, {0x041C, "M"}, {0x041D, "N"}, {0x041E, "O"}, {0x041F, "P"}, {0x0420, "R"},
        {0x0421, "S"}, {0x0422, "T"}, {0x0423, "U"}, {0x0424, "F"}, {0x0425, "Kh"}, {0x0426, "Ts"},
        {0x0427, "Ch"}, {0x0428, "Sh"}, {0x0429, "Shch"}, {0x042A, ""}, {0x042B, "Y"}, {0x042C, ""},
        {0x042D, "E"}, {0x042E, "Yu"}, {0x042F, "Ya"}, {0x0404, "Ye"}, {0x0406, "I"}, {0x0407, "Yi"},
        {0x0490, "G"}, {0x0402, "Dj"}, {0x0408, "J"}, {0x0409, "Lj"}, {0x040A, "Nj"}, {0x040B, "C"},
        {0x040F, "Dz"}, {0x0405, "Dz"}, {0x0403, "G"}, {0x040C, "K"}, {0x040E, "U"},
        {0x0430, "a"}, {0x0431, "b"}, {0x0432, "v"}, {0x0433, "g"}, {0x0434, "d"}, {0x0435, "e"},
        {0x0451, "yo"}, {0x0436, "zh"}, {0x0437, "z"}, {0x0438, "i"}, {0x0439, "y"}, {0x043A, "k"},
        {0x043B, "l"}, {0x043C, "m"}, {0x043D, "n"}, {0x043E, "o"}, {0x043F, "p"}, {0x0440, "r"},
        {0x0441, "s"}, {0x0442, "t"}, {0x0443, "u"}, {0x0444, "f"}, {0x0445, "kh"}, {0x0446, "ts"},
        {0x0447, "ch"}, {0x0448, "sh"}, {0x0449, "shch"}, {0x044A, ""}, {0x044B, "y"}, {0x044C, ""},
        {0x044D, "e"}, {0x044E, "yu"}, {0x044F, "ya"}, {0x0454, "ye"}, {0x0456, "i"}, {0x0457, "yi"},
        {0x0491, "g"}, {0x0452, "dj"}, {0x0458, "j"}, {0x0459, "lj"}, {0x045A, "nj"}, {0x045B, "c"},
        {0x045F, "dz"}, {0x0455, "dz"}, {0x0453, "g"}, {0x045C, "k"}, {0x045E, "u"},
    };
    return table;
}

bool isSpace(char32_t c) {
    // QChar::isSpace plus three further code points; each becomes a plain space in the output.
    return QChar::isSpace(c) || c == 0x200B || c == 0x2028 || c == 0x2029;
}

// Invisible characters that only steer layout or joining.
bool isInvisible(char32_t c) {
    // Covers every nonspacing and enclosing mark, so accents split off by decomposition are
    // dropped instead of turning into "?".
    return c == 0x00AD || c == 0x200C || c == 0x200D || c == 0x200E || c == 0x200F || c == 0x2060 ||
           c == 0xFEFF || QChar::category(c) == QChar::Mark_NonSpacing ||
           QChar::category(c) == QChar::Mark_Enclosing;
}

// Appends the nearest representation of one code point; false when none.
bool appendNearest(char32_t c, QByteArray& out, int depth = 0) {
    // Invisibility is tested first, so such a character is dropped before any other test can place
    // it.
    if (isInvisible(c)) return true;
    if (const char b = winAnsiByte(c)) {
        out.append(b);
        return true;
    }
    if (isSpace(c)) {
        out.append(' ');
        return true;
    }
    const auto& table = transliterations();
    if (const auto it = table.constFind(c); it != table.constEnd()) {
        out.append(it.value());
        return true;
    }
    // Only the original character is decomposed; its parts get the direct tests and the table but
    // are not decomposed again.
    if (depth > 0) return false;
    // Compatibility decomposition splits accented letters into letter and
    // marks (the marks are then dropped) and ligatures into their letters.
    const QString decomposed = QString::fromUcs4(&c, 1).normalized(QString::NormalizationForm_KD);
    // A character that decomposes to itself has nothing left to try.
    if (decomposed.size() == 1 && decomposed.at(0).unicode() == c) return false;
    // Parts go into a local buffer, so a failing part leaves out untouched and the caller writes
    // one "?" for the whole character.
    QByteArray piece;
    for (const char32_t part : decomposed.toUcs4())
        if (!appendNearest(part, piece, depth + 1)) return false;
    out.append(piece);
    return true;
}

}  // namespace

QByteArray toWinAnsi(const QString& text) {
    // Composing first turns a letter followed by a combining accent into the
    // one precomposed letter the fonts may have.
    const QList<uint> codePoints = text.normalized(QString::NormalizationForm_C).toUcs4();
    QByteArray out;
    // One byte per code point is the usual size; transliterations can make the result longer.
    out.reserve(codePoints.size());
    for (const uint c : codePoints)
        if (!appendNearest(char32_t(c), out)) out.append('?');
    return out;
}

bool isWinAnsi(const QString& text) {
    // Fast path: text made only of printable ASCII UTF-16 units needs no normalisation.
    if (std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() >= 0x20 && c.unicode() < 0x7F; }))
        return true;
    for (const uint c : text.normalized(QString::NormalizationForm_C).toUcs4())
        if (!isInvisible(char32_t(c)) && !winAnsiByte(char32_t(c)) && !isSpace(char32_t(c))) return false;
    return true;
}

QString fromWinAnsi(const QByteArray& bytes) {
    QString out;
    out.reserve(bytes.size());
    for (const char b : bytes) {
        const auto byte = static_cast<unsigned char>(b);
        // Bytes 0x80 to 0x9F go through the high block, and any other byte is its own code point.
        // A zero result, from a 0x00 byte or an empty high-block slot, is skipped. Every table
        // value fits in 16 bits, so the char16_t cast keeps it whole.
        const char32_t c = byte >= 0x80 && byte < 0xA0 ? kHighBlock[byte - 0x80] : char32_t(byte);
        if (c) out += QChar(char16_t(c));
    }
    return out;
}
