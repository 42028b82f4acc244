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

std::vector<Entry> &cases()
{
    static std::vector<Entry> list;
    return list;
}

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
        _exit(0);
    }
    close(pipefd[1]);
    double bytes = -1;
    if (read(pipefd[0], &bytes, sizeof bytes) != sizeof bytes)
        bytes = -1;
    close(pipefd[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    return bytes;
}

qsizetype readAndFindLineEnds(const QString &path)
{
    const int fd = open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    struct stat st {};
    if (fd < 0 || fstat(fd, &st) != 0)
        qFatal("cannot read %s", qPrintable(path));
    // Fresh pages, as a loader's buffer that it keeps: an allocator would
    // hand the same pages back from one run to the next.
    const size_t size = size_t(st.st_size);
    void *mapped = mmap(nullptr, size + 1, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED)
        qFatal("out of memory");
    char *buffer = static_cast<char *>(mapped);
    size_t used = 0;
    while (used < size) {
        const ssize_t n = read(fd, buffer + used, size - used);
        if (n <= 0)
            break;
        used += size_t(n);
    }
    close(fd);
    qsizetype lines = 0;
    const char *end = buffer + used;
    for (const char *p = buffer; (p = static_cast<const char *>(memchr(p, '\n', size_t(end - p)))); ++p)
        ++lines;
    munmap(mapped, size + 1);
    return lines;
}

void report(const QString &figure, double oursMs, double floorMs)
{
    std::printf("FIGURE: ours %.1f ms, floor %.1f ms, ratio %.2f  -- %s\n", oursMs, floorMs,
                floorMs > 0 ? oursMs / floorMs : 0.0, qPrintable(figure));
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
        if (!filter.isEmpty() && !QString::fromLatin1(c.name).contains(filter))
            continue;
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
