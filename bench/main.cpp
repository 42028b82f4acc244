// SPDX-License-Identifier: GPL-3.0-or-later
#include "bench.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTextStream>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <malloc.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace bench {
namespace {

struct Entry {
    const char *name;
    Case fn;
};

// The list is created on the first call, so a Registrar constructed before main never finds it
// unconstructed, whatever order the source files are initialised in.
std::vector<Entry> &cases()
{
    static std::vector<Entry> list;
    return list;
}

// The field needs its colon, as only the start of the line is compared: "VmRSS:" on a line with
// 5120 kB gives 5120. Answers 0 when the file cannot be opened or no line matches.
long statusKb(const char *field)
{
    FILE *f = fopen("/proc/self/status", "r");
    if (!f)
        return 0;
    char line[256];
    long kb = 0;
    const size_t n = strlen(field);
    while (fgets(line, sizeof line, f))
        if (strncmp(line, field, n) == 0)
            kb = strtol(line + n, nullptr, 10);
    fclose(f);
    return kb;
}

} // namespace

Registrar::Registrar(const char *name, Case fn)
{
    cases().push_back({name, std::move(fn)});
}

// Keeps the fastest run, the one least disturbed by other work. The function must bear being
// repeated, and repeat must be at least 1, or the starting value 1e300 comes back.
double timeMs(const std::function<void()> &fn, int repeat)
{
    double best = 1e300;
    for (int i = 0; i < repeat; ++i) {
        QElapsedTimer t;
        t.start();
        fn();
        best = std::min(best, t.nsecsElapsed() / 1e6);
    }
    return best;
}

double peakBytes(const std::function<void()> &fn)
{
    // Measured in a child process: a first call touches the code and the
    // libraries' pages, the heap is trimmed, the resident high-water mark is
    // reset (/proc/self/clear_refs), and the second call's peak above what
    // the process then holds is the figure.
    int pipefd[2];
    if (pipe(pipefd) != 0)
        return -1;
    const pid_t pid = fork();
    if (pid == 0) {
        close(pipefd[0]);
        fn();
        // Gives freed heap back to the system, so the second call has to take its pages anew and
        // they show in the peak.
        malloc_trim(0);
        if (FILE *f = fopen("/proc/self/clear_refs", "w")) {
            fputs("5", f);
            fclose(f);
        }
        const long before = statusKb("VmRSS:");
        fn();
        const double bytes = double(statusKb("VmHWM:") - before) * 1024.0;
        if (write(pipefd[1], &bytes, sizeof bytes) != sizeof bytes)
            _exit(1);
        // Ends the child without the parent's exit handlers or a second flush of its copied output
        // buffers.
        _exit(0);
    }
    close(pipefd[1]);
    double bytes = -1;
    // If the child ends without writing a figure, the pipe closes and the read comes up short,
    // which answers -1. This relies on the parent having closed its own writing end above.
    if (read(pipefd[0], &bytes, sizeof bytes) != sizeof bytes)
        bytes = -1;
    close(pipefd[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    return bytes;
}

qsizetype readAndFindLineEnds(const QString &path)
{
    // One buffer for every call, as a reader keeps its buffer: the floor
    // pays for the read and the pass, not for fresh pages each time.
    static std::vector<char> buffer;
    const int fd = open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    struct stat st {};
    if (fd < 0 || fstat(fd, &st) != 0)
        qFatal("cannot read %s", qPrintable(path));
    const size_t size = size_t(st.st_size);
    // The extra byte keeps the buffer from being empty, so an empty file still has a valid pointer
    // to search from.
    if (buffer.size() < size + 1)
        buffer.resize(size + 1);
    size_t used = 0;
    while (used < size) {
        const ssize_t n = read(fd, buffer.data() + used, size - used);
        if (n <= 0)
            break;
        used += size_t(n);
    }
    close(fd);
    qsizetype lines = 0;
    // The pass stops at the bytes read now; the buffer may still hold the rest of a longer file
    // from an earlier call.
    const char *end = buffer.data() + used;
    for (const char *p = buffer.data(); (p = static_cast<const char *>(memchr(p, '\n', size_t(end - p)))); ++p)
        ++lines;
    return lines;
}

void durableWrite(const QString &folder, const QString &name, const QByteArray &bytes)
{
    const QByteArray dir = QFile::encodeName(folder);
    const QByteArray temp = dir + "/." + QFile::encodeName(name) + ".tmp", target = dir + '/' + QFile::encodeName(name);
    const int fd = open(temp.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        qFatal("cannot write %s", temp.constData());
    const char *p = bytes.constData();
    for (qsizetype left = bytes.size(); left > 0;) {
        const ssize_t w = write(fd, p, size_t(left));
        if (w <= 0)
            qFatal("cannot write %s", temp.constData());
        p += w;
        left -= w;
    }
    // The contents must reach the disk before the rename, or a crash could leave the final name on
    // an incomplete file.
    fsync(fd);
    close(fd);
    rename(temp.constData(), target.constData());
    // The rename is a change to the directory, so the directory is synced as well to make the new
    // name last.
    const int d = open(dir.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    fsync(d);
    close(d);
}

void report(const QString &figure, double oursMs, double floorMs)
{
    std::printf("FIGURE: ours %.1f ms, floor %.1f ms, ratio %.2f  -- %s\n", oursMs, floorMs,
                floorMs > 0 ? oursMs / floorMs : 0.0, qPrintable(figure));
    // Flushed at once, so the figure is already out if a later case aborts the program.
    std::fflush(stdout);
}

void reportMemory(const QString &figure, double oursMB, double limitMB, const QString &limitName)
{
    std::printf("FIGURE: ours %.1f MB, floor %.1f MB, ratio %.2f  -- %s (floor: %s)\n", oursMB, limitMB,
                limitMB > 0 ? oursMB / limitMB : 0.0, qPrintable(figure), qPrintable(limitName));
    std::fflush(stdout);
}

} // namespace bench

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QString filter = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    for (const auto &c : bench::cases()) {
        // The filter matches any part of a case's name, with upper and lower case distinct;
        // without one, all cases run.
        if (!filter.isEmpty() && !QString::fromLatin1(c.name).contains(filter))
            continue;
        // Each case gets a new folder, removed at the end of its turn, so no case sees another's
        // files.
        QTemporaryDir dir;
        // PLYTOMIR_BENCH_KEEP=1 keeps the files made, for a profiler.
        if (qEnvironmentVariableIntValue("PLYTOMIR_BENCH_KEEP")) {
            dir.setAutoRemove(false);
            std::printf("# files in %s\n", qPrintable(dir.path()));
        }
        std::printf("# %s\n", c.name);
        c.fn(dir.path());
    }
    return 0;
}
