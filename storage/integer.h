// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Whole numbers in the catalogue's texts: optional leading blanks, an
// optional sign, decimal digits to the end of the text, within the signed
// 32-bit range. Anything else fails with "'%s' is not a valid integer value".

#include <QByteArray>
#include <QString>
#include <cstring>
#include <optional>

namespace Integer {

std::optional<qint32> tryParse(const QByteArray &text);
qint32 parse(const QByteArray &text); // throws PlytomirError
qint32 parse(const QString &text);    // a typed text

// The entry number of a picture name: the whole number before its first "."
// (the empty text when there is none).
qint32 pictureNumber(const QByteArray &pictureName);

// The same for text in a data file's bytes, the common case of a few digits
// and nothing else at once.
inline bool fewDigits(const char *text, qsizetype length, qint32 &value)
{
    if (length < 1 || length > 9)
        return false;
    qint32 v = 0;
    for (qsizetype i = 0; i < length; ++i) {
        const unsigned digit = unsigned(static_cast<unsigned char>(text[i])) - '0';
        if (digit > 9)
            return false;
        v = v * 10 + qint32(digit);
    }
    value = v;
    return true;
}
inline qint32 parse(const char *text, qsizetype length)
{
    qint32 v;
    return fewDigits(text, length, v) ? v : parse(QByteArray::fromRawData(text, length));
}
inline qint32 pictureNumber(const char *name, qsizetype length)
{
    const void *dot = memchr(name, '.', size_t(length));
    qint32 v;
    if (dot && fewDigits(name, static_cast<const char *>(dot) - name, v))
        return v;
    return pictureNumber(QByteArray::fromRawData(name, length));
}

} // namespace Integer
