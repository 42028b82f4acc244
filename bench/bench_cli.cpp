// SPDX-License-Identifier: GPL-3.0-or-later
// The command line's search: "plytomir --szukaj" over four categories of
// 1,000 entries with 1,000 tree-file lines each, the program started as a
// user starts it, against the machine's floor: a process started and ended
// (the smallest program) and every file the search reads read into a kept
// buffer, its line ends found.

#include "bench.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <algorithm>

#ifdef PLYTOMIR_BIN

BENCH_CASE(cli_search, "command line: --szukaj over 4 x 1,000 entries of 1,000 lines")
{
    const char *dane[] = {"danemuzyka.dat", "daneprogramy.dat", "danegry.dat", "daneinne.dat"};
    const char *drzewa[] = {"Danemuzy", "Daneprogramy", "Danegry", "Daneinne"};
    QDir(workDir).mkpath("Dane");
    QRandomGenerator rng(14);
    QStringList folders;
    for (int k = 0; k < 4; ++k) {
        const QString trees = workDir + "/" + drzewa[k] + "/";
        QDir().mkpath(trees);
        folders << trees;
        QByteArray data;
        for (int e = 1; e <= 1000; ++e) {
            const QByteArray n = QByteArray::number(e);
            data += "P\xB3yta " + n + "\r\n" + n + ".jpg\r\nopis\r\ndom\r\n1\r\n" + n + "\r\ntak\r\n";
            QByteArray bytes = "P\xB3yta " + n + "\r\n";
            int previous = 0;
            for (int l = 1; l < 1000; ++l) {
                // Albums under the root, tracks under albums, some in a folder of their own.
                const int level = l % 7 == 1 ? 1 : std::min(previous + 1, 2 + int(rng.bounded(2)));
                previous = level;
                // One entry in ten holds the text searched for, on one line.
                const QByteArray title = e % 10 == 0 && l == 500
                                             ? QByteArray("Zaginiony utw\xF3r")
                                             : "Utw\xF3r " + QByteArray::number(rng.bounded(100000));
                bytes += QByteArray(level, '\t') + title +
                         (l % 7 == 1 ? QByteArray(" - album") : QByteArray(" - wykonawca.mp3")) + "\r\n";
            }
            QFile f(trees + n);
            f.open(QIODevice::WriteOnly);
            f.write(bytes);
        }
        QFile f(workDir + "/Dane/" + dane[k]);
        f.open(QIODevice::WriteOnly);
        f.write(data);
    }

    QProcess ours;
    ours.setWorkingDirectory(workDir);
    ours.setStandardOutputFile(QProcess::nullDevice());
    int status = -1;
    const double oursMs = bench::timeMs([&] {
        ours.start(PLYTOMIR_BIN, {"--szukaj", "zaginiony"});
        ours.waitForFinished(-1);
        status = ours.exitCode();
    });
    if (status != 0)
        qFatal("plytomir --szukaj: status %d: %s", status, ours.readAllStandardError().left(500).constData());

    QStringList files;
    for (const QString &folder : folders)
        for (const QFileInfo &f : QDir(folder).entryInfoList(QDir::Files))
            files << f.filePath();
    for (const char *d : dane)
        files << workDir + "/Dane/" + d;
    QProcess start;
    start.setStandardOutputFile(QProcess::nullDevice());
    const double startMs = bench::timeMs([&] {
        start.start("true", {});
        start.waitForFinished(-1);
    });
    const double readMs = bench::timeMs([&] {
        for (const QString &f : files)
            (void)bench::readAndFindLineEnds(f);
    });
    bench::report(QStringLiteral("plytomir --szukaj, 400 hits (floor: a process started, the files read and their "
                                 "line ends found)"),
                  oursMs, startMs + readMs);
}

#endif
