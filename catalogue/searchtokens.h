// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The index's runs' table: every distinct run of bytes the catalogue's
// texts are cut into, stored once with a number (SearchTokens), and the
// letters each run holds (SearchLetters). A run is looked up by its hash
// and its first sixteen bytes; runs are only ever added, so a run's number
// stays valid as long as its table. One thread at a time uses a table.

#include "catalogue/catalogsearch.h"
#include "catalogue/searchbytes.h"
#include "model/hugepages.h"

#include <QByteArray>
#include <array>
#include <vector>

// A one-character query's letter, a..z and 0..9 (a word without a Polish
// letter, which finds the Polish letters' base forms too) or one of the nine
// Polish letters (found exactly): one bit each. Every distinct run knows the
// letters it holds, every tree and every category's fields how many of their
// nodes and fields hold each, so that the count of a one-letter query, the
// commonest first key press, is a sum rather than a pass over every node.
namespace SearchLetters {
constexpr int kCount = 45;
// The letters a run of bytes holds, one bit each.
quint64 of(const char *from, const char *end);
// The query's letter, or -1 when it is not a single such letter.
int of(const SearchQuery &query);

// How many of the masks added hold each letter: the masks are summed bit by
// bit, as binary numbers held across planes (plane p is bit p of every
// letter's count): eight planes taken without a branch, up to 255 masks,
// then carried into planes wide enough for any count.
class Counter {
public:
    void add(quint64 mask)
    {
        for (size_t p = 0; p < m_low.size(); ++p) {
            const quint64 carry = m_low[p] & mask;
            m_low[p] ^= mask;
            mask = carry;
        }
        if (++m_pending == 255)
            carry();
    }
    void countsInto(std::array<quint32, kCount> &counts);

private:
    void carry();
    std::array<quint64, 8> m_low{};
    int m_pending = 0;
    std::array<quint64, 32> m_planes{}; // a count never reaches 2^32
};
} // namespace SearchLetters

// The distinct runs of bytes, each with a number.
class SearchTokens {
public:
    static constexpr quint32 kSpaceAfter = 0x80000000u; // a single space follows the run
    static constexpr quint32 kId = 0x7fffffffu;
    // The bytes a run's hash and comparison may read past its end: every
    // text the runs are cut from has this many readable bytes after it.
    static constexpr qsizetype kSlack = 64;

    // A run cut from a text, hashed, not yet looked up.
    struct Cut {
        const char *from;
        quint32 size; // kSpaceAfter set when a single space follows
        quint32 hash;
        quint32 text; // which text of the pass it belongs to, for the letters
    };
    // The runs of a pass over many texts looked up some at a time: a run's
    // slot is fetched when it is cut, and found in the cache when the runs
    // are looked up a chunk later, rather than waited for one by one. The
    // numbers are appended to out, the letters each text holds added to
    // letters.
    template <class Numbers>
    class Sink {
    public:
        Sink(SearchTokens &tokens, Numbers &out, SearchLetters::Counter &letters)
            : m_tokens(tokens), m_out(out), m_letters(letters)
        {
        }
        ~Sink() { finish(); }
        void add(const char *from, quint32 size, quint32 hash, quint32 text)
        {
            m_tokens.fetch(hash);
            m_cuts[m_half][m_n++] = Cut{from, size, hash, text};
            if (m_n == kChunk) {
                // The chunk before is looked up: its slots had a chunk's time to come.
                flush(m_half ^ 1, m_pending);
                m_pending = m_n;
                m_half ^= 1;
                m_n = 0;
            }
        }
        // The runs cut so far, looked up or not.
        size_t count() const { return m_out.size() + size_t(m_pending + m_n); }
        void finish();

    private:
        static constexpr int kChunk = 128;
        static constexpr quint32 kNone = 0xffffffffu;
        void flush(int half, int n);
        SearchTokens &m_tokens;
        Numbers &m_out;
        SearchLetters::Counter &m_letters;
        Cut m_cuts[2][kChunk];
        int m_half = 0;         // the chunk being cut
        int m_n = 0;            // its runs
        int m_pending = 0;      // the runs of the other, cut before it and not looked up yet
        quint32 m_text = kNone; // the text whose runs are being looked up
        quint64 m_mask = 0;     // the letters of the runs of m_text looked up so far
    };

    SearchTokens();
    // The hash of the run of size bytes at from (kSlack bytes readable after it).
    static inline quint32 hashOf(const char *from, quint32 size);
    // Appends the text the numbers make.
    void append(QByteArray &to, const quint32 *from, const quint32 *end) const;
    // Takes this table's runs into another: each run's number there, by its number here.
    std::vector<quint32> addTo(SearchTokens &into) const;
    // Renumbers runs taken from this table into another by addTo's answer,
    // keeping the bit of a single space after a run.
    template <class Runs>
    static void renumber(Runs &runs, const std::vector<quint32> &to)
    {
        for (quint32 &r : runs)
            r = to[r & kId] | (r & kSpaceAfter);
    }

    quint32 count() const { return quint32(m_start.size() - 1); }
    const char *begin(quint32 id) const { return m_bytes.data() + m_start[id]; }
    const char *end(quint32 id) const { return m_bytes.data() + m_start[id + 1]; }
    qint64 bytes() const;

private:
    // A slot of the open addressing, what a lookup compares: the run's
    // hash, its number, the letters it holds (SearchLetters) with its size
    // above them, and its first sixteen bytes, zeros past its end, so that a
    // run of up to sixteen bytes, the commonest, is found from its slot
    // alone, which was fetched when the run was cut.
    struct alignas(32) Slot {
        quint32 hash;
        quint32 id; // the run's number + 1, 0 when free
        quint64 letters;
        quint64 head[2];
    };
    static constexpr int kSizeShift = 48;
    static constexpr quint32 kLongSize = 0xffff; // this size or more: the size is m_start's
    static constexpr size_t kSparseSlots = size_t(1) << 17;
    inline void fetch(quint32 hash) const;
    // The run's number and letters, or kNew when it is not there yet.
    static constexpr quint32 kNew = 0xffffffffu;
    quint32 lookUp(const Cut &run, quint64 &letters) const;
    // The run's number and letters, the run added when new.
    quint32 find(const Cut &run, quint64 &letters);
    void grow();

    // In 2 MB pages once large: the slots and bytes are read anywhere, and
    // a lookup that missed the address cache too would wait twice.
    HugeVector<char> m_bytes;     // every run's bytes, then kSlack zero bytes
    std::vector<quint32> m_start; // where run i's bytes begin; one more, past the last
    HugeVector<Slot> m_slots;
    size_t m_mask = 0;
};

// Made in searchtokens.cpp for the two kinds of arrays runs are cut into.
extern template class SearchTokens::Sink<std::vector<quint32>>;
extern template class SearchTokens::Sink<HugeVector<quint32>>;

inline __attribute__((always_inline)) quint32 SearchTokens::hashOf(const char *from, quint32 size)
{
    // Sixteen bytes at a time, the last ones masked to the run: most runs
    // are hashed from two loads, without a branch on their size.
    constexpr quint64 k0 = 0xa0761d6478bd642full, k1 = 0xe7037ed1a0b428dbull, k2 = 0x8ebc6af09c88c6e3ull;
    quint64 h = k2 * (size + 1);
    quint32 i = 0;
    for (; i + 16 < size; i += 16)
        h = SearchBytes::mum(SearchBytes::load64(from + i) ^ k0 ^ h, SearchBytes::load64(from + i + 8) ^ k1);
    const SearchBytes::HeadMask &m = SearchBytes::kHeadMasks[size - i];
    h = SearchBytes::mum((SearchBytes::load64(from + i) & m.low) ^ k0 ^ h,
                         (SearchBytes::load64(from + i + 8) & m.high) ^ k1);
    return quint32(h ^ (h >> 32));
}

inline void SearchTokens::fetch(quint32 hash) const
{
    // The slots may move before the run is looked up: a fetch of where they were is harmless.
    if (!m_slots.empty())
        SearchBytes::prefetch(m_slots.data() + (hash & m_mask));
}
