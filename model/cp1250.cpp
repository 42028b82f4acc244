// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/cp1250.h"

#include <QHash>

#include <algorithm>

namespace cp1250 {
namespace {

// Unicode of the bytes 0x80..0xFF; the undefined ones map to their own C1 value.
const char16_t high[128] = {
    0x20AC, 0x0081, 0x201A, 0x0083, 0x201E, 0x2026, 0x2020, 0x2021, 0x0088, 0x2030, 0x0160, 0x2039, 0x015A,
    0x0164, 0x017D, 0x0179, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x0098, 0x2122,
    0x0161, 0x203A, 0x015B, 0x0165, 0x017E, 0x017A, 0x00A0, 0x02C7, 0x02D8, 0x0141, 0x00A4, 0x0104, 0x00A6,
    0x00A7, 0x00A8, 0x00A9, 0x015E, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x017B, 0x00B0, 0x00B1, 0x02DB, 0x0142,
    0x00B4, 0x00B5, 0x00B6, 0x00B7, 0x00B8, 0x0105, 0x015F, 0x00BB, 0x013D, 0x02DD, 0x013E, 0x017C, 0x0154,
    0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7, 0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD,
    0x00CE, 0x010E, 0x0110, 0x0143, 0x0147, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x00D7, 0x0158, 0x016E, 0x00DA,
    0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF, 0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7,
    0x010D, 0x00E9, 0x0119, 0x00EB, 0x011B, 0x00ED, 0x00EE, 0x010F, 0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4,
    0x0151, 0x00F6, 0x00F7, 0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9,
};

// Built from high[] on the first call and shared afterwards, so the two directions can't disagree.
// It holds only the upper half: 0xA5 is high[37], U+0104, and goes in as U+0104 → 0xA5. Callers
// deal with characters below 0x80 before they look here.
const QHash<char16_t, char> &reverse()
{
    static const QHash<char16_t, char> map = [] {
        QHash<char16_t, char> m;
        for (int i = 0; i < 128; ++i)
            m.insert(high[i], char(0x80 + i));
        return m;
    }();
    return map;
}

// A lacking character and a real "?" both give "?", so a caller that must tell them apart asks
// held() first. With fileName set, CR and LF are refused too, since either would split the name
// over two lines of a line-based file.
char fromChar(QChar c, bool fileName)
{
    const char16_t u = c.unicode();
    if (fileName && (u == u'\r' || u == u'\n'))
        return '?';
    if (u < 0x80)
        return char(u);
    return reverse().value(u, '?');
}

} // namespace

QChar toUnicode(unsigned char byte)
{
    return byte < 0x80 ? QChar(char16_t(byte)) : QChar(high[byte - 0x80]);
}

QString toUnicode(const QByteArray &text)
{
    // One byte gives exactly one UTF-16 unit, so the size is known and the loop fills every place
    // left uninitialized.
    QString out(text.size(), Qt::Uninitialized);
    QChar *d = out.data();
    for (qsizetype i = 0; i < text.size(); ++i)
        d[i] = toUnicode(static_cast<unsigned char>(text[i]));
    return out;
}

QByteArray fromUnicode(const QString &text)
{
    QByteArray out(text.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i)
        out[i] = fromChar(text[i], false);
    return out;
}

namespace {

bool held(char32_t u)
{
    // The range test must come before the cast: U+10104 cut to 16 bits would be U+0104 and wrongly
    // count as held.
    return u < 0x80 || (u < 0x10000 && reverse().contains(char16_t(u)));
}

// The character a lacking one is based on: its canonical decomposition,
// composed again with ever fewer of the marks that follow its letter.
QString baseLetter(const QString &c)
{
    // ǘ comes apart into u, U+0308, U+0301; dropping the last mark leaves u and U+0308, which
    // compose to ü, a held letter. A character with no decomposition, such as ø, has size 1, skips
    // the loop and becomes "?".
    QString d = c.normalized(QString::NormalizationForm_D);
    while (d.size() > 1) {
        d.chop(1);
        const QString composed = d.normalized(QString::NormalizationForm_C);
        if (composed.size() == 1 && held(composed[0].unicode()) && composed[0].isPrint())
            return composed;
    }
    return QStringLiteral("?");
}

} // namespace

QByteArray fromTyped(const QString &text, QList<Replacement> *replaced)
{
    // Text held in full needs no normalization and reports nothing. A surrogate half is never
    // held, so text with one takes the long way below.
    if (std::all_of(text.begin(), text.end(), [](QChar c) { return held(c.unicode()); }))
        return fromUnicode(text);
    // Typed accents that follow their letter are joined to it first (n and
    // U+0303 is ñ), as are letters the code page holds (e and U+0301 is é).
    const QString nfc = text.normalized(QString::NormalizationForm_C);
    QByteArray out;
    out.reserve(nfc.size());
    for (qsizetype i = 0; i < nfc.size(); ++i) {
        // The bounds test lets a high surrogate end the text; a lone half then goes through
        // baseLetter() and becomes "?".
        const bool pair = nfc[i].isHighSurrogate() && i + 1 < nfc.size() && nfc[i + 1].isLowSurrogate();
        if (!pair && held(nfc[i].unicode())) {
            out.append(fromChar(nfc[i], false));
            continue;
        }
        const QString from = nfc.mid(i, pair ? 2 : 1);
        const QString to = pair ? QStringLiteral("?") : baseLetter(from);
        out.append(fromChar(to[0], false));
        // A repeated character is listed once, at its first place, though each occurrence still
        // adds its byte to the result.
        if (replaced && !replaced->contains(Replacement{from, to}))
            replaced->append({from, to});
        // Steps over the low half, which would otherwise add a second "?".
        if (pair)
            ++i;
    }
    return out;
}

// No normalization here: n followed by U+0303 becomes "n?", where fromTyped() gives "n".
QByteArray fromFileName(const QString &name)
{
    QByteArray out;
    out.reserve(name.size());
    // A character outside the Basic Multilingual Plane is one "?", not two.
    for (qsizetype i = 0; i < name.size(); ++i) {
        out.append(fromChar(name[i], true));
        if (name[i].isHighSurrogate() && i + 1 < name.size() && name[i + 1].isLowSurrogate())
            ++i;
    }
    return out;
}

QString toFileName(const QByteArray &text)
{
    return toUnicode(text);
}

const unsigned char *upperTable()
{
    // Filled once, on first use. For ą, byte 0xB9 is U+0105, its upper case U+0104, and that is
    // stored as 0xA5.
    static const struct Table {
        unsigned char t[256];
        Table()
        {
            for (int b = 0; b < 256; ++b) {
                t[b] = static_cast<unsigned char>(b);
                const QChar c = toUnicode(static_cast<unsigned char>(b));
                const char32_t up = QChar::toUpper(char32_t(c.unicode()));
                if (up == c.unicode() || up > 0xFFFF)
                    continue;
                const char mapped = fromChar(QChar(char16_t(up)), false);
                // "?" can only mean a miss here, as the byte "?" has no other upper case and was
                // skipped above. So µ, whose capital U+039C is lacking, stays 0xB5.
                if (mapped != '?')
                    t[b] = static_cast<unsigned char>(mapped);
            }
        }
    } table;
    return table.t;
}

QByteArray toUpper(const QByteArray &text)
{
    const unsigned char *t = upperTable();
    QByteArray out(text.size(), Qt::Uninitialized);
    const char *s = text.constData();
    char *d = out.data();
    for (qsizetype i = 0; i < text.size(); ++i)
        d[i] = char(t[static_cast<unsigned char>(s[i])]);
    return out;
}

// Only the text is upper-cased, on the fly and without a copy; the prefix must come upper-cased
// already. "ala" begins with "AL" but not with "al". An empty prefix matches every text.
bool upperStartsWith(const QByteArray &text, const QByteArray &prefix)
{
    if (prefix.size() > text.size())
        return false;
    const unsigned char *t = upperTable();
    for (qsizetype i = 0; i < prefix.size(); ++i)
        if (char(t[static_cast<unsigned char>(text[i])]) != prefix[i])
            return false;
    return true;
}

} // namespace cp1250
