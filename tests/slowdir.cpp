// SPDX-License-Identifier: GPL-3.0-or-later
// A slow disc for the end-to-end tests, loaded into the real program with
// LD_PRELOAD: every folder opened under the path SLOWDIR_UNDER names waits
// SLOWDIR_MS milliseconds first, as a disc in a drive takes its time to
// seek. Nothing else changes; without SLOWDIR_UNDER nothing waits.

#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <dlfcn.h>
#include <time.h>

extern "C" DIR *opendir(const char *name)
{
    using Opendir = DIR *(*)(const char *);
    static const Opendir next = reinterpret_cast<Opendir>(dlsym(RTLD_NEXT, "opendir"));
    const char *under = std::getenv("SLOWDIR_UNDER");
    if (under && *under && std::strncmp(name, under, std::strlen(under)) == 0) {
        const char *ms = std::getenv("SLOWDIR_MS");
        const long wait = ms ? std::atol(ms) : 0;
        timespec t{wait / 1000, (wait % 1000) * 1000000};
        nanosleep(&t, nullptr);
    }
    return next(name);
}
