// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the fuzz targets share: a scratch folder laid out like a catalogue,
// writing the input into one of its files, and collections bound to their
// grid (and tree) reading from the scratch "Dane".

#include "contents/contentstree.h"
#include "model/gridmodel.h"
#include "model/listafilmow.h"
#include "model/listamuzyka.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <cstdlib>
#include <unistd.h>

inline const QString &scratch()
{
    static const QString dir = [] {
        const QString d = QStringLiteral("/tmp/plytomir-fuzz-%1").arg(getpid());
        for (const char *sub : {"Dane", "Images", "Danemuzy", "Imagesmuzyka", "bmp"})
            QDir().mkpath(d + "/" + sub);
        return d;
    }();
    return dir;
}

inline QString put(const QString &relative, const uint8_t *data, size_t size)
{
    const QString path = scratch() + "/" + relative;
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        abort();
    f.write(reinterpret_cast<const char *>(data), qint64(size));
    return path;
}

#define FUZZ_CHECK(cond) \
    do { \
        if (!(cond)) { \
            fprintf(stderr, "check failed: %s\n", #cond); \
            abort(); \
        } \
    } while (0)

struct Films {
    GridModel grid;
    listaFilmow lista;
    Films()
    {
        lista.siatka = &grid;
        lista.katalogDanych = scratch() + "/Dane/";
    }
};

struct Entries {
    GridModel grid;
    ContentsTree tree;
    listaMuzyka lista;
    Entries()
    {
        lista.siatka = &grid;
        lista.drzewo = &tree;
        lista.katalogDanych = scratch() + "/Dane/";
    }
};
