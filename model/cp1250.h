// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Windows-1250 text. Entry texts are byte strings in this code page in memory
// and in every file; they become Unicode only to be shown or typed.

#include <QByteArray>
#include <QList>
#include <QString>

namespace cp1250 {

// Bytes to Unicode. The five bytes the code page leaves undefined map to
// U+0081, U+0083, U+0088, U+0090, U+0098 and come back unchanged.
QString toUnicode(const QByteArray &text);
QChar toUnicode(unsigned char byte);

// Unicode to bytes; a character the code page lacks becomes "?".
QByteArray fromUnicode(const QString &text);

// A character the code page lacks in a typed text, and what it is stored as.
struct Replacement {
    QString from; // the character (two UTF-16 units beyond the BMP)
    QString to;   // the letter it is based on, or "?"
    bool operator==(const Replacement &o) const { return from == o.from && to == o.to; }
};

// A typed text to bytes, changing no character the code page holds. One it
// lacks becomes the letter it is based on (ñ → n, å → a, ǘ → ü: its
// canonical decomposition with accents taken off the end until the code
// page holds it), and "?" when there is none. Each character replaced is
// reported once, in the order of the text.
QByteArray fromTyped(const QString &text, QList<Replacement> *replaced = nullptr);

// A file name as the disk gives it (native bytes, normally UTF-8) as a
// Windows-1250 text: characters the code page lacks, CR and LF become "?".
QByteArray fromFileName(const QString &name);

// A Windows-1250 text used as a file name on the disk.
QString toFileName(const QByteArray &text);

// Upper-casing: one 256-byte table; a letter whose simple upper-case form
// the code page holds becomes that byte (ą → Ą), every other byte stays.
const unsigned char *upperTable();
inline char toUpper(char c)
{
    return char(upperTable()[static_cast<unsigned char>(c)]);
}
QByteArray toUpper(const QByteArray &text);

// True when the upper-cased text begins with prefix (compared byte for byte).
bool upperStartsWith(const QByteArray &text, const QByteArray &prefix);

// Name order: unsigned bytes, a text that is the beginning of another first.
inline bool nameLess(const QByteArray &a, const QByteArray &b)
{
    return a < b;
}

} // namespace cp1250
