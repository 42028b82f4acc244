// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The index's byte-level helpers, shared by the runs' table and the cutting
// of texts into runs: unaligned loads, masks of a run's first sixteen bytes,
// the runs' hash and comparison and a cache line's fetch. A run's hash and
// comparison read up to SearchTokens::kSlack bytes past its end: whoever
// passes a text to them promises those bytes are readable.

#include <QtGlobal>
#include <array>
#include <cstring>
#include <vector>

namespace SearchBytes {

inline quint64 load64(const char *p)
{
    quint64 w;
    memcpy(&w, p, 8);
    return w;
}

inline quint32 load32(const char *p)
{
    quint32 w;
    memcpy(&w, p, 4);
    return w;
}

// The first n of sixteen bytes (n up to 16), as masks of two eight-byte words.
struct HeadMask {
    quint64 low, high;
};
inline constexpr std::array<HeadMask, 17> kHeadMasks = [] {
    std::array<HeadMask, 17> t{};
    for (int n = 0; n <= 16; ++n) {
        t[size_t(n)].low = n >= 8 ? ~quint64(0) : (quint64(1) << (8 * n)) - 1;
        t[size_t(n)].high = n >= 16 ? ~quint64(0) : n <= 8 ? 0 : (quint64(1) << (8 * (n - 8))) - 1;
    }
    return t;
}();

// The two halves of a 128-bit product, folded.
inline quint64 mum(quint64 a, quint64 b)
{
    __extension__ using Wide = unsigned __int128;
    const Wide m = Wide(a) * b;
    return quint64(m) ^ quint64(m >> 64);
}

// Whether two runs of size bytes are the same: sixteen bytes at a time, the
// bytes past the runs' end masked off (both have SearchTokens::kSlack
// readable bytes after them), without a branch on the size for a run of up
// to sixteen bytes, the commonest.
inline __attribute__((always_inline)) bool sameRun(const char *a, const char *b, quint32 size)
{
    quint32 i = 0;
    for (; i + 16 < size; i += 16)
        if (load64(a + i) != load64(b + i) || load64(a + i + 8) != load64(b + i + 8))
            return false;
    const HeadMask &m = kHeadMasks[size - i];
    return (((load64(a + i) ^ load64(b + i)) & m.low) | ((load64(a + i + 8) ^ load64(b + i + 8)) & m.high)) == 0;
}

// of the runs' lookups: the instruction is given as it is where it can be.
inline void prefetch(const void *p)
{
#if defined(__x86_64__) || defined(__i386__)
    asm volatile("prefetcht0 %0" : : "m"(*static_cast<const char *>(p)));
#else
    __builtin_prefetch(p);
#endif
}

template <class T, class A>
inline qint64 capacityOf(const std::vector<T, A> &v)
{
    return qint64(v.capacity() * sizeof(T));
}

} // namespace SearchBytes
