// SPDX-License-Identifier: GPL-3.0-or-later
// Telling which disc is in the drive: a generated shelf of 1,000 catalogued
// discs with the names real shelves have (series, numbered volumes "CD1",
// "CD2", folders many discs share: VIDEO_TS, Install, Music, Data), and for
// each disc a folder made from its own tree, as the mounted disc would show
// it (its label as the folder's name, sometimes in lower case as Linux shows
// a plain ISO 9660 disc, with files the entry's mask left out of the tree).
// Then 200 discs of the same kind that are not in the catalogue.
//
// Figures: how many of the catalogued discs are not ranked first (ours)
// of those tried (floor); how many of the others are not said to be "nie ma
// w katalogu"; the time of one identification (one listing of the folder
// and the ranking) against one plain listing of the folder; the index read
// from the tree files against reading those files plainly; and one
// identification of a disc with 100,000 names at its top level against one
// plain listing of that folder.

#include "bench.h"

#include "catalogue/discmatch.h"
#include "catalogue/katalog.h"
#include "model/cp1250.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QSet>
#include <cstdio>
#include <dirent.h>

namespace {

const char *const kWords[] = {
    "Lato",    "Zima",    "Wiosna",   "Jesień", "Góry",     "Morze",  "Miasto",   "Noc",      "Dzień",   "Droga",
    "Gwiazdy", "Księżyc", "Słońce",   "Wiatr",  "Rzeka",    "Las",    "Dom",      "Ogień",    "Woda",    "Ziemia",
    "Złoto",   "Srebro",  "Czas",     "Sen",    "Marzenia", "Miłość", "Taniec",   "Śpiew",    "Kolory",  "Cienie",
    "Heroes",  "Empire",  "Legends",  "Quest",  "Kingdom",  "Racing", "Soccer",   "Office",   "Studio",  "Design",
    "Photo",   "Video",   "Music",    "Sound",  "World",    "Night",  "Dark",     "Light",    "Storm",   "Fire",
    "Power",   "Magic",   "Dragon",   "Knight", "Castle",   "Island", "Ocean",    "Desert",   "Forest",  "Winter",
    "Summer",  "Classic", "Gold",     "Best",   "Greatest", "Hits",   "Live",     "Acoustic", "Jazz",    "Rock",
    "Blues",   "Disco",   "Przeboje", "Kolędy", "Bajki",    "Wesele", "Urodziny", "Chrzest",  "Komunia", "Wakacje",
};

QString word(QRandomGenerator &rng)
{
    return QString::fromUtf8(kWords[rng.bounded(int(std::size(kWords)))]);
}

// A disc: its tree's root and first level (folders, then files), and the
// files on it the entry's mask left out.
struct Disc {
    int kategoria; // 1..4
    QString name;
    QStringList folders, files, hiddenFromTree;
};

// Two or three words, now and then joined as titles are.
QString title(QRandomGenerator &rng)
{
    const QString a = word(rng), b = word(rng);
    switch (rng.bounded(5)) {
    case 0: return a + " i " + b;
    case 1: return "The " + a + " " + b;
    case 2: return a + " " + b + " " + word(rng);
    default: return a + " " + b;
    }
}

// A series of one to four volumes, or one disc.
QList<Disc> series(QRandomGenerator &rng, int &serial, QSet<QString> &titles)
{
    const int kategoria = 1 + rng.bounded(4);
    QString base;
    do
        base = title(rng);
    while (titles.contains(base));
    titles << base;
    if (rng.bounded(3) == 0)
        base += QStringLiteral(" %1").arg(1990 + rng.bounded(35));
    const int volumes = rng.bounded(10) < 6 ? 1 : 2 + rng.bounded(3);
    QList<Disc> out;
    for (int v = 1; v <= volumes; ++v) {
        Disc d{kategoria, volumes > 1 ? base + QStringLiteral(" CD%1").arg(v) : base, {}, {}, {}};
        const QString own = QStringLiteral("%1_%2").arg(word(rng).toUpper()).arg(++serial);
        switch (kategoria) {
        case 1: // music: tracks, or folders of albums
            if (rng.bounded(2)) {
                d.folders << QStringLiteral("Music");
                if (volumes > 1)
                    d.folders << QStringLiteral("CD%1").arg(v);
            }
            for (int t = 1, n = 4 + rng.bounded(12); t <= n; ++t)
                d.files << QStringLiteral("%1 - %2.mp3").arg(t, 2, 10, QLatin1Char('0')).arg(word(rng));
            d.hiddenFromTree << QStringLiteral("cover.jpg") << QStringLiteral("playlist.m3u");
            break;
        case 2: // software
            d.folders << QStringLiteral("Install") << QStringLiteral("Docs");
            if (rng.bounded(2))
                d.folders << QStringLiteral("Drivers");
            d.folders << own;
            d.files << QStringLiteral("setup.exe");
            d.hiddenFromTree << QStringLiteral("autorun.inf") << QStringLiteral("readme.txt");
            break;
        case 3: // games, often on several volumes
            d.folders << QStringLiteral("Data") << QStringLiteral("Install");
            if (v == 1)
                d.folders << QStringLiteral("Maps") << QStringLiteral("DirectX");
            else
                d.folders << QStringLiteral("Data%1").arg(v);
            d.hiddenFromTree << QStringLiteral("autorun.inf") << QStringLiteral("setup.exe");
            break;
        default: // films of the family, photographs, copies of files
            switch (rng.bounded(3)) {
            case 0: d.folders << QStringLiteral("VIDEO_TS") << QStringLiteral("AUDIO_TS"); break;
            case 1:
                d.folders << QStringLiteral("DCIM") << QStringLiteral("Zdjęcia %1").arg(2000 + rng.bounded(25));
                break;
            default: d.folders << QStringLiteral("Dokumenty") << QStringLiteral("Kopia") << own; break;
            }
            d.hiddenFromTree << QStringLiteral("desktop.ini");
            break;
        }
        out << d;
    }
    return out;
}

// The volume label the disc was burnt with: the name in capitals, blanks as
// "_", letters without their marks, at most 32 characters.
QString label(const QString &name)
{
    QString l;
    for (QChar c : name.normalized(QString::NormalizationForm_D)) {
        if (c.isMark())
            continue;
        if (c == u'ł' || c == u'Ł')
            c = u'L';
        l += c.isLetterOrNumber() ? c.toUpper() : QChar(u'_');
    }
    return l.left(32);
}

void makeFolder(const QString &path, const Disc &d, bool lowerCase)
{
    QDir().mkpath(path);
    auto name = [&](const QString &n) { return lowerCase ? n.toLower() : n; };
    for (const QString &f : d.folders)
        QDir(path).mkdir(name(f));
    for (const QString &f : d.files + d.hiddenFromTree) {
        QFile file(path + "/" + name(f));
        file.open(QIODevice::WriteOnly);
    }
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

QByteArray cp(const QString &text)
{
    return cp1250::fromUnicode(text);
}

// One plain listing of a folder: the floor of an identification.
int plainListing(const QByteArray &path)
{
    int names = 0;
    if (DIR *dir = opendir(path.constData())) {
        while (readdir(dir))
            ++names;
        closedir(dir);
    }
    return names;
}

void count(const char *figure, int missed, int tried)
{
    std::printf("FIGURE: ours %d, floor %d, ratio %.3f  -- %s (ours: missed, floor: tried)\n", missed, tried,
                tried > 0 ? double(missed) / tried : 0.0, figure);
    std::fflush(stdout);
}

} // namespace

BENCH_CASE(discmatch, "disc in the drive: 1,000 catalogued discs, 200 others")
{
    QRandomGenerator rng(2026);
    int serial = 0;
    QSet<QString> titles; // a title names one series
    QList<Disc> shelf, others;
    while (shelf.size() < 1000)
        shelf += series(rng, serial, titles);
    shelf.resize(1000);
    while (others.size() < 200)
        others += series(rng, serial, titles);
    others.resize(200);

    // The catalogue: data files and tree files (the first level as above,
    // a few nodes under each folder).
    const char *dane[] = {"danemuzyka.dat", "daneprogramy.dat", "danegry.dat", "daneinne.dat"};
    const char *drzewa[] = {"Danemuzy", "Daneprogramy", "Danegry", "Daneinne"};
    QDir(workDir).mkpath("Dane");
    for (const char *d : drzewa)
        QDir(workDir).mkpath(d);
    QByteArray data[4];
    QStringList treeFiles;
    for (int i = 0; i < shelf.size(); ++i) {
        const Disc &d = shelf[i];
        const QByteArray n = QByteArray::number(i + 1);
        data[d.kategoria - 1] += cp(d.name) + "\r\n" + n + ".jpg\r\nopis\r\n" +
                                 (i % 9 == 0 ? QByteArray("Kuba") : QByteArray("dom")) + "\r\n1\r\n" + n +
                                 "\r\ntak\r\n";
        QByteArray tree = cp(d.name) + "\r\n";
        for (const QString &f : d.folders) {
            tree += "\t" + cp(f) + "\r\n";
            for (int c = 0; c < 3; ++c)
                tree += "\t\t" + cp(word(rng)) + QByteArray::number(c) + ".dat\r\n";
        }
        for (const QString &f : d.files)
            tree += "\t" + cp(f) + "\r\n";
        const QString path = workDir + "/" + drzewa[d.kategoria - 1] + "/" + n;
        writeFile(path, tree);
        treeFiles << path;
    }
    for (int k = 0; k < 4; ++k)
        writeFile(workDir + "/Dane/" + dane[k], data[k]);

    // The mounted discs, each under a folder of its own named by its label.
    QList<QByteArray> own, foreign;
    for (int i = 0; i < shelf.size() + others.size(); ++i) {
        const Disc &d = i < shelf.size() ? shelf[i] : others[i - shelf.size()];
        const QString path = QStringLiteral("%1/media/%2/%3").arg(workDir).arg(i).arg(label(d.name));
        makeFolder(path, d, rng.bounded(5) == 0);
        (i < shelf.size() ? own : foreign) << QFile::encodeName(path);
    }

    Katalog katalog;
    katalog.wczytaj(workDir);
    DiscIndex index;
    const double buildMs = bench::timeMs([&] {
        index = DiscIndex();
        index.build(katalog);
    });
    const double readMs = bench::timeMs([&] {
        for (const QString &t : treeFiles)
            bench::readAndFindLineEnds(t);
    });

    int missed = 0;
    for (int i = 0; i < own.size(); ++i) {
        const QList<DiscMatch> m = index.identify(DiscListing::read(QFile::decodeName(own[i])), 1);
        if (m.isEmpty() || m.first().plikDrzewa != QByteArray::number(i + 1))
            ++missed;
    }
    count("disc recognised first", missed, int(own.size()));
    int named = 0;
    for (const QByteArray &f : foreign)
        if (!index.identify(DiscListing::read(QFile::decodeName(f))).isEmpty())
            ++named;
    count("disc not in the catalogue", named, int(foreign.size()));

    int sink = 0;
    const double oursMs = bench::timeMs([&] {
        for (const QByteArray &f : own)
            sink += int(index.identify(DiscListing::read(QFile::decodeName(f))).size());
    });
    const double floorMs = bench::timeMs([&] {
        for (const QByteArray &f : own)
            sink += plainListing(f);
    });
    bench::report("disc identification: 1,000 discs, each one listing and the ranking (floor: one plain listing)",
                  oursMs, floorMs);
    bench::report("disc index from 1,000 tree files (floor: the files read, their line ends found)", buildMs, readMs);

    // A wide disc: 100,000 names at its top level (files of a dump, a few
    // folders, some of the names the shelf's discs share), against the same
    // index.
    const QString wide = workDir + "/media/wide/ARCHIWUM_2024";
    QDir().mkpath(wide);
    for (const char *f : {"Install", "Data", "Music", "VIDEO_TS"})
        QDir(wide).mkdir(QString::fromLatin1(f));
    for (int i = 0; i < 996; ++i)
        QDir(wide).mkdir(QStringLiteral("Folder %1").arg(i, 4, 10, QLatin1Char('0')));
    for (int i = 0; i < 99000; ++i) {
        QFile file(QStringLiteral("%1/%2 - %3.mp3").arg(wide).arg(i, 5, 10, QLatin1Char('0')).arg(word(rng)));
        if (!file.open(QIODevice::WriteOnly))
            qFatal("cannot write %s", qPrintable(file.fileName()));
    }
    const double wideMs = bench::timeMs([&] { sink += int(index.identify(DiscListing::read(wide)).size()); });
    const double wideFloorMs = bench::timeMs([&] { sink += plainListing(QFile::encodeName(wide)); });
    bench::report("disc identification, 100,000 names at the top level (floor: one plain listing of that folder)",
                  wideMs, wideFloorMs);
    if (sink < 0)
        std::printf("#\n");
}
