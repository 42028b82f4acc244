// SPDX-License-Identifier: GPL-3.0-or-later
#include "catalogue/searchtokens.h"

#include "model/cp1250.h"

#include <algorithm>
#include <cstring>

using namespace SearchBytes;

namespace {

// The Polish capitals in Windows-1250: Ą Ć Ę Ł Ń Ó Ś Ź Ż.
constexpr unsigned char kPolishCapitals[] = {0xA5, 0xC6, 0xCA, 0xA3, 0xD1, 0xD3, 0x8C, 0x8F, 0xAF};

// The letters' bits of a run's slot.
constexpr quint64 kLetterBits = (quint64(1) << SearchLetters::kCount) - 1;

// The letters each byte is, as a one-character query finds it.
const std::array<quint64, 256> &letterBits()
{
    // Built once, at the first call, and only read afterwards. A byte can carry two bits: one
    // whose upper case is 0xA3, the fourth in the list, gets bit 36 + 3 = 39 besides the bit its
    // base form gives.
    static const std::array<quint64, 256> table = [] {
        std::array<quint64, 256> t{};
        const unsigned char *base = SearchQuery::baseTable();
        const unsigned char *upper = cp1250::upperTable();
        for (int c = 0; c < 256; ++c) {
            const char b = char(base[c]);
            if (b >= 'A' && b <= 'Z')
                t[size_t(c)] |= quint64(1) << (b - 'A');
            else if (b >= '0' && b <= '9')
                t[size_t(c)] |= quint64(1) << (26 + b - '0');
            if (const void *at = memchr(kPolishCapitals, upper[c], sizeof kPolishCapitals))
                t[size_t(c)] |= quint64(1) << (36 + (static_cast<const unsigned char *>(at) - kPolishCapitals));
        }
        return t;
    }();
    return table;
}

} // namespace

quint64 SearchLetters::of(const char *from, const char *end)
{
    const std::array<quint64, 256> &bits = letterBits();
    quint64 m = 0;
    for (const char *p = from; p < end; ++p)
        m |= bits[static_cast<unsigned char>(*p)];
    return m;
}

int SearchLetters::of(const SearchQuery &query)
{
    // Hits of several words, or of a longer word, depend on more than which letters a text holds,
    // so the counts cannot answer them.
    if (query.wordCount() != 1)
        return -1;
    const FoldedFind &word = query.words().front();
    if (word.pattern().size() != 1)
        return -1;
    // The word as the runs are searched for it: a byte whose folding is the pattern.
    const unsigned char folded = static_cast<unsigned char>(word.pattern()[0]);
    // The first byte that folds to the pattern is enough: the letter sought must be held by every
    // such byte, so it is among this one's bits.
    for (int c = 0; c < 256; ++c)
        if (word.table()[c] == folded) {
            const quint64 bits = letterBits()[size_t(c)];
            // The letter whose bytes are exactly the word's.
            for (int letter = 0; letter < kCount; ++letter) {
                if (!(bits >> letter & 1))
                    continue;
                bool same = true;
                // Compared over all 256 bytes, since a letter found in more or fewer bytes than
                // the word matches would give a wrong count.
                for (int d = 0; d < 256 && same; ++d)
                    same = (word.table()[d] == folded) == bool(letterBits()[size_t(d)] >> letter & 1);
                if (same)
                    return letter;
            }
            return -1;
        }
    return -1;
}

void SearchLetters::Counter::carry()
{
    // Low plane p weighs 2^p, so its bits are added from plane p up, rippling until no letter
    // carries. A letter at 3 (planes 0 and 1 set) given one more clears both and sets plane 2. It
    // must run by the 255th mask: a 256th would carry out of the eight low planes and be lost.
    for (size_t low = 0; low < m_low.size(); ++low) {
        quint64 mask = m_low[low];
        for (size_t p = low; mask; ++p) {
            const quint64 carry = m_planes[p] & mask;
            m_planes[p] ^= mask;
            mask = carry;
        }
        m_low[low] = 0;
    }
    m_pending = 0;
}

void SearchLetters::Counter::countsInto(std::array<quint32, kCount> &counts)
{
    // Up to 254 masks may still lie in the low planes. They are moved, not copied, so more masks
    // can be added afterwards and the counts asked for again.
    carry();
    for (int letter = 0; letter < kCount; ++letter) {
        quint32 n = 0;
        for (size_t p = 0; p < m_planes.size(); ++p)
            n |= quint32(m_planes[p] >> letter & 1) << p;
        counts[size_t(letter)] = n;
    }
}

SearchTokens::SearchTokens() : m_bytes(size_t(kSlack), 0), m_start{0} {}

inline __attribute__((always_inline)) quint32 SearchTokens::lookUp(const Cut &run, quint64 &letters) const
{
    // With no slots there is nothing to probe, not even slot 0.
    if (m_slots.empty())
        return kNew;
    // The space bit is left out, so a run is stored once whether or not a space follows it.
    const quint32 size = run.size & kId;
    const quint64 sizeBits = quint64(std::min(size, kLongSize)) << kSizeShift;
    const HeadMask &m = kHeadMasks[std::min(size, 16u)];
    const quint64 low = load64(run.from) & m.low, high = load64(run.from + 8) & m.high;
    // The probing ends because find() grows the table before it fills, so a free slot always
    // remains.
    for (size_t at = run.hash & m_mask;; at = (at + 1) & m_mask) {
        const Slot &slot = m_slots[at];
        if (!slot.id)
            return kNew;
        if (slot.hash == run.hash && (slot.letters & ~kLetterBits) == sizeBits && slot.head[0] == low &&
            slot.head[1] == high) {
            const quint32 id = slot.id - 1;
            // Up to sixteen bytes, the head and size have settled it. Runs of 70000 and 80000
            // bytes both carry 0xffff in their slots, so their true sizes are compared before the
            // remaining bytes.
            if (size <= 16 || ((size < kLongSize || m_start[id + 1] - m_start[id] == size) &&
                               sameRun(begin(id) + 16, run.from + 16, size - 16))) {
                letters = slot.letters & kLetterBits;
                return id;
            }
        }
    }
}

quint32 SearchTokens::find(const Cut &run, quint64 &letters)
{
    const quint32 found = lookUp(run, letters);
    if (found != kNew)
        return found;
    // A quarter full at most while the table is small, so that most runs
    // are found at their first slot; half full once it is large.
    if (size_t(count()) + 1 > (m_slots.size() <= kSparseSlots ? m_slots.size() / 4 : m_slots.size() / 2))
        grow();
    // Searched for only now, as grow() moves the slots.
    size_t at = run.hash & m_mask;
    while (m_slots[at].id)
        at = (at + 1) & m_mask;
    const quint32 size = run.size & kId;
    const quint32 id = count();
    const quint32 to = m_start.back();
    // The bytes may move here: pointers got from begin() or end() earlier no longer hold, and a
    // new run must not lie in this table's own bytes.
    m_bytes.resize(size_t(to) + size + size_t(kSlack));
    memcpy(m_bytes.data() + to, run.from, size);
    m_start.push_back(to + size);
    letters = SearchLetters::of(run.from, run.from + size);
    const HeadMask &m = kHeadMasks[std::min(size, 16u)];
    m_slots[at] = Slot{run.hash,
                       id + 1,
                       letters | quint64(std::min(size, kLongSize)) << kSizeShift,
                       {load64(run.from) & m.low, load64(run.from + 8) & m.high}};
    return id;
}

// Sizes go from 1024 up by doubling, so they stay powers of two and the mask works. With 1024
// slots, the 257th run brings 2048. The runs are distinct, so they are placed by their stored
// hashes without being compared.
void SearchTokens::grow()
{
    HugeVector<Slot> grown(std::max<size_t>(1024, m_slots.size() * 2), Slot{});
    const size_t mask = grown.size() - 1;
    for (const Slot &slot : m_slots) {
        if (!slot.id)
            continue;
        size_t at = slot.hash & mask;
        while (grown[at].id)
            at = (at + 1) & mask;
        grown[at] = slot;
    }
    m_slots = std::move(grown);
    m_mask = mask;
}

// Looks up n cuts of one half and appends their numbers in the order they were cut. A text may
// span several chunks, so its letters gather in m_mask across calls and are counted when another
// text's run comes. A text's runs must therefore come in a row, or it would be counted twice.
template <class Numbers>
void SearchTokens::Sink<Numbers>::flush(int half, int n)
{
    if (n == 0)
        return;
    const size_t at = m_out.size();
    m_out.resize(at + size_t(n));
    quint32 *out = m_out.data() + at;
    for (int i = 0; i < n; ++i) {
        const Cut &run = m_cuts[half][i];
        quint64 letters;
        // Known runs end here; only a new one pays for the second probing in find().
        quint32 id = m_tokens.lookUp(run, letters);
        if (id == kNew)
            id = m_tokens.find(run, letters);
        out[i] = id | (run.size & kSpaceAfter);
        if (run.text != m_text) {
            if (m_text != kNone)
                m_letters.add(m_mask);
            m_text = run.text;
            m_mask = 0;
        }
        m_mask |= letters;
    }
}

template <class Numbers>
void SearchTokens::Sink<Numbers>::finish()
{
    // The older half goes first, to keep the numbers in text order. A second call, as from the
    // destructor, finds nothing left to do.
    flush(m_half ^ 1, m_pending);
    flush(m_half, m_n);
    m_pending = m_n = 0;
    if (m_text != kNone)
        m_letters.add(m_mask);
    m_text = kNone;
    m_mask = 0;
}

void SearchTokens::append(QByteArray &to, const quint32 *from, const quint32 *end) const
{
    for (const quint32 *r = from; r < end; ++r) {
        const quint32 id = *r & kId;
        to.append(begin(id), this->end(id) - begin(id));
        if (*r & kSpaceAfter)
            to += ' ';
    }
}

std::vector<quint32> SearchTokens::addTo(SearchTokens &into) const
{
    std::vector<quint32> to(count());
    quint64 letters;
    for (quint32 id = 0; id < count(); ++id) {
        const quint32 size = quint32(end(id) - begin(id));
        // The hash is worked out again, as the slots are not reachable by number; the slack after
        // the bytes lets it read past the last run.
        to[id] = into.find(Cut{begin(id), size, hashOf(begin(id), size), 0}, letters);
    }
    return to;
}

qint64 SearchTokens::bytes() const
{
    return capacityOf(m_bytes) + capacityOf(m_start) + capacityOf(m_slots);
}

// The two kinds of numbers' arrays the runs are cut into: a tree's and a category's fields'.
template class SearchTokens::Sink<std::vector<quint32>>;
// A Sink over another kind of array needs its own line here, since flush() and finish() are
// defined only in this file.
template class SearchTokens::Sink<HugeVector<quint32>>;
