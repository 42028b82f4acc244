#pragma once
// What the film and the entry data file readers share: a missing file or one
// shorter than a record gives an empty collection; the records read go into
// the collection at once, those before a failing record too, and the
// collection keeps the file's bytes that the loaded texts point into.

#include "model/error.h"
#include "storage/linefile.h"

#include <QFileInfo>
#include <vector>

// parse(reader, lineCount, entries) appends an entry per record read.
template <class Lista, class E, class Parse>
void wczytajPlikDanych(Lista &lista, const QString &path, qsizetype minimum, Parse &&parse)
{
    if (!QFileInfo(path).isFile())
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
