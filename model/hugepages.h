// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A large buffer that is filled at once (a data file's bytes, a sort's keys)
// is better served by the kernel in 2 MB pages: a handful of page faults
// instead of one for every 4 KB, which on a virtual machine cost more than the
// copying itself. Only the buffer's whole 2 MB pieces are asked for, and only
// before anything is written there; a kernel that declines leaves the buffer
// as it was.

#include <cstddef>
#include <cstdint>
#include <sys/mman.h>

inline void preferHugePages(void *start, size_t bytes)
{
#ifdef MADV_HUGEPAGE
    constexpr uintptr_t kHuge = uintptr_t(2) << 20;
    const uintptr_t from = (reinterpret_cast<uintptr_t>(start) + kHuge - 1) & ~(kHuge - 1);
    const uintptr_t to = (reinterpret_cast<uintptr_t>(start) + bytes) & ~(kHuge - 1);
    if (to > from)
        (void)madvise(reinterpret_cast<void *>(from), to - from, MADV_HUGEPAGE);
#else
    (void)start;
    (void)bytes;
#endif
}

// Gives the kernel back the whole 4 KB pages inside a piece of a buffer that
// holds nothing (the unused end of a buffer filled from a guess); they read
// as zeros when touched again. Inside a 2 MB page this splits it, so only
// what is used stays.
inline void releasePages(void *start, size_t bytes)
{
    constexpr uintptr_t kPage = 4096;
    const uintptr_t from = (reinterpret_cast<uintptr_t>(start) + kPage - 1) & ~(kPage - 1);
    const uintptr_t to = (reinterpret_cast<uintptr_t>(start) + bytes) & ~(kPage - 1);
    if (to > from)
        (void)madvise(reinterpret_cast<void *>(from), to - from, MADV_DONTNEED);
}
