// SPDX-License-Identifier: GPL-3.0-or-later
#include "storage/integer.h"

#include "model/cp1250.h"
#include "model/error.h"

namespace Integer {

std::optional<qint32> tryParse(const QByteArray &text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    const char *d = text.constData();
    // The common case first: a few digits and nothing else.
    if (n > 0 && n < 10) {
        // Nine digits reach 999999999 at most, so this sum cannot overflow; text such as "-5"
        // falls through to the scan below, which starts again at the first byte.
        qint32 value = 0;
        qsizetype j = 0;
        for (; j < n && d[j] >= '0' && d[j] <= '9'; ++j)
            value = value * 10 + (d[j] - '0');
        if (j == n)
            return value;
    }
    while (i < n && text[i] == ' ')
        ++i;
    bool negative = false;
    if (i < n && (text[i] == '-' || text[i] == '+'))
        negative = text[i++] == '-';
    // Empty text, blanks alone or a lone sign fail here instead of reading as 0.
    if (i == n)
        return std::nullopt;
    qint64 value = 0;
    for (; i < n; ++i) {
        const char c = text[i];
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
        // Lets 2147483648 through for the sake of "-2147483648"; without the minus, the range
        // check below refuses it. Stopping early also keeps long digit runs from overflowing the
        // qint64.
        if (value > qint64(1) << 31)
            return std::nullopt;
    }
    if (negative)
        value = -value;
    if (value > INT32_MAX || value < INT32_MIN)
        return std::nullopt;
    return qint32(value);
}

qint32 parse(const QByteArray &text)
{
    if (auto v = tryParse(text))
        return *v;
    throw PlytomirError(QStringLiteral("'%1' is not a valid integer value").arg(cp1250::toUnicode(text)));
}

qint32 parse(const QString &text)
{
    return parse(cp1250::fromUnicode(text));
}

qint32 pictureNumber(const QByteArray &pictureName)
{
    // "12.jpg" gives 12; without a dot, parse gets empty text and throws.
    const qsizetype dot = pictureName.indexOf('.');
    return parse(dot < 0 ? QByteArray() : QByteArray::fromRawData(pictureName.constData(), dot));
}

} // namespace Integer
