// SPDX-License-Identifier: GPL-3.0-or-later
#include "catalogue/searchindex.h"

#include "catalogue/katalog.h"
#include "catalogue/searchrules.h"
#include "contents/treelines.h"
#include "model/cp1250.h"
#include "model/error.h"
#include "storage/linefile.h"

#include <QChar>
#include <QDir>
#include <algorithm>
#include <cstring>
#include <pthread.h>
#include <thread>
#include <type_traits>
#include <unordered_set>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// The Polish capitals in Windows-1250: Ą Ć Ę Ł Ń Ó Ś Ź Ż.
constexpr unsigned char kPolishCapitals[] = {0xA5, 0xC6, 0xCA, 0xA3, 0xD1, 0xD3, 0x8C, 0x8F, 0xAF};

// The bytes a query's word never holds: it is split at them.
const std::array<bool, 256> &blanks()
{
    static const std::array<bool, 256> table = [] {
        std::array<bool, 256> t{};
        for (int c = 0; c < 256; ++c) {
            const QString s = cp1250::toUnicode(QByteArray(1, char(c)));
            t[size_t(c)] = c != 0 && s.size() == 1 && s[0].isSpace();
        }
        return t;
    }();
    return table;
}

quint64 load64(const char *p)
{
    quint64 w;
    memcpy(&w, p, 8);
    return w;
}

quint32 load32(const char *p)
{
    quint32 w;
    memcpy(&w, p, 4);
    return w;
}

// A name's hash, eight bytes at a time, never past its end.
quint32 nameHash(const char *from, qsizetype size)
{
    quint64 h = 0x9e3779b97f4a7c15ull ^ quint64(size);
    const auto mix = [&h](quint64 w) {
        h = (h ^ w) * 0xff51afd7ed558ccdull;
        h ^= h >> 32;
    };
    if (size >= 8) {
        qsizetype i = 0;
        for (; i + 8 <= size; i += 8)
            mix(load64(from + i));
        if (i < size)
            mix(load64(from + size - 8));
    } else if (size >= 4) {
        mix(load32(from) | quint64(load32(from + size - 4)) << 32);
    } else if (size > 0) {
        mix(quint64(static_cast<unsigned char>(from[0])) | quint64(static_cast<unsigned char>(from[size / 2])) << 8 |
            quint64(static_cast<unsigned char>(from[size - 1])) << 16);
    }
    h *= 0xc4ceb9fe1a85ec53ull;
    return quint32(h >> 32);
}

// The first n of sixteen bytes (n up to 16), as masks of two eight-byte words.
struct HeadMask {
    quint64 low, high;
};
constexpr std::array<HeadMask, 17> kHeadMasks = [] {
    std::array<HeadMask, 17> t{};
    for (int n = 0; n <= 16; ++n) {
        t[size_t(n)].low = n >= 8 ? ~quint64(0) : (quint64(1) << (8 * n)) - 1;
        t[size_t(n)].high = n >= 16 ? ~quint64(0) : n <= 8 ? 0 : (quint64(1) << (8 * (n - 8))) - 1;
    }
    return t;
}();

// The letters' bits of a run's slot.
constexpr quint64 kLetterBits = (quint64(1) << SearchLetters::kCount) - 1;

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

// Whether the blanks are TAB to CR, the space and the no-break space, as
// the bytes are tested for them sixteen at a time.
bool blanksAsTested()
{
    static const bool same = [] {
        for (int c = 0; c < 256; ++c)
            if (blanks()[size_t(c)] != ((c >= 9 && c <= 13) || c == ' ' || c == 0xA0))
                return false;
        return true;
    }();
    return same;
}

// A bit for each blank byte of data[0, size) in blank and, with eol, for
// each CR and LF; data has SearchTokens::kSlack readable bytes after size.
template <class Bits>
void classify(const char *data, qsizetype size, Bits &blank, std::vector<quint64> *eol)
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

// The error walking a tree's lines gives, for a file whose walk stopped.
QString walkError(const char *data, qsizetype size, const QString &path)
{
    try {
        for (TreeLines::Walker lines(data, size); !lines.atEnd();)
            lines.next();
    } catch (const PlytomirError &e) {
        return e.located(path).message();
    }
    return {};
}

// Fetches the cache line at p. GCC left out the __builtin_prefetch() calls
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
qint64 capacityOf(const std::vector<T, A> &v)
{
    return qint64(v.capacity() * sizeof(T));
}

// The error reading a tree file gives, for a file the index found missing.
QString readError(const QString &path)
{
    try {
        QByteArray bytes;
        LineFile::readInto(path, bytes);
    } catch (const PlytomirError &e) {
        return e.located(path).message();
    }
    return {};
}

// The letters each byte is, as a one-character query finds it.
const std::array<quint64, 256> &letterBits()
{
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

void *SearchArena::take(size_t bytes)
{
    constexpr size_t kAlign = alignof(std::max_align_t);
    bytes = (bytes + kAlign - 1) & ~(kAlign - 1);
    if (m_used + bytes > m_size) {
        size_t fits = 0;
        m_blocks.push_back(hugeBuffer<char>(std::max(bytes, kHugePage), kAlign, &fits));
        m_used = 0;
        m_size = fits;
        m_total += qint64(fits);
    }
    void *at = m_blocks.back().get() + m_used;
    m_used += bytes;
    return at;
}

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
    if (query.wordCount() != 1)
        return -1;
    const FoldedFind &word = query.words().front();
    if (word.pattern().size() != 1)
        return -1;
    // The word as the runs are searched for it: a byte whose folding is the pattern.
    const unsigned char folded = static_cast<unsigned char>(word.pattern()[0]);
    for (int c = 0; c < 256; ++c)
        if (word.table()[c] == folded) {
            const quint64 bits = letterBits()[size_t(c)];
            // The letter whose bytes are exactly the word's.
            for (int letter = 0; letter < kCount; ++letter) {
                if (!(bits >> letter & 1))
                    continue;
                bool same = true;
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
    carry();
    for (int letter = 0; letter < kCount; ++letter) {
        quint32 n = 0;
        for (size_t p = 0; p < m_planes.size(); ++p)
            n |= quint32(m_planes[p] >> letter & 1) << p;
        counts[size_t(letter)] = n;
    }
}

SearchTokens::SearchTokens() : m_bytes(size_t(kSlack), 0), m_start{0} {}

inline __attribute__((always_inline)) quint32 SearchTokens::hashOf(const char *from, quint32 size)
{
    // Sixteen bytes at a time, the last ones masked to the run: most runs
    // are hashed from two loads, without a branch on their size.
    constexpr quint64 k0 = 0xa0761d6478bd642full, k1 = 0xe7037ed1a0b428dbull, k2 = 0x8ebc6af09c88c6e3ull;
    quint64 h = k2 * (size + 1);
    quint32 i = 0;
    for (; i + 16 < size; i += 16)
        h = mum(load64(from + i) ^ k0 ^ h, load64(from + i + 8) ^ k1);
    const HeadMask &m = kHeadMasks[size - i];
    h = mum((load64(from + i) & m.low) ^ k0 ^ h, (load64(from + i + 8) & m.high) ^ k1);
    return quint32(h ^ (h >> 32));
}

inline void SearchTokens::fetch(quint32 hash) const
{
    // The slots may move before the run is looked up: a fetch of where they were is harmless.
    if (!m_slots.empty())
        prefetch(m_slots.data() + (hash & m_mask));
}

inline __attribute__((always_inline)) quint32 SearchTokens::lookUp(const Cut &run, quint64 &letters) const
{
    if (m_slots.empty())
        return kNew;
    const quint32 size = run.size & kId;
    const quint64 sizeBits = quint64(std::min(size, kLongSize)) << kSizeShift;
    const HeadMask &m = kHeadMasks[std::min(size, 16u)];
    const quint64 low = load64(run.from) & m.low, high = load64(run.from + 8) & m.high;
    for (size_t at = run.hash & m_mask;; at = (at + 1) & m_mask) {
        const Slot &slot = m_slots[at];
        if (!slot.id)
            return kNew;
        if (slot.hash == run.hash && (slot.letters & ~kLetterBits) == sizeBits && slot.head[0] == low &&
            slot.head[1] == high) {
            const quint32 id = slot.id - 1;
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
    size_t at = run.hash & m_mask;
    while (m_slots[at].id)
        at = (at + 1) & m_mask;
    const quint32 size = run.size & kId;
    const quint32 id = count();
    const quint32 to = m_start.back();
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
        to[id] = into.find(Cut{begin(id), size, hashOf(begin(id), size), 0}, letters);
    }
    return to;
}

qint64 SearchTokens::bytes() const
{
    return capacityOf(m_bytes) + capacityOf(m_start) + capacityOf(m_slots);
}

qint64 SearchDisc::bytes() const
{
    // Arrays in an arena are counted with the arena.
    const auto heap = [](const auto &array) { return array.get_allocator().arena ? 0 : capacityOf(array); };
    return qint64(sizeof(SearchDisc)) + heap(runs) + heap(first) + heap(parent) +
           (error.capacity() + path.capacity()) * 2;
}

std::shared_ptr<SearchDisc> SearchIndex::readDisc(SearchTokens &tokens, const QString &path)
{
    Scratch scratch;
    return readDisc(tokens, path, scratch);
}

std::shared_ptr<SearchDisc> SearchIndex::readDisc(SearchTokens &tokens, const QString &path, Scratch &scratch)
{
    auto disc = std::make_shared<SearchDisc>();
    if (scratch.arena) {
        const SearchAllocator<quint32> in(scratch.arena);
        disc->runs = SearchArray<quint32>(in);
        disc->first = SearchArray<quint32>(in);
        disc->parent = SearchArray<qint32>(SearchAllocator<qint32>(scratch.arena));
    }
    disc->path = path;
    disc->stamp = FileStamp::of(path);
    QByteArray &bytes = scratch.bytes;
    try {
        LineFile::readInto(path, bytes);
    } catch (const PlytomirError &e) {
        disc->unreadable = true;
        disc->error = e.located(path).message();
        return disc;
    }
    // A NUL byte ends the text, as for the walk.
    qsizetype size = bytes.size();
    if (const void *nul = memchr(bytes.constData(), '\0', size_t(size)))
        size = static_cast<const char *>(nul) - bytes.constData();
    bytes.resize(size + SearchTokens::kSlack);
    memset(bytes.data() + size, 0, size_t(SearchTokens::kSlack));
    const char *data = bytes.constData();
    // One pass over the lines, their places found from a bit for each line
    // end and each blank: a node's parent is the last node a level above it.
    classify(data, size, scratch.blank, &scratch.eol);
    const quint64 *blank = scratch.blank.data(), *eol = scratch.eol.data();
    std::vector<quint32> &runs = scratch.runs;
    std::vector<quint32> &first = scratch.first;
    std::vector<qint32> &parent = scratch.parent;
    std::vector<qint32> &lastAt = scratch.lastAt; // the last node at each level
    runs.clear();
    first.clear();
    parent.clear();
    SearchLetters::Counter letters;
    {
        SearchTokens::Sink<std::vector<quint32>> sink(tokens, runs, letters);
        qsizetype level = 0;
        for (qsizetype line = 0; line < size;) {
            const qsizetype end = nextBit<true>(eol, line, size);
            qsizetype text = line;
            while (text < end && (data[text] == '\t' || data[text] == ' '))
                ++text;
            const qint32 index = qint32(parent.size());
            // The first line is a root whatever its indentation; a later one
            // lies at most one level below the node before it.
            if (index > 0) {
                if (text - line > level + 1) {
                    disc->error = walkError(data, size, path);
                    break;
                }
                level = text - line;
            }
            parent.push_back(level > 0 ? lastAt[size_t(level - 1)] : -1);
            if (lastAt.size() <= size_t(level))
                lastAt.resize(size_t(level) + 1);
            lastAt[size_t(level)] = index;
            first.push_back(quint32(sink.count()));
            cutText(data, blank, text, end, quint32(index), sink);
            line = end + (end + 1 < size && data[end] == '\r' && data[end + 1] == '\n' ? 2 : 1);
        }
    }
    first.push_back(quint32(runs.size()));
    disc->runs.assign(runs.begin(), runs.end());
    disc->first.assign(first.begin(), first.end());
    disc->parent.assign(parent.begin(), parent.end());
    letters.countsInto(disc->letters);
    return disc;
}

SearchIndex::SearchIndex(Katalog &katalog) : m_katalog(katalog), m_missing(std::make_shared<SearchDisc>())
{
    m_missing->unreadable = true;
}

void SearchIndex::written(const QString &path)
{
    ++m_generation;
    const auto at = discs.constFind(path);
    if (at != discs.constEnd()) {
        if (!(*at)->stale)
            m_stale.push_back(*at);
        (*at)->stale = true;
        return;
    }
    // Not read before: the entry naming it takes it in at the next search.
    m_reread.insert(path);
    for (Kategoria k : {Kategoria::Muzyka, Kategoria::Programy, Kategoria::Gry, Kategoria::Inne})
        if (path.startsWith(m_katalog.lista(k).katalogDrzew))
            m_tables[size_t(k)].dirty = true;
}

bool SearchIndex::noticeChangesOnDisk()
{
    const quint64 before = m_generation;
    for (const std::shared_ptr<SearchDisc> &disc : std::as_const(discs))
        if (!disc->stale && FileStamp::of(disc->path) != disc->stamp)
            written(disc->path);
    // A file come into a folder may be one an entry names and found missing.
    for (size_t i = 0; i < m_folders.size(); ++i) {
        if (m_folders[i].isEmpty())
            continue;
        const FileStamp now = FileStamp::of(m_folders[i]);
        if (now == m_folderStamps[i])
            continue;
        m_folderStamps[i] = now;
        for (const QString &name : QDir(m_folders[i]).entryList(QDir::Files | QDir::Hidden | QDir::System)) {
            const QString path = m_folders[i] + name;
            if (!discs.contains(path) && !present.contains(path) && !m_reread.contains(path))
                written(path);
        }
    }
    return m_generation != before;
}

std::shared_ptr<SearchDisc> SearchIndex::discAt(const QString &path)
{
    const auto at = discs.constFind(path);
    if (at != discs.constEnd())
        return *at;
    // Missing when the files were listed and not written since.
    if (!m_reread.contains(path) && !present.contains(path))
        return m_missing;
    std::shared_ptr<SearchDisc> disc = readDisc(tokens, path);
    discs.insert(path, disc);
    m_reread.remove(path);
    present.remove(path);
    return disc;
}

HugeBytes SearchIndex::fieldsOf(Katalog &katalog, Kategoria k)
{
    // One pass in the grid's order, on the window's thread, once for every
    // entry of the catalogue: the rows' entries lie anywhere in memory (the
    // grid is sorted), so each entry is fetched some rows ahead of its copy
    // and its texts when the entry has come, rather than waited for one by one.
    HugeBytes out;
    size_t size = 0;
    const auto room = [&](size_t more) {
        if (size + more >= out.room()) // and one for the NUL after the last
            out.reserve(std::max(size + more + 1, out.room() * 2), size);
    };
    const auto number = [&](quint32 n) {
        room(sizeof n);
        memcpy(out.data() + size, &n, sizeof n);
        size += qsizetype(sizeof n);
    };
    const auto add = [&](const char *text, qsizetype length) {
        room(qsizetype(sizeof(quint32)) + length);
        const quint32 n = quint32(length);
        memcpy(out.data() + size, &n, sizeof n);
        memcpy(out.data() + size + qsizetype(sizeof n), text, size_t(length));
        size += qsizetype(sizeof n) + length;
    };
    const auto addText = [&](const Tekst &text) { add(text.constData(), text.size()); };
    constexpr qint32 kEntryAhead = 16, kTextAhead = 8;
    const auto fetch = [](const void *p) {
        __builtin_prefetch(p);
        __builtin_prefetch(static_cast<const char *>(p) + 64);
    };
    // The grid's rows in order, each entry and its first text fetched ahead,
    // perRow bytes a row as the first guess of the room.
    const auto copyRows = [&](auto &lista, qsizetype perRow, auto &&write) {
        using E = std::remove_cvref_t<decltype(*lista.element(0))>;
        const GridModel &grid = *lista.siatka;
        const qint32 rows = std::min(lista.ilosc, grid.rows());
        out.reserve(size_t(std::max(rows, 0)) * size_t(perRow), 0);
        for (qint32 row = 0; row < rows; ++row) {
            if (row + kEntryAhead < rows)
                fetch(grid.entry(row + kEntryAhead));
            if (row + kTextAhead < rows)
                if (const auto *e = static_cast<const E *>(grid.entry(row + kTextAhead)))
                    fetch(e->texts());
            const E *e = lista.element(row);
            if (!e)
                break;
            write(*e);
        }
    };
    // A row's count of fields is written once they are: its place kept.
    size_t countAt = 0;
    quint32 count = 0;
    const auto addField = [&](HitField, qint32, const char *text, qsizetype length) {
        add(text, length);
        ++count;
    };
    const auto beginRow = [&] {
        count = 0;
        countAt = size;
        number(0);
    };
    const auto endRow = [&] { memcpy(out.data() + countAt, &count, sizeof count); };
    if (k == Kategoria::Filmy) {
        copyRows(katalog.filmy, 128, [&](const film &f) {
            beginRow();
            SearchRules::searchedFields(f, addField);
            endRow();
        });
    } else {
        copyRows(katalog.lista(k), 96, [&](const muzyka &m) {
            beginRow();
            SearchRules::searchedFields(k, m, addField);
            addText(m.plikDrzewa());
            ++count;
            endRow();
        });
    }
    // Readable bytes after the last field, for the runs' hashes.
    room(SearchTokens::kSlack);
    memset(out.data() + size, 0, size_t(SearchTokens::kSlack));
    out.setSize(size + SearchTokens::kSlack);
    return out;
}

namespace {

// The next number of a category's fields' copy (see fieldsOf), passed.
quint32 takeNumber(const char *&at)
{
    quint32 n;
    memcpy(&n, at, sizeof n);
    at += sizeof n;
    return n;
}

} // namespace

bool SearchIndex::fill(Kategoria k, const HugeBytes &fields, SearchTokens &into, const TreeAt &treeAt,
                       const std::atomic<bool> *stop)
{
    Table &t = m_tables[size_t(k)];
    t = Table{};
    t.dirty = false;
    t.fieldFirst.push_back(0);
    t.rowFirst.push_back(0);
    const char *base = fields.data();
    const qsizetype size = std::max<qsizetype>(0, qsizetype(fields.size()) - SearchTokens::kSlack);
    const char *at = base, *end = base + size;
    const auto number = [&] { return takeNumber(at); };
    HugeVector<quint64> blank;
    classify(base, size, blank, nullptr);
    // Room from a guess, filled at once; what it holds past the end is given back.
    t.runs.reserve(size_t(size / 8));
    t.fieldFirst.reserve(size_t(size / 16));
    t.rowFirst.reserve(size_t(size / 32));
    SearchLetters::Counter letters;
    {
        SearchTokens::Sink<HugeVector<quint32>> sink(into, t.runs, letters);
        quint32 field = 0;
        for (qint32 row = 0; at < end; ++row) {
            if (stop && (row & 4095) == 0 && *stop)
                return false;
            quint32 count = number();
            if (k != Kategoria::Filmy)
                --count; // the tree file's name
            for (quint32 f = 0; f < count; ++f, ++field) {
                const quint32 length = number();
                cutText(base, blank.data(), at - base, at - base + length, field, sink);
                at += length;
                t.fieldFirst.push_back(quint32(sink.count()));
            }
            t.rowFirst.push_back(quint32(t.fieldFirst.size() - 1));
            if (k != Kategoria::Filmy) {
                const quint32 length = number();
                if (treeAt)
                    t.trees.push_back(treeAt(at, length));
                at += length;
            }
        }
    }
    letters.countsInto(t.letters);
    trimHuge(t.runs);
    trimHuge(t.fieldFirst);
    trimHuge(t.rowFirst);
    t.trees.shrink_to_fit();
    return true;
}

void SearchIndex::attachTrees(Kategoria k, const HugeBytes &fields, const TreeAt &treeAt, SearchArena *arena)
{
    Table &t = m_tables[size_t(k)];
    auto &trees = t.trees;
    trees = SearchArray<std::shared_ptr<SearchDisc>>(SearchAllocator<std::shared_ptr<SearchDisc>>(arena));
    trees.reserve(t.rowFirst.empty() ? 0 : t.rowFirst.size() - 1);
    const char *at = fields.data();
    const char *end = at + std::max<qsizetype>(0, qsizetype(fields.size()) - SearchTokens::kSlack);
    const auto number = [&] { return takeNumber(at); };
    while (at < end) {
        // The entry's fields passed over, its tree file's name last.
        for (quint32 f = number(); f > 1; --f)
            at += number();
        const quint32 size = number();
        trees.push_back(treeAt(at, size));
        at += size;
    }
    trees.shrink_to_fit();
}

template <class Work, class Renumber>
bool SearchIndex::onTwoThreads(qsizetype n, const std::atomic<bool> &stop, Work &&work, Renumber &&renumber,
                               bool arenas)
{
    std::atomic<qsizetype> next{0};
    std::array<SearchArena *, 2> arena{};
    if (arenas)
        for (SearchArena *&a : arena)
            a = m_arenas.emplace_back(std::make_unique<SearchArena>()).get();
    SearchTokens own;
    std::vector<qsizetype> second; // what the second thread did
    const auto worker = [&](bool isSecond) {
        Scratch scratch;
        scratch.arena = arena[isSecond];
        scratch.tokens = isSecond ? &own : &tokens;
        for (qsizetype i = next++; i < n && !stop; i = next++) {
            work(scratch, i);
            if (isSecond)
                second.push_back(i);
        }
    };
    std::thread helper([&] {
        pthread_setname_np(pthread_self(), "plytomir-index");
        worker(true);
    });
    worker(false);
    helper.join();
    if (stop)
        return false;
    if (!second.empty()) {
        const std::vector<quint32> to = own.addTo(tokens);
        for (qsizetype i : second)
            renumber(i, to);
    }
    return true;
}

void SearchIndex::takeIn(Kategoria k)
{
    const QString folder = k == Kategoria::Filmy ? QString() : m_katalog.lista(k).katalogDrzew;
    fill(k, fieldsOf(m_katalog, k), tokens,
         [&](const char *name, qsizetype size) { return discAt(folder + cp1250::toFileName(QByteArray(name, size))); });
}

bool SearchIndex::readFolders(const std::array<QString, 4> &folders, const std::atomic<bool> &stop)
{
    // Each folder listed once: a name not in it is not opened (most entries
    // of a large catalogue have no tree file).
    QStringList paths;
    for (size_t i = 0; i < folders.size(); ++i) {
        Listing &listed = m_listed[i];
        listed = Listing{};
        listed.done = true;
        const bool again = std::find(folders.begin(), folders.begin() + qsizetype(i), folders[i]) !=
                           folders.begin() + qsizetype(i);
        m_folders[i] = folders[i];
        m_folderStamps[i] = FileStamp::of(folders[i]);
        for (const QString &name : QDir(folders[i]).entryList(QDir::Files | QDir::Hidden | QDir::System)) {
            listed.names.insert(name);
            bool plain = true;
            for (const QChar c : name)
                plain = plain && c.unicode() < 0x80;
            if (plain) {
                const QByteArray bytes = name.toLatin1();
                const quint32 bit = nameHash(bytes.constData(), bytes.size()) & 0xffff;
                listed.plainBits[bit / 64] |= quint64(1) << (bit % 64);
                listed.plain.insert(bytes);
            }
            if (!again)
                paths << folders[i] + name;
        }
    }
    // Two readers, each taking the next file.
    std::vector<std::shared_ptr<SearchDisc>> read(size_t(paths.size()));
    if (!onTwoThreads(
            paths.size(), stop,
            [&](Scratch &scratch, qsizetype i) { read[size_t(i)] = readDisc(*scratch.tokens, paths[i], scratch); },
            [&](qsizetype i, const std::vector<quint32> &to) { SearchTokens::renumber(read[size_t(i)]->runs, to); },
            true))
        return false;
    for (size_t i = 0; i < read.size(); ++i)
        discs.insert(paths[qsizetype(i)], std::move(read[i]));
    return true;
}

bool SearchIndex::build(const std::array<HugeBytes, 5> &fields, const std::array<QString, 4> &folders,
                        const std::atomic<bool> &stop)
{
    if (!m_listed[0].done && !readFolders(folders, stop))
        return false;
    // The categories' fields taken in on two threads, their trees then.
    if (!onTwoThreads(
            qsizetype(fields.size()), stop,
            [&](Scratch &scratch, qsizetype k) { fill(Kategoria(k), fields[size_t(k)], *scratch.tokens, {}, &stop); },
            [&](qsizetype k, const std::vector<quint32> &to) { SearchTokens::renumber(m_tables[size_t(k)].runs, to); }))
        return false;
    // Every category's trees in one arena, taken in 2 MB pages.
    SearchArena *arena = m_arenas.emplace_back(std::make_unique<SearchArena>()).get();
    std::unordered_set<const SearchDisc *> named;
    for (size_t i = 0; i < folders.size(); ++i) {
        Listing &listed = m_listed[i];
        const QString &folder = folders[i];
        // A plain name not in the folder is passed over by its bytes, with
        // nothing made for it.
        const auto treeAt = [&](const char *bytes, qsizetype size) {
            bool plain = true;
            for (qsizetype c = 0; c < size && plain; ++c)
                plain = static_cast<unsigned char>(bytes[c]) < 0x80 && bytes[c] != '/';
            if (plain) {
                const quint32 bit = nameHash(bytes, size) & 0xffff;
                if (!(listed.plainBits[bit / 64] >> (bit % 64) & 1) ||
                    !listed.plain.contains(QByteArray::fromRawData(bytes, size)))
                    return m_missing;
            }
            const QString name = cp1250::toFileName(QByteArray(bytes, size));
            const QString path = folder + name;
            std::shared_ptr<SearchDisc> disc = discs.value(path);
            if (!disc) {
                if (!listed.names.contains(name) && !name.contains(u'/'))
                    return m_missing;
                disc = readDisc(tokens, path);
                discs.insert(path, disc);
            }
            named.insert(disc.get());
            return disc;
        };
        attachTrees(Kategoria(i + 1), fields[i + 1], treeAt, arena);
        // Files no entry named yet: read again when one does.
        for (const QString &name : std::as_const(listed.names)) {
            const QString path = folder + name;
            const auto at = discs.constFind(path);
            if (at != discs.constEnd() && named.count(at->get()))
                continue;
            if (at != discs.constEnd())
                discs.erase(at);
            present.insert(path);
        }
        listed = Listing{};
        listed.done = true;
    }
    return true;
}

void SearchIndex::prepare()
{
    // Read again in place: every entry naming the file sees the new reading.
    for (const std::shared_ptr<SearchDisc> &disc : m_stale)
        *disc = std::move(*readDisc(tokens, disc->path));
    m_stale.clear();
    for (Kategoria k : {Kategoria::Filmy, Kategoria::Muzyka, Kategoria::Programy, Kategoria::Gry, Kategoria::Inne})
        if (m_tables[size_t(k)].dirty)
            takeIn(k);
}

bool SearchIndex::match(const SearchQuery &query, const SearchQuery *narrowed)
{
    // Whether each word matches the very runs its word in the narrowed query
    // matched: a word that holds the other matches a part of its runs, so
    // the same number of them is the same runs.
    bool same = narrowed && m_lastCount == tokens.count() && m_lastWords.size() == narrowed->words().size();
    for (size_t i = 0; same && i < m_lastWords.size(); ++i)
        same = m_lastWords[i].first.table() == narrowed->words()[i].table() &&
               m_lastWords[i].first.pattern() == narrowed->words()[i].pattern();
    std::vector<size_t> before;
    if (same)
        for (const auto &word : m_lastWords)
            before.push_back(word.second.size());
    for (quint32 id : m_marked)
        m_mask[id] = m_any[id] = 0;
    m_marked.clear();
    const quint32 count = tokens.count();
    m_mask.resize(count, 0);
    m_any.resize(count, 0);
    std::vector<std::pair<FoldedFind, std::vector<quint32>>> now;
    const std::vector<FoldedFind> &words = query.words();
    for (size_t i = 0; i < words.size(); ++i) {
        const FoldedFind &word = words[i];
        // A word holding a word of the last query matches among its runs only.
        const std::vector<quint32> *among = nullptr;
        for (const auto &[last, runs] : m_lastWords)
            if (last.table() == word.table() && word.pattern().contains(last.pattern()) &&
                (!among || runs.size() < among->size()))
                among = &runs;
        std::vector<quint32> found;
        const auto test = [&](quint32 id) {
            if (word.in(tokens.begin(id), tokens.end(id)))
                found.push_back(id);
        };
        if (among) {
            for (quint32 id : *among)
                test(id);
            for (quint32 id = m_lastCount; id < count; ++id)
                test(id);
        } else {
            for (quint32 id = 0; id < count; ++id)
                test(id);
        }
        for (quint32 id : found) {
            if (!m_mask[id])
                m_marked.push_back(id);
            m_mask[id] |= quint64(1) << i;
            m_any[id] = 1;
        }
        now.emplace_back(word, std::move(found));
    }
    m_lastWords = std::move(now);
    m_lastCount = count;
    m_matched = query.words();
    for (size_t i = 0; same && i < before.size(); ++i)
        same = m_lastWords[i].second.size() == before[i];
    return same;
}

void SearchIndex::find(const SearchQuery &query, const std::function<void(const CatalogHit &)> &onHit,
                       const CatalogSearch::ErrorHandler &onError)
{
    findEach(query, onHit, onError);
}

template <class OnHit>
void SearchIndex::findEach(const SearchQuery &query, OnHit &&onHit, const CatalogSearch::ErrorHandler &onError)
{
    if (query.isEmpty())
        return;
    prepare();
    match(query);
    Cursor cursor;
    walk(
        query, cursor,
        [&](const CatalogHit &hit) {
        onHit(hit);
        return true;
        },
        onError ? &onError : nullptr);
}

bool SearchIndex::begin(const SearchQuery &query, const SearchQuery *narrowed)
{
    prepare();
    return match(query, narrowed);
}

bool SearchIndex::matching(const SearchQuery &query) const
{
    if (m_lastCount != tokens.count() || m_matched.size() != query.words().size())
        return false;
    for (size_t i = 0; i < m_matched.size(); ++i)
        if (m_matched[i].table() != query.words()[i].table() || m_matched[i].pattern() != query.words()[i].pattern())
            return false;
    return true;
}

template <class OnHit>
void SearchIndex::walk(const SearchQuery &query, Cursor &c, OnHit &&onHit, const CatalogSearch::ErrorHandler *onError)
{
    if (c.done)
        return;
    const quint64 all = query.all();
    const bool oneWord = query.wordCount() == 1;
    bool resumed = c.node > 0; // within a tree: the words above its next node are found again
    for (; c.kategoria < 5; ++c.kategoria, c.row = 0, c.field = 0, c.node = 0) {
        const Kategoria k = Kategoria(c.kategoria);
        const Table &t = m_tables[size_t(k)];
        const qint32 rows = qint32(t.rowFirst.size()) - 1;
        for (; c.row < rows; ++c.row, c.field = 0, c.node = 0) {
            const quint32 from = t.rowFirst[size_t(c.row)], to = t.rowFirst[size_t(c.row) + 1];
            while (from + c.field < to) {
                const quint32 f = from + c.field++;
                if (SearchRules::fieldHits(maskOf(t.runs, t.fieldFirst[f], t.fieldFirst[f + 1]), all)) {
                    qint32 line;
                    const HitField field = SearchRules::fieldAt(k, f - from, to - from, line);
                    if (!onHit(CatalogHit{k, field, c.row, line}))
                        return;
                }
            }
            if (k == Kategoria::Filmy)
                continue;
            const SearchDisc &disc = *t.trees[size_t(c.row)];
            const qint32 n = disc.unreadable ? 0 : disc.nodeCount();
            const quint32 *first = disc.first.data();
            const quint32 *runs = disc.runs.data();
            if (oneWord) {
                // The words above a node are not needed (SearchRules::nodeHits).
                while (c.node < n) {
                    const qint32 i = c.node++;
                    quint64 own = 0;
                    for (quint32 r = first[i]; r < first[i + 1]; ++r)
                        own |= m_mask[runs[r] & SearchTokens::kId];
                    if (SearchRules::nodeHits(own, 0, all) && !onHit(CatalogHit{k, HitField::Node, c.row, i}))
                        return;
                }
            } else {
                m_onPath.resize(size_t(n));
                // The words above node i; the words from the root to it noted.
                const auto above = [&](qint32 i, quint64 own) {
                    const qint32 up = disc.parent[size_t(i)];
                    const quint64 words = up >= 0 ? m_onPath[size_t(up)] : 0;
                    m_onPath[size_t(i)] = own | words;
                    return words;
                };
                if (resumed)
                    for (qint32 i = 0; i < c.node; ++i)
                        above(i, maskOf(disc.runs, first[i], first[i + 1]));
                while (c.node < n) {
                    const qint32 i = c.node++;
                    const quint64 own = maskOf(disc.runs, first[i], first[i + 1]);
                    if (SearchRules::nodeHits(own, above(i, own), all) &&
                        !onHit(CatalogHit{k, HitField::Node, c.row, i}))
                        return;
                }
            }
            resumed = false;
            // A tree that could not be read, or only in part, is said once
            // its nodes have been walked.
            if (onError && (disc.unreadable || !disc.error.isEmpty())) {
                listaMuzyka &lista = m_katalog.lista(k);
                if (const muzyka *m = lista.element(c.row)) {
                    const QString error = disc.error.isEmpty() ? readError(lista.treePath(m)) : disc.error;
                    if (!error.isEmpty())
                        (*onError)(k, *m, error);
                }
            }
        }
    }
    c.done = true;
}

void SearchIndex::findFrom(const SearchQuery &query, Cursor &cursor, std::vector<CatalogHit> &hits, size_t want)
{
    if (query.isEmpty()) {
        cursor.done = true;
        return;
    }
    if (hits.size() >= want)
        return;
    walk(query, cursor, [&](const CatalogHit &hit) {
        hits.push_back(hit);
        return hits.size() < want;
    });
}

qsizetype SearchIndex::countFrom(const SearchQuery &query, Cursor c)
{
    if (query.isEmpty() || c.done)
        return 0;
    qsizetype n = 0;
    if (query.wordCount() > 1) {
        walk(query, c, [&n](const CatalogHit &) {
            ++n;
            return true;
        });
        return n;
    }
    // One word, the query with the most hits: a text is a hit when one of
    // its runs holds the word, counted without a branch on it from a table
    // of a byte a run, which stays in the nearest cache.
    // The word's bit in a text, found from that table.
    const quint8 *any = m_any.data();
    const auto anyIn = [any](const quint32 *runs, quint32 from, quint32 to) {
        quint8 hit = 0;
        for (quint32 r = from; r < to; ++r)
            hit |= any[runs[r] & SearchTokens::kId];
        return quint64(hit);
    };
    const auto fieldsIn = [&](const Table &t, quint32 from, quint32 to) {
        qsizetype hits = 0;
        for (quint32 f = from; f < to; ++f)
            hits += SearchRules::fieldHits(anyIn(t.runs.data(), t.fieldFirst[f], t.fieldFirst[f + 1]), 1);
        return hits;
    };
    // The words above a node are not needed (SearchRules::nodeHits).
    const auto nodesIn = [&](const SearchDisc &disc, qint32 from, qint32 to) {
        qsizetype hits = 0;
        for (qint32 i = from; i < to; ++i)
            hits += SearchRules::nodeHits(anyIn(disc.runs.data(), disc.first[size_t(i)], disc.first[size_t(i) + 1]),
                                          0, 1);
        return hits;
    };
    const int letter = SearchLetters::of(query);
    if (letter < 0) {
        for (; c.kategoria < 5; ++c.kategoria, c.row = 0, c.field = 0, c.node = 0) {
            const Table &t = m_tables[size_t(c.kategoria)];
            const qint32 rows = qint32(t.rowFirst.size()) - 1;
            for (; c.row < rows; ++c.row, c.field = 0, c.node = 0) {
                n += fieldsIn(t, t.rowFirst[size_t(c.row)] + c.field, t.rowFirst[size_t(c.row) + 1]);
                if (c.kategoria != int(Kategoria::Filmy))
                    n += nodesIn(*t.trees[size_t(c.row)], c.node, t.trees[size_t(c.row)]->nodeCount());
            }
        }
        return n;
    }
    // A single letter: every tree and every category's fields know how many
    // of their nodes and fields hold it. Only the fields and the tree the
    // cursor stands in are passed, on the shorter side of the cursor.
    const SearchDisc *missing = m_missing.get();
    for (bool within = true; c.kategoria < 5; ++c.kategoria, c.row = 0, c.field = 0, c.node = 0, within = false) {
        const Table &t = m_tables[size_t(c.kategoria)];
        const qint32 rows = qint32(t.rowFirst.size()) - 1;
        const quint32 fields = quint32(t.fieldFirst.size()) - 1;
        if (!within) {
            n += t.letters[size_t(letter)];
        } else if (c.row < rows) {
            const quint32 at = t.rowFirst[size_t(c.row)] + c.field;
            n += at < fields - at ? qsizetype(t.letters[size_t(letter)]) - fieldsIn(t, 0, at) : fieldsIn(t, at, fields);
        }
        if (c.kategoria == int(Kategoria::Filmy))
            continue;
        qint32 row = c.row;
        if (within && row < rows) {
            const SearchDisc &disc = *t.trees[size_t(row)];
            const qint32 nodes = disc.unreadable ? 0 : disc.nodeCount();
            if (c.node < nodes)
                n += c.node < nodes - c.node ? qsizetype(disc.letters[size_t(letter)]) - nodesIn(disc, 0, c.node)
                                             : nodesIn(disc, c.node, nodes);
            ++row;
        }
        for (; row < rows; ++row) {
            const SearchDisc *disc = t.trees[size_t(row)].get();
            if (disc != missing)
                n += disc->letters[size_t(letter)];
        }
    }
    return n;
}

void SearchIndex::keep(const SearchQuery &query, std::vector<CatalogHit> &hits)
{
    const quint64 all = query.all();
    const bool oneWord = query.wordCount() == 1;
    hits.erase(std::remove_if(
                   hits.begin(), hits.end(),
                   [&](const CatalogHit &hit) {
        if (hit.field != HitField::Node)
            return !stillHits(query, hit);
        const SearchDisc &disc = *m_tables[size_t(hit.kategoria)].trees[size_t(hit.row)];
        const quint32 *first = disc.first.data();
        const quint64 own = maskOf(disc.runs, first[hit.line], first[hit.line + 1]);
        quint64 above = 0;
        // The texts above read only as far as they are needed.
        if (own && !oneWord)
            for (qint32 up = disc.parent[size_t(hit.line)]; up >= 0 && (own | above) != all;
                 up = disc.parent[size_t(up)])
                above |= maskOf(disc.runs, first[up], first[up + 1]);
        return !SearchRules::nodeHits(own, above, all);
                   }),
               hits.end());
}

SearchDisc *SearchIndex::treeOf(const CatalogHit &hit)
{
    if (hit.kategoria == Kategoria::Filmy)
        return nullptr;
    prepare();
    const Table &t = m_tables[size_t(hit.kategoria)];
    if (hit.row < 0 || size_t(hit.row) >= t.trees.size())
        return nullptr;
    return t.trees[size_t(hit.row)].get();
}

bool SearchIndex::stillHits(const SearchQuery &query, const CatalogHit &hit)
{
    const Table &t = m_tables[size_t(hit.kategoria)];
    const quint32 from = t.rowFirst[size_t(hit.row)], count = t.rowFirst[size_t(hit.row) + 1] - from;
    const quint32 f = from + SearchRules::fieldIndex(hit.kategoria, hit.field, hit.line, count);
    return SearchRules::fieldHits(maskOf(t.runs, t.fieldFirst[f], t.fieldFirst[f + 1]), query.all());
}

bool SearchIndex::nodeTexts(const CatalogHit &hit, std::vector<QByteArray> &out)
{
    out.clear();
    const SearchDisc *disc = treeOf(hit);
    if (!disc || hit.line < 0 || hit.line >= disc->nodeCount())
        return false;
    for (qint32 at = hit.line; at >= 0; at = disc->parent[size_t(at)]) {
        const quint32 *runs = disc->runs.data();
        QByteArray text;
        tokens.append(text, runs + disc->first[size_t(at)], runs + disc->first[size_t(at) + 1]);
        out.push_back(text);
    }
    std::reverse(out.begin(), out.end());
    return true;
}

bool SearchIndex::nodePath(const CatalogHit &hit, QByteArray &out)
{
    const SearchDisc *disc = treeOf(hit);
    if (!disc || hit.line < 0 || hit.line >= disc->nodeCount())
        return false;
    std::vector<qint32> chain;
    for (qint32 at = hit.line; at >= 0; at = disc->parent[size_t(at)])
        chain.push_back(at);
    for (auto at = chain.rbegin(); at != chain.rend(); ++at) {
        if (at != chain.rbegin())
            out += '/';
        const quint32 *runs = disc->runs.data();
        tokens.append(out, runs + disc->first[size_t(*at)], runs + disc->first[size_t(*at) + 1]);
    }
    return true;
}

qint64 SearchIndex::bytes() const
{
    qint64 n = tokens.bytes() + capacityOf(m_mask) + capacityOf(m_any) + capacityOf(m_marked);
    for (const std::unique_ptr<SearchArena> &arena : m_arenas)
        n += arena->bytes();
    for (const std::shared_ptr<SearchDisc> &disc : discs)
        n += disc->bytes() + qint64(sizeof(void *)) * 4; // and its place in the hash
    for (const Table &t : m_tables)
        n += qint64(heldBytes(t.runs) + heldBytes(t.fieldFirst) + heldBytes(t.rowFirst)) +
             (t.trees.get_allocator().arena ? 0 : capacityOf(t.trees));
    return n;
}
