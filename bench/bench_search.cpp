// SPDX-License-Identifier: GPL-3.0-or-later
// Search: one press of "Znajdź" that finds nothing in 1,000 entries of 1,000
// tree-file lines each, against the machine's floor (each file read into a
// kept buffer, its line ends found).

#include "bench.h"

#include "contents/contentstree.h"
#include "model/cp1250.h"
#include "model/listamuzyka.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>

// Builds a music list whose 1,000 entries each have a tree file on disk, then times one search
// over the list and a bare read of the same files. The query occurs in no generated name, and a
// hit aborts the run, so the figure always belongs to a search without a result.
BENCH_CASE(search, "search: 1,000 entries of 1,000 lines, no hit")
{
    const QString trees = workDir + "/Danemuzy/";
    QDir().mkpath(trees);
    GridModel grid;
    ContentsTree tree;
    listaMuzyka lista;
    lista.siatka = &grid;
    lista.drzewo = &tree;
    lista.katalogDrzew = trees;
    QRandomGenerator rng(4);
    QStringList files;
    for (int e = 1; e <= 1000; ++e) {
        QByteArray bytes = "P\xB3yta " + QByteArray::number(e) + "\r\n";
        for (int l = 1; l < 1000; ++l) {
            const int level = 1 + (l % 7 == 1 ? 0 : 1 + int(rng.bounded(2)));
            bytes += QByteArray(level, '\t') + "Utw\xF3r " + QByteArray::number(rng.bounded(100000)) +
                     (l % 7 == 1 ? QByteArray(" - album") : QByteArray(" - wykonawca.mp3")) + "\r\n";
        }
        const QString path = trees + QString::number(e);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        files << path;
        lista.dodaj("P\xB3yta " + QByteArray::number(e), QByteArray::number(e) + ".jpg", "", "dom", 1,
                    QByteArray::number(e), "tak");
    }
    const QByteArray text = cp1250::toUpper("zaginiona plyta");
    const double ours = bench::timeMs([&] {
        // Declared inside the timed function, so each repetition starts from the first entry and
        // line.
        qint32 entry = 0, line = 0;
        if (lista.znajdzDalej(text, entry, line))
            qFatal("unexpected hit");
    });
    const double scan = bench::timeMs([&] {
        for (const QString &f : files)
            (void)bench::readAndFindLineEnds(f);
    });
    bench::report(QStringLiteral("search pass, no hit (floor: read and find line ends)"), ours, scan);
}
