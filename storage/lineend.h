// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Finding the end of a line: the first CR or LF, sixteen bytes at a time.

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace LineFile {

// The first CR or LF in [p, end), or end. With andNul, a NUL byte too: the
// end of a line of a text that a NUL byte ends, found in the same pass.
template <bool andNul = false>
inline const char *findLineEnd(const char *p, const char *end)
{
#if defined(__SSE2__)
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    for (; end - p >= 16; p += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
        __m128i ends = _mm_or_si128(_mm_cmpeq_epi8(v, cr), _mm_cmpeq_epi8(v, lf));
        if constexpr (andNul)
            ends = _mm_or_si128(ends, _mm_cmpeq_epi8(v, _mm_setzero_si128()));
        if (const int hits = _mm_movemask_epi8(ends))
            return p + __builtin_ctz(unsigned(hits));
    }
#endif
    while (p < end && *p != '\r' && *p != '\n' && !(andNul && *p == '\0'))
        ++p;
    return p;
}

} // namespace LineFile
