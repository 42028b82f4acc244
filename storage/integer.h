#pragma once
// Whole numbers in the catalogue's texts: optional leading blanks, an
// optional sign, decimal digits to the end of the text, within the signed
// 32-bit range. Anything else fails with "'%s' is not a valid integer value".

#include <QByteArray>
#include <QString>
#include <optional>

namespace Integer {

std::optional<qint32> tryParse(const QByteArray &text);
qint32 parse(const QByteArray &text);           // throws PlytomirError
qint32 parse(const QString &text);              // a typed text

// The entry number of a picture name: the whole number before its first "."
// (the empty text when there is none).
qint32 pictureNumber(const QByteArray &pictureName);

} // namespace Integer
