// SPDX-License-Identifier: GPL-3.0-or-later
// Contents trees: loading a tree file of 100,000 nodes against the machine's
// floor (one read into a kept buffer, one pass finding the line ends);
// scanning 10,000 folders holding 100,000 files with the mask "*.mp3" against
// a plain walk of the same folders (readdir, the names matched, the found
// names written to a file), with the scan's peak memory against
// that of the same tree read from its file; the same scan watched as the
// entry dialog watches it (the walk on its own thread, an event loop reading
// the counts and the folder every 100 ms from the start) against the plain
// scan and against the plain walk.

#include "bench.h"

#include "contents/contentstree.h"
#include "contents/scan.h"
#include "model/gridmodel.h"
#include "model/listamuzyka.h"
#include "storage/linefile.h"

#include <QDir>
#include <QFile>
#include <cstring>
#include <dirent.h>
#include <strings.h>
#include <vector>

namespace {

const char *kNames[] = {"Kowalski",
                        "Wi\xB6niewska",
                        "\xAF\xF3\xB3ty",
                        "Ptaszyn",
                        "G\xF3rale",
                        "Mazurek",
                        "\xA3\xB9"
                        "ka",
                        "Jesie\xF1",
                        "\x8Cwit",
                        "Zorza"};

QByteArray name(int i)
{
    return QByteArray(kNames[i % 10]) + ' ' + QByteArray::number(i);
}

// A disc as the scan writes it: a root, 100 artists, 10 albums each and 99
// tracks in every album.
QByteArray treeFile()
{
    QByteArray out;
    LineFile::appendLine(out, "Kolekcja MP3");
    for (int a = 0; a < 100; ++a) {
        LineFile::appendLine(out, '\t' + name(a));
        for (int b = 0; b < 10; ++b) {
            LineFile::appendLine(out, "\t\t" + name(b) + " - album (" + QByteArray::number(1990 + b) + ")");
            for (int t = 0; t < 99; ++t)
                LineFile::appendLine(out, "\t\t\t" + QByteArray::number(t + 1).rightJustified(2, '0') + " - " +
                                              name(t + a) + " - piosenka.mp3");
        }
    }
    return out;
}

// 100 folders of 99 subfolders each, ten files in every one of the 10,000
// folders, half of them matching "*.mp3" in either case.
void makeDisc(const QString &root)
{
    const char *files[] = {"01 utw\xC3\xB3r.mp3",
                           "02 Utw\xC3\xB3r.MP3",
                           "03 track.mp3",
                           "04 track.Mp3",
                           "05 outro.mp3",
                           "cover.jpg",
                           "info.txt",
                           "playlist.m3u",
                           "back.JPG",
                           "notes.nfo"};
    QDir().mkpath(root);
    for (int a = 0; a < 100; ++a) {
        const QString top = root + '/' + QString::fromUtf8(name(a));
        for (int b = -1; b < 99; ++b) {
            const QString folder = b < 0 ? top : top + "/album " + QString::number(b);
            QDir().mkpath(folder);
            for (const char *f : files) {
                QFile file(folder + '/' + QString::fromUtf8(f));
                if (!file.open(QIODevice::WriteOnly))
                    qFatal("cannot create %s", qPrintable(file.fileName()));
            }
        }
    }
}

// The progress window's reading of the scan, without a window: up from the
// start instead of after half a second, so the whole scan is watched.
struct Watch : ScanWatch {
    Watch() : ScanWatch(0, 100) {}
    QString shown;
    void refresh() override { shown = QString::number(folders()) + ' ' + QString::number(files()) + ' ' + folder(); }
};

// The plain walk: every folder read with readdir, each name of a file
// matched against "*.mp3" ignoring case, the folders and the matches written
// to one file as lines. Answers the number of matches.
qsizetype walkMp3(const QString &root, const QString &out)
{
    static QByteArray lines;
    lines.clear();
    qsizetype found = 0;
    std::vector<QByteArray> folders{QFile::encodeName(root)};
    while (!folders.empty()) {
        const QByteArray folder = std::move(folders.back());
        folders.pop_back();
        DIR *d = opendir(folder.constData());
        if (!d)
            continue;
        lines += folder;
        lines += "\r\n";
        while (const dirent *e = readdir(d)) {
            const char *n = e->d_name;
            if (e->d_type == DT_DIR) {
                if (strcmp(n, ".") != 0 && strcmp(n, "..") != 0)
                    folders.push_back(folder + '/' + n);
                continue;
            }
            const size_t len = strlen(n);
            if (len >= 4 && strcasecmp(n + len - 4, ".mp3") == 0) {
                lines.append(n, qsizetype(len));
                lines += "\r\n";
                ++found;
            }
        }
        closedir(d);
    }
    QFile f(out);
    if (!f.open(QIODevice::WriteOnly) || f.write(lines) != lines.size())
        qFatal("cannot write %s", qPrintable(out));
    return found;
}

} // namespace

BENCH_CASE(contents_load, "contents: tree file of 100,000 nodes")
{
    const QString path = workDir + "/1";
    const QByteArray bytes = treeFile();
    LineFile::writeAll(path, bytes);
    const double scan = bench::timeMs([&] { (void)bench::readAndFindLineEnds(path); });
    const double ours = bench::timeMs([&] {
        ContentsTree tree;
        tree.load(path);
        if (tree.nodeCount() != 100101)
            qFatal("loaded %d nodes", tree.nodeCount());
    });
    bench::report(QStringLiteral("tree file load (floor: read and find line ends)"), ours, scan);
}

BENCH_CASE(contents_scan, "contents: scan of 10,000 folders, 100,000 files")
{
    const QString disc = workDir + "/disc";
    makeDisc(disc);
    GridModel grid;
    ContentsTree tree;
    listaMuzyka lista;
    lista.siatka = &grid;
    lista.drzewo = &tree;
    lista.katalogDrzew = workDir + '/';
    auto scan = [&] {
        if (!skanuj(lista, "Kolekcja", disc + '/', "1", "*.mp3", 9999) || tree.nodeCount() != 60001)
            qFatal("scanned %d nodes", tree.nodeCount());
    };
    // Warm caches for both.
    walkMp3(disc, workDir + "/walk");
    scan();
    auto watchedScan = [&] {
        Watch watch;
        const std::optional<bool> found = skanuj(lista, "Kolekcja", disc + '/', "1", "*.mp3", 9999, watch);
        if (!found || !*found || tree.nodeCount() != 60001 || watch.shown.isEmpty())
            qFatal("scanned %d nodes", tree.nodeCount());
    };
    watchedScan();
    const double floor = bench::timeMs([&] { walkMp3(disc, workDir + "/walk"); });
    const double ours = bench::timeMs(scan, 5);
    const double watched = bench::timeMs(watchedScan, 5);
    bench::report(QStringLiteral("scan, mask *.mp3 (floor: readdir walk)"), ours, floor);
    bench::report(QStringLiteral("watched scan (floor: plain scan)"), watched, ours);
    bench::report(QStringLiteral("watched scan, mask *.mp3 (floor: readdir walk)"), watched, floor);
    // Against holding the same tree, read from the file the scan wrote.
    tree.clear();
    const double peak = bench::peakBytes(scan);
    const double held = bench::peakBytes([&] { tree.load(workDir + "/1"); });
    bench::reportMemory(QStringLiteral("scan peak memory"), peak / 1048576.0, held / 1048576.0,
                        QStringLiteral("loaded tree"));
    tree.clear();
    const double watchedPeak = bench::peakBytes(watchedScan);
    bench::reportMemory(QStringLiteral("watched scan peak memory"), watchedPeak / 1048576.0, held / 1048576.0,
                        QStringLiteral("loaded tree"));
}
