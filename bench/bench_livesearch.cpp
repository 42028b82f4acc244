// SPDX-License-Identifier: GPL-3.0-or-later
// The search across the whole catalogue, as the window "Szukaj w katalogu"
// runs it, on a generated catalogue of 100,000 films, 4 x 100,000 entries and
// 1,000 discs of 4,000 tree lines: a query typed letter by letter and the
// first screen of a one-letter query against `grep -ciF` over every tree file
// once; the index's build against reading every tree file and finding its
// line ends; the index's memory against the tree files' bytes.
// PLYTOMIR_BENCH_LIVESEARCH_PERCENT=N makes the catalogue N% as large.

#include "bench.h"

#include "catalogue/catalogsearch.h"
#include "catalogue/katalog.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

const char *const kWords[] = {"wehikul",  "czasu",    "album", "koncert",       "live",
                              "remaster", "intro",    "outro", "\xBF\xF3\xB3w", "\xA3\xF3\x64\xBC",
                              "piosenka", "utw\xF3r", "mix",   "wersja"};

QByteArray someWords(QRandomGenerator &rng, int n)
{
    QByteArray out;
    for (int i = 0; i < n; ++i) {
        if (i)
            out += ' ';
        out += kWords[rng.bounded(int(std::size(kWords)))];
        out += QByteArray::number(rng.bounded(1000));
    }
    return out;
}

void write(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

} // namespace

BENCH_CASE(livesearch, "live search: the whole catalogue, typed letter by letter")
{
    const int percent = std::clamp(qEnvironmentVariableIntValue("PLYTOMIR_BENCH_LIVESEARCH_PERCENT"), 0, 100);
    const int scale = percent > 0 ? percent : 100;
    const int films = 100000 * scale / 100, entries = 100000 * scale / 100;
    const int discs = std::max(4, 1000 * scale / 100), lines = 4000;
    QRandomGenerator rng(7);
    QDir base(workDir);
    for (const char *d : {"Dane", "Images", "Imagesmuzyka", "Imagesprogramy", "Imagesgry", "Imagesinne", "Danemuzy",
                          "Daneprogramy", "Danegry", "Daneinne"})
        base.mkdir(d);
    QByteArray data;
    for (int i = 0; i < films; ++i)
        data += someWords(rng, 6) + "\r\n/\r\n" + someWords(rng, 3) + "\r\n" + QByteArray::number(i + 1) + ".jpg\r\n" +
                someWords(rng, 1) + "\r\ndom\r\n1\r\n";
    write(base.filePath("Dane/danefilm.dat"), data);
    QStringList treeFiles;
    qint64 treeBytes = 0;
    for (Kategoria k : {Kategoria::Muzyka, Kategoria::Programy, Kategoria::Gry, Kategoria::Inne}) {
        data.clear();
        const QString trees = workDir + QLatin1String(opis(k).katalogDrzew);
        for (int i = 1; i <= entries; ++i) {
            const bool withTree = i <= discs / 4;
            const QByteArray name = someWords(rng, 3);
            data += name + "\r\n" + QByteArray::number(i) + ".jpg\r\n" + someWords(rng, 2) + "\r\n" +
                    (i % 10 ? QByteArray("dom") : someWords(rng, 1)) + "\r\n1\r\n" + QByteArray::number(i) + "\r\n" +
                    (withTree ? "tak" : "nie") + "\r\n";
            if (!withTree)
                continue;
            QByteArray tree = name + "\r\n";
            for (int l = 1; l < lines; ++l) {
                const bool folder = l % 10 == 1;
                tree += QByteArray(folder ? 1 : 2, '\t') + someWords(rng, folder ? 2 : 3) +
                        (folder ? QByteArray() : QByteArray(".mp3")) + "\r\n";
            }
            write(trees + QString::number(i), tree);
            treeFiles << trees + QString::number(i);
            treeBytes += tree.size();
        }
        write(base.filePath(QStringLiteral("Dane/") + QLatin1String(opis(k).plikDanych)), data);
    }

    Katalog katalog;
    katalog.wczytaj(workDir);

    // The floor of the searches: one grep over every tree file.
    const QString typed = QStringLiteral("wehikul czas");
    QStringList args{"-c", "-i", "-F", typed};
    args += treeFiles;
    QProcess grep;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("LC_ALL", "C");
    grep.setProcessEnvironment(env);
    grep.setStandardOutputFile(QProcess::nullDevice());
    const double grepMs = bench::timeMs([&] {
        grep.start("grep", args);
        grep.waitForFinished(-1);
    });

    // The index, built as the window builds it: on its own thread.
    double buildMs = 1e9;
    std::unique_ptr<CatalogSearch> search;
    for (int run = 0; run < 3; ++run) {
        search = std::make_unique<CatalogSearch>(katalog);
        bool ready = false;
        QObject context;
        QElapsedTimer t;
        t.start();
        search->buildIndex(&context, [&] { ready = true; });
        while (!ready)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        buildMs = std::min(buildMs, double(t.nsecsElapsed()) / 1e6);
    }
    const double scan = bench::timeMs([&] {
        for (const QString &f : treeFiles)
            (void)bench::readAndFindLineEnds(f);
    });

    // Typing: every prefix of the query, its count and first screen, as the
    // window shows them (the hits found only as far as shown). A
    // letter is timed as typed, once, after the letter before it (a search
    // repeated at once would keep the hits it has); three rounds, each from
    // an empty field, and each letter's fastest round.
    const auto elapsedMs = [](const std::function<void()> &fn) {
        QElapsedTimer t;
        t.start();
        fn();
        return double(t.nsecsElapsed()) / 1e6;
    };
    std::vector<double> perKey;
    double firstScreen = 1e9;
    size_t oneLetterHits = 0;
    for (int round = 0; round < 3; ++round) {
        (void)search->start(SearchQuery());
        size_t letter = 0;
        for (int n = 1; n <= typed.size(); ++n) {
            if (typed[n - 1] == u' ')
                continue;
            const SearchQuery query(typed.left(n));
            const double ms = elapsedMs([&] {
                const qsizetype count = search->start(query);
                for (qsizetype i = 0; i < std::min<qsizetype>(count, 30); ++i)
                    (void)search->place(*search->hitAt(i));
            });
            if (letter == perKey.size())
                perKey.push_back(ms);
            perKey[letter] = std::min(perKey[letter], ms);
            ++letter;
        }
        // A one-letter query after the typed text, which it does not narrow.
        // Its count and first screen, as the window shows them.
        firstScreen = std::min(firstScreen, elapsedMs([&] {
                                   const qsizetype count = search->start(SearchQuery(QStringLiteral("a")));
                                   oneLetterHits = size_t(count);
                                   for (qsizetype i = 0; i < std::min<qsizetype>(count, 30); ++i) {
                                       const CatalogHit hit = *search->hitAt(i);
                                       (void)search->disc(hit);
                                       (void)search->place(hit);
                                       (void)search->whereabouts(hit);
                                   }
                               }));
    }
    std::printf("per letter (ms):");
    for (double ms : perKey)
        std::printf(" %.2f", ms);
    std::printf("\n");
    std::sort(perKey.begin(), perKey.end());
    bench::report(QStringLiteral("live search per keystroke (median over the letters; floor: grep -ciF over the "
                                 "tree files)"),
                  perKey[perKey.size() / 2], grepMs);

    bench::report(QStringLiteral("live search, first screen of a one-letter query (%1 hits; floor: grep -ciF)")
                      .arg(oneLetterHits),
                  firstScreen, grepMs);
    bench::report(QStringLiteral("search index build (floor: read every tree file and find its line ends)"), buildMs,
                  scan);
    bench::reportMemory(QStringLiteral("search index memory"), double(search->keptBytes()) / 1e6,
                        double(treeBytes) / 1e6, QStringLiteral("the tree files' bytes"));
}
