#pragma once
// What the film and the entry data file readers share: a missing file or one
// shorter than a record gives an empty collection; the records read go into
// the collection at once, those before a failing record too, and the
// collection keeps the file's bytes that the loaded texts point into.

#include "model/cp1250.h"
#include "model/error.h"
#include "storage/linefile.h"

#include <QFileInfo>
#include <vector>

// parse(reader, lineCount, entries) appends an entry per record read.
template <class Lista, class E, class Parse>
void wczytajPlikDanych(Lista &lista, const QString &path, qsizetype minimum, Parse &&parse)
{
    // Only a missing file is an empty collection: a folder, pipe or device
    // under the name fails to read ("Cannot open file %s") and is never
    // taken for missing, so the close cannot replace it.
    if (!QFileInfo::exists(path))
        return;
    QByteArray data = LineFile::readAll(path);
    const qsizetype total = LineFile::count(data);
    if (total < minimum)
        return;
    LineFile::Reader reader(data);
    std::vector<E *> read;
    try {
        parse(reader, total, read);
    } catch (...) {
        lista.przyjmij(std::move(data), std::move(read));
        throw;
    }
    lista.przyjmij(std::move(data), std::move(read));
}

inline PlytomirError outOfBounds(qsizetype index)
{
    return PlytomirError(QStringLiteral("List index out of bounds (%1)").arg(index));
}

// The picture and tree-file names of a data file are names inside the
// category's folders, never paths: the program reads, writes and deletes
// nothing outside the catalogue on the word of a data file.
inline void checkFileName(const QByteArray &name, const QString &dataFile)
{
    if (name.contains('/') || name.contains('\\') || name == "." || name == "..")
        throw PlytomirError(QStringLiteral("Nieprawid\u0142owa nazwa pliku \"%1\" w pliku %2")
                                .arg(cp1250::toUnicode(name), dataFile));
}
