// SPDX-License-Identifier: GPL-3.0-or-later
// Entries: loading an entry data file of 100,000 entries in name order, in
// reverse and in random order, against the machine's floor (one read into a
// kept buffer, one pass finding the line ends).

#include "bench.h"

#include "contents/contentstree.h"
#include "model/listamuzyka.h"
#include "storage/linefile.h"

#include <QFile>
#include <QRandomGenerator>
#include <algorithm>

namespace {

// Builds the data file in memory: order 0 sorts by name, 1 sorts and then reverses, 2 keeps the
// order drawn.
QByteArray entryFile(int order)
{
    // The fixed seed gives all three orders the same entries, so their figures differ by order
    // alone.
    QRandomGenerator rng(1250);
    std::vector<std::pair<QByteArray, QByteArray>> groups;
    for (int i = 0; i < 100000; ++i) {
        const QByteArray n = QByteArray::number(i + 1);
        const QByteArray name = "P\xB3yta " + QByteArray::number(rng.bounded(1000000)) + " z muzyk\xB9";
        // Seven lines per entry; for i = 0 the picture is "1.jpg" and the sixth line "1". About
        // one entry in eight gets "Nowak", one in four "nie".
        groups.push_back({name, name + "\r\n" + n +
                                    ".jpg\r\nsk\xB3"
                                    "adanka " +
                                    n + "\r\n" + (rng.bounded(8) ? QByteArray("dom") : QByteArray("Nowak")) +
                                    "\r\n1\r\n" + n + "\r\n" + (rng.bounded(4) ? "tak" : "nie") + "\r\n"});
    }
    // Names are compared as bytes, so number 10 sorts before 9; equal names keep the order drawn.
    if (order < 2)
        std::stable_sort(groups.begin(), groups.end(), [](auto &a, auto &b) { return a.first < b.first; });
    if (order == 1)
        std::reverse(groups.begin(), groups.end());
    QByteArray out;
    for (auto &g : groups)
        out += g.second;
    return out;
}

// Grid, tree and list are made anew on each call, so every repeat loads from empty and its time
// includes freeing them.
void load(const QString &dir)
{
    GridModel grid;
    ContentsTree tree;
    listaMuzyka lista;
    lista.siatka = &grid;
    lista.drzewo = &tree;
    lista.katalogDanych = dir + "/";
    lista.wczytaj("danemuzyka.dat");
    // A load that stops short would look fast, so a wrong count ends the run.
    if (lista.ilosc != 100000)
        qFatal("loaded %d entries", lista.ilosc);
}

} // namespace

BENCH_CASE(entries, "entries: 100,000 entries, data file")
{
    const char *orders[] = {"name order", "reverse name order", "random order"};
    for (int order = 0; order < 3; ++order) {
        const QByteArray bytes = entryFile(order);
        const QString path = workDir + "/danemuzyka.dat";
        {
            // The inner scope closes the file, flushing its buffered bytes before anything reads
            // it.
            QFile f(path);
            f.open(QIODevice::WriteOnly);
            f.write(bytes);
        }
        const double peak = bench::peakBytes([&] { load(workDir); });
        // Heap growth is set against the file's own size, both in units of 1,048,576 bytes.
        bench::reportMemory(QStringLiteral("entry load peak memory, %1").arg(orders[order]), peak / 1048576.0,
                            bytes.size() / 1048576.0, QStringLiteral("file"));
        const double scan = bench::timeMs([&] { (void)bench::readAndFindLineEnds(path); });
        const double ours = bench::timeMs([&] { load(workDir); });
        bench::report(QStringLiteral("entry load, %1 (floor: read and find line ends)").arg(orders[order]), ours, scan);
    }
}
