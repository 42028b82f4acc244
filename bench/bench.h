// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The benchmark program: each bench_*.cpp registers its cases; each case
// measures our code against a floor (the same I/O done plainly) in the same
// run and prints one line per figure:
//   FIGURE: ours N ms, floor N ms, ratio R
// Memory figures are printed likewise in MB.

#include <QString>
#include <QTemporaryDir>
#include <functional>

namespace bench {

using Case = std::function<void(const QString &workDir)>;

struct Registrar {
    Registrar(const char *name, Case fn);
};

// Time of one call in milliseconds (best of `repeat` runs).
double timeMs(const std::function<void()> &fn, int repeat = 3);

// Peak heap growth during one call, in bytes (the process's resident peak
// above what it had before the call, measured in a fresh child process).
double peakBytes(const std::function<void()> &fn);

// The machine's floor for reading a line file: one read() of the whole file
// into a buffer kept from one call to the next and one memchr() pass finding
// every line end. Answers the number of line feeds.
qsizetype readAndFindLineEnds(const QString &path);

// The machine's floor for a durable write of a file: the bytes written to a
// new file in the folder, fsync, rename over the name, fsync of the folder.
void durableWrite(const QString &folder, const QString &name, const QByteArray &bytes);

void report(const QString &figure, double oursMs, double floorMs);
void reportMemory(const QString &figure, double oursMB, double limitMB, const QString &limitName);

} // namespace bench

#define BENCH_CASE(id, name) \
    static void bench_##id(const QString &workDir); \
    static bench::Registrar registrar_##id(name, bench_##id); \
    static void bench_##id(const QString &workDir)
