// SPDX-License-Identifier: GPL-3.0-or-later
// The program itself, as ui/main.cpp builds it, with two time marks for the
// start-up benchmark written to standard output (CLOCK_MONOTONIC, in ns):
//   idle N    the main window is shown and nothing is left for the event loop
//   rss N     the resident memory then, in KB
//   peak N    the highest resident memory until then, in KB
//   close N   the close of the main window begins (nothing was changed)
// The process then ends as the program does after a close.

#include "ui/mainform.h"
#include "ui/shell.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QTimer>
#include <cstdio>
#include <ctime>
#include <unistd.h>

namespace {

long long now()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1000000000LL + ts.tv_nsec;
}

void whenIdle()
{
    // Everything the shown window has queued (expose, layout, paint) is
    // handled first: the loop is idle when a pass finds nothing to do.
    while (QAbstractEventDispatcher::instance()->processEvents(QEventLoop::AllEvents)) {}
    std::printf("idle %lld\n", now());
    long pages = 0, resident = 0;
    if (FILE *f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(f);
    }
    std::printf("rss %ld\n", resident * (sysconf(_SC_PAGESIZE) / 1024));
    // The highest resident memory of this program since it started (the
    // kernel's count for the process that ran before exec is not in it).
    long peak = 0;
    if (FILE *f = std::fopen("/proc/self/status", "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, f))
            if (std::sscanf(line, "VmHWM: %ld", &peak) == 1)
                break;
        std::fclose(f);
    }
    std::printf("peak %ld\n", peak);
    std::printf("close %lld\n", now());
    std::fflush(stdout);
    if (Form1)
        Form1->close();
}

// Runs while the application object is made, before the forms: the first
// pass of the event loop, after the main window was shown, runs whenIdle.
void arm()
{
    QTimer::singleShot(0, whenIdle);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(arm)

int main(int argc, char **argv)
{
    return Shell::main(argc, argv);
}
