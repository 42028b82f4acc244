// SPDX-License-Identifier: GPL-3.0-or-later
// Films: loading a data file of 100,000 films in program order, in reverse
// title order and in random order, against the machine's floor (one read
// into a kept buffer, one pass finding the line ends); writing it against the
// same bytes written durably by hand (write, fsync, rename, fsync of the
// folder); the load's peak
// memory against four times the file's size; the autosave after one change
// against the same bytes written durably by hand.

#include "bench.h"

#include "catalogue/katalog.h"
#include "model/listafilmow.h"
#include "storage/linefile.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <algorithm>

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
        const double scan = bench::timeMs([&] { (void)bench::readAndFindLineEnds(path); });
        const double ours = bench::timeMs([&] { load(workDir); });
        bench::report(QStringLiteral("film load, %1 (floor: read and find line ends)").arg(order), ours, scan);
        if (o != Order::Program)
            continue;
        GridModel grid;
        listaFilmow lista;
        lista.siatka = &grid;
        lista.katalogDanych = workDir + "/";
        lista.wczytaj("danefilm.dat");
        const double floorSynced = bench::timeMs([&] { bench::durableWrite(workDir, "plain.dat", bytes); });
        const double oursWrite = bench::timeMs([&] { lista.zapisz("danefilm.dat"); });
        bench::report(QStringLiteral("film write (floor: write, fsync, rename, fsync of the folder)"), oursWrite,
                      floorSynced);
    }
}

// One lend in a catalogue of 100,000 films and the autosave's step that writes
// it (the run's first write, which keeps "~", done before). The floor is the
// plain durable write of the same bytes: write, fsync, rename, fsync of the
// folder.
BENCH_CASE(autosave, "autosave: one change in 100,000 films")
{
    QDir(workDir).mkdir("Dane");
    const QString path = workDir + "/Dane/danefilm.dat";
    {
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(filmFile(Order::Program));
    }
    Katalog k;
    k.openCatalogue(workDir);
    k.zmienioneFilmy = true;
    k.writeChanged();
    int n = 0;
    const double ours = bench::timeMs(
        [&] {
        k.filmy.pozycz(++n % 2 ? "Kowalski" : "dom");
        k.announce({CatalogueChange::Kind::Lent, Kategoria::Filmy, {}, {}});
        k.autosave();
        },
        5);
    if (!LineFile::readAll(path).contains("Kowalski"))
        qFatal("the autosave did not write");

    const QByteArray bytes = LineFile::readAll(path);
    const double floor = bench::timeMs([&] { bench::durableWrite(workDir + "/Dane", "plain.dat", bytes); }, 5);
    bench::report(QStringLiteral("autosave after one change (floor: write, fsync, rename, fsync of the folder)"), ours,
                  floor);
}
