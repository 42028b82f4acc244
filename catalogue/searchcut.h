// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Cutting a text into the index's runs: a bit for each blank byte (and each
// line end) of the text, found sixteen bytes at a time, then the runs of
// non-blanks and of blanks between them handed to a sink in order, hashed.
// The text has SearchTokens::kSlack readable bytes after its end. A query's
// word holds no blank, so it occurs in a text exactly when it occurs in one
// of the text's runs of non-blanks.

#include "catalogue/searchtokens.h"

#include <QtGlobal>
#include <algorithm>
#include <array>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace SearchCut {

// The bytes a query's word never holds: it is split at them.
const std::array<bool, 256> &blanks();
// Whether the blanks are TAB to CR, the space and the no-break space, as
// the bytes are tested for them sixteen at a time.
bool blanksAsTested();

// A bit for each blank byte of data[0, size) in blank and, with eol, for
// each CR and LF; data has SearchTokens::kSlack readable bytes after size.
template <class Bits>
inline void classify(const char *data, qsizetype size, Bits &blank, std::vector<quint64> *eol)
{
    const size_t words = size_t((size + 63) / 64);
    blank.resize(words);
    if (eol)
        eol->resize(words);
#if defined(__SSE2__)
    if (blanksAsTested()) {
        const __m128i nine = _mm_set1_epi8(9), four = _mm_set1_epi8(4), space = _mm_set1_epi8(' ');
        const __m128i nbsp = _mm_set1_epi8(char(0xA0)), cr = _mm_set1_epi8('\r'), lf = _mm_set1_epi8('\n');
        for (size_t w = 0; w < words; ++w) {
            quint64 b = 0, e = 0;
            for (int k = 0; k < 4; ++k) {
                const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(data + w * 64 + size_t(k) * 16));
                const __m128i x = _mm_sub_epi8(v, nine); // TAB to CR: 0 to 4
                const __m128i control = _mm_cmpeq_epi8(_mm_min_epu8(x, four), x);
                const __m128i isBlank = _mm_or_si128(control,
                                                     _mm_or_si128(_mm_cmpeq_epi8(v, space), _mm_cmpeq_epi8(v, nbsp)));
                b |= quint64(unsigned(_mm_movemask_epi8(isBlank))) << (16 * k);
                if (eol)
                    e |=
                        quint64(unsigned(_mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, cr), _mm_cmpeq_epi8(v, lf)))))
                        << (16 * k);
            }
            blank[w] = b;
            if (eol)
                (*eol)[w] = e;
        }
        return;
    }
#endif
    const std::array<bool, 256> &isBlank = blanks();
    for (size_t w = 0; w < words; ++w) {
        quint64 b = 0, e = 0;
        for (int i = 0; i < 64; ++i) {
            const unsigned char c = static_cast<unsigned char>(data[w * 64 + size_t(i)]);
            b |= quint64(isBlank[c]) << i;
            e |= quint64(c == '\r' || c == '\n') << i;
        }
        blank[w] = b;
        if (eol)
            (*eol)[w] = e;
    }
}

// The first byte in [p, end) whose bit is set (or clear), or end; p < end.
template <bool Set>
inline qsizetype nextBit(const quint64 *bits, qsizetype p, qsizetype end)
{
    qsizetype w = p >> 6;
    const quint64 m = (Set ? bits[w] : ~bits[w]) >> (p & 63);
    if (m)
        return std::min(end, p + __builtin_ctzll(m));
    for (const qsizetype last = (end - 1) >> 6; ++w <= last;)
        if (const quint64 word = Set ? bits[w] : ~bits[w])
            return std::min(end, w * 64 + __builtin_ctzll(word));
    return end;
}

inline bool bitAt(const quint64 *bits, qsizetype p)
{
    return bits[p >> 6] >> (p & 63) & 1;
}

// Cuts the text base[p, end) into its runs, hashed, for the sink: the runs
// of non-blanks and of blanks between them, a single space after a run of
// non-blanks that a non-blank or the end follows kept as a bit of it. blank
// has a bit for each blank byte of base.
template <class Sink>
inline void cutText(const char *base, const quint64 *blank, qsizetype p, qsizetype end, quint32 text, Sink &sink)
{
    while (p < end) {
        if (!bitAt(blank, p)) {
            qsizetype q = nextBit<true>(blank, p, end);
            quint32 size = quint32(q - p);
            const quint32 hash = SearchTokens::hashOf(base + p, size);
            if (q < end && base[q] == ' ' && (q + 1 == end || !bitAt(blank, q + 1))) {
                size |= SearchTokens::kSpaceAfter;
                ++q;
            }
            sink.add(base + p, size, hash, text);
            p = q;
        } else {
            const qsizetype q = nextBit<false>(blank, p, end);
            sink.add(base + p, quint32(q - p), SearchTokens::hashOf(base + p, quint32(q - p)), text);
            p = q;
        }
    }
}

} // namespace SearchCut
