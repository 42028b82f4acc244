// SPDX-License-Identifier: GPL-3.0-or-later
// The film import: films from a list of four lines per film (title, picture
// base name, whereabouts, number of discs) with their BMP pictures, each
// converted into the film picture folder under the next picture number.

#include "model/cp1250.h"
#include "model/error.h"
#include "model/listafilmow.h"
#include "model/messages.h"
#include "storage/integer.h"
#include "storage/linefile.h"
#include "storage/picturestore.h"

#include <QFileInfo>

namespace {

constexpr qsizetype kRecordLines = 4;

// The base name comes from an outside file: it may only name a file in the
// chosen folder.
bool staysInFolder(const QByteArray &baseName)
{
    return !baseName.contains('/') && baseName != "." && baseName != "..";
}

} // namespace

void listaFilmow::importuj(const QString &lista, const QString &katalog)
{
    if (!QFileInfo(lista).isFile() || !QFileInfo(katalog).isDir()) {
        Messages::show(QString::fromUtf8("Nieprawidłowy katalog lub plik"));
        return;
    }
    const QList<QByteArray> lines = LineFile::read(lista);
    const qsizetype total = lines.size();
    if (total < kRecordLines)
        return;

    for (qsizetype p = 0; p < total; p += kRecordLines) {
        // The number is taken before anything else and stays used whatever
        // befalls the record.
        const qint32 n = nextNumber(numerZdjecia);
        // A short last record fails before its picture is made, at the first
        // line it lacks, which is always the end of the list.
        if (p + kRecordLines > total)
            throw PlytomirError(QStringLiteral("List index out of bounds (%1)").arg(total));
        const QByteArray &baseName = lines[p + 1];
        if (!staysInFolder(baseName))
            throw PlytomirError(
                QStringLiteral("Invalid picture name '%1' in %2").arg(cp1250::toUnicode(baseName), lista));
        const QByteArray nazwa = QByteArray::number(n) + ".jpg";
        konwertujNaJpg(katalogZdjec + QString::fromLatin1(nazwa), katalog + cp1250::toFileName(baseName) + ".bmp");
        dodaj(lines[p], nazwa, QByteArray(), lines[p + 2], Integer::parse(lines[p + 3]));
    }
}
