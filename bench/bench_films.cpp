// SPDX-License-Identifier: GPL-3.0-or-later
// Films: loading a data file of 100,000 films in program order, in reverse
// title order and in random order, against reading and splitting the same
// file and against the machine's floor (one read, one pass finding the line
// ends); writing it against writing the same bytes plainly; the load's peak
// memory against four times the file's size.

#include "bench.h"

#include "model/listafilmow.h"
#include "storage/linefile.h"

#include <QFile>
#include <QRandomGenerator>
#include <algorithm>
#include <unistd.h>

namespace {

const char *kWords[] = {"Noc",
                        "dzie\xF1",
                        "Miasto",
                        "\xAF"
                        "ycie",
                        "w\xB3"
                        "asne",
                        "ostatni",
                        "Powr\xF3t",
                        "zimowy",
                        "Droga",
                        "kr\xF3la",
                        "Ogie\xF1",
                        "morze",
                        "Cie\xF1",
                        "gwiazdy",
                        "Ksi\xEA"
                        "ga"};
const char *kGenres[] = {"dramat", "komedia", "sensacja", "animacja", "dokument", "horror"};

struct Rec {
    QByteArray title;
    QByteArray bytes;
};

enum class Order { Program, Reverse, Random };

QByteArray filmFile(Order order)
{
    QRandomGenerator rng(2026);
    std::vector<Rec> recs;
    recs.reserve(100000);
    for (int i = 0; i < 100000; ++i) {
        QByteArray title;
        const int words = 2 + int(rng.bounded(3));
        for (int w = 0; w < words; ++w)
            title += QByteArray(w ? " " : "") + kWords[rng.bounded(15)];
        title += " " + QByteArray::number(rng.bounded(1000));
        QByteArray b;
        const int desc = int(rng.bounded(3));
        for (int d = 0; d < desc; ++d)
            b += "Opis filmu, linia " + QByteArray::number(d + 1) + ": " + title + " i co\x9C jeszcze.\r\n";
        b += "/\r\n" + title + "\r\n" + QByteArray::number(i + 1) + ".jpg\r\n" + kGenres[rng.bounded(6)] + "\r\n" +
             (rng.bounded(10) ? QByteArray("dom") : QByteArray("Kowalski")) + "\r\n" +
             QByteArray::number(1 + rng.bounded(3)) + "\r\n";
        recs.push_back({title, b});
    }
    if (order != Order::Random)
        std::stable_sort(recs.begin(), recs.end(), [](const Rec &a, const Rec &b) { return a.title < b.title; });
    if (order == Order::Reverse)
        std::reverse(recs.begin(), recs.end());
    QByteArray out;
    for (const Rec &r : recs)
        out += r.bytes;
    return out;
}

void load(const QString &dir)
{
    GridModel grid;
    listaFilmow lista;
    lista.siatka = &grid;
    lista.katalogDanych = dir + "/";
    lista.wczytaj("danefilm.dat");
    if (lista.ilosc != 100000)
        qFatal("loaded %d films", lista.ilosc);
}

} // namespace

BENCH_CASE(films, "films: 100,000 films, data file")
{
    for (Order o : {Order::Program, Order::Reverse, Order::Random}) {
        const QByteArray bytes = filmFile(o);
        const QString path = workDir + "/danefilm.dat";
        {
            QFile f(path);
            f.open(QIODevice::WriteOnly);
            f.write(bytes);
        }
        const char *order = o == Order::Program   ? "program order"
                            : o == Order::Reverse ? "reverse title order"
                                                  : "random order";
        const double peak = bench::peakBytes([&] { load(workDir); });
        bench::reportMemory(QStringLiteral("film load peak memory, %1").arg(order), peak / 1048576.0,
                            4.0 * bytes.size() / 1048576.0, QStringLiteral("4x file"));
        const double floor = bench::timeMs([&] { (void)LineFile::split(LineFile::readAll(path)); });
        const double scan = bench::timeMs([&] { (void)bench::readAndFindLineEnds(path); });
        const double ours = bench::timeMs([&] { load(workDir); });
        bench::report(QStringLiteral("film load, %1 (floor: read and split)").arg(order), ours, floor);
        bench::report(QStringLiteral("film load, %1 (floor: read and find line ends)").arg(order), ours, scan);
        if (o != Order::Program)
            continue;
        GridModel grid;
        listaFilmow lista;
        lista.siatka = &grid;
        lista.katalogDanych = workDir + "/";
        lista.wczytaj("danefilm.dat");
        const QString plain = workDir + "/plain.dat";
        const double floorWrite = bench::timeMs([&] {
            QFile f(plain);
            f.open(QIODevice::WriteOnly);
            f.write(bytes);
        });
        const double floorSynced = bench::timeMs([&] {
            QFile f(plain);
            f.open(QIODevice::WriteOnly);
            f.write(bytes);
            f.flush();
            fsync(f.handle());
        });
        const double oursWrite = bench::timeMs([&] { lista.zapisz("danefilm.dat"); });
        bench::report(QStringLiteral("film write (floor: plain write)"), oursWrite, floorWrite);
        bench::report(QStringLiteral("film write (floor: plain write and fsync)"), oursWrite, floorSynced);
    }
}
