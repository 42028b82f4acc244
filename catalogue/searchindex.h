// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The catalogue search's index: every searchable text of the catalogue held
// as runs of words, each distinct run stored once, so that a key press
// matches the query's words against the distinct runs only and then tells
// the hits from small arrays of numbers.
//
// A query's word holds no blank, so it occurs in a text exactly when it
// occurs inside one of the text's runs of non-blanks: a text is kept as the
// numbers of its runs (the blanks between them are runs too, a single space
// after a run is one bit of the run's number), the runs' bytes once in a
// dictionary. A tree file is kept as its nodes in line order: each node's
// runs and its parent. The films' and the entries' fields are kept per
// category in the grid's order, with each entry's tree beside it.
//
// What the index holds follows the program's changes: a tree file the
// program writes is read again at its next use, a category whose grid
// changed (an entry added, deleted, modified, lent, returned, imported) is
// taken in again at the next search. Another program's changes are found at
// the next search: a tree file whose stamp (a stat) is not the one it was
// read with is read again, and a tree folder whose stamp has changed is
// listed again for files come meanwhile.

#include "catalogue/catalogsearch.h"
#include "model/hugepages.h"

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QString>
#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

class Katalog;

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

// Memory for the trees a build reads: blocks taken in 2 MB pages, handed out
// in order and given back all at once with the index, so that reading a tree
// costs no page fault for every 4 KB of its arrays.
class SearchArena {
public:
    void *take(size_t bytes); // aligned for any of the arrays' numbers
    qint64 bytes() const { return m_total; }

private:
    std::vector<HugeBuffer<char>> m_blocks;
    size_t m_used = 0;
    size_t m_size = 0;
    qint64 m_total = 0;
};

// A tree's arrays' memory: from an arena, or, without one, the heap's.
template <class T>
struct SearchAllocator {
    using value_type = T;
    using propagate_on_container_copy_assignment = std::true_type;
    using propagate_on_container_move_assignment = std::true_type;
    using propagate_on_container_swap = std::true_type;
    SearchArena *arena = nullptr;
    SearchAllocator() = default;
    explicit SearchAllocator(SearchArena *in) : arena(in) {}
    template <class U>
    SearchAllocator(const SearchAllocator<U> &other) : arena(other.arena)
    {
    }
    T *allocate(size_t n)
    {
        return arena ? static_cast<T *>(arena->take(n * sizeof(T))) : std::allocator<T>().allocate(n);
    }
    void deallocate(T *p, size_t n)
    {
        if (!arena)
            std::allocator<T>().deallocate(p, n);
    }
    friend bool operator==(const SearchAllocator &a, const SearchAllocator &b) { return a.arena == b.arena; }
};
template <class T>
using SearchArray = std::vector<T, SearchAllocator<T>>;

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
    static quint32 hashOf(const char *from, quint32 size);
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
    void fetch(quint32 hash) const;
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

// One tree file: its nodes in line order (pre-order).
struct SearchDisc {
    SearchArray<quint32> runs;                            // every node's runs, one after the other
    SearchArray<quint32> first;                           // node i's runs: runs[first[i], first[i + 1])
    SearchArray<qint32> parent;                           // -1 for a node at the top level
    std::array<quint32, SearchLetters::kCount> letters{}; // the nodes whose own text holds each letter
    bool unreadable = false;                              // no node: the file could not be read
    bool stale = false;                                   // written since it was read: read again at its next use
    QString error;                                        // why it could not be read, or the line that stopped the walk
    QString path;
    FileStamp stamp; // the file's, taken before it was read
    int nodeCount() const { return int(parent.size()); }
    qint64 bytes() const;
};

class SearchIndex {
public:
    // What reading tree files one after another reuses.
    struct Scratch {
        QByteArray bytes;
        std::vector<quint64> blank, eol; // a bit for each byte
        std::vector<quint32> runs;
        std::vector<quint32> first;
        std::vector<qint32> parent;
        std::vector<qint32> lastAt;
        SearchArena *arena = nullptr;   // where the trees' arrays go
        SearchTokens *tokens = nullptr; // where a worker of two numbers its runs
    };
    // Reads a tree file into a disc (any thread, with tokens no other thread
    // uses meanwhile), its arrays in the scratch's arena if it has one.
    static std::shared_ptr<SearchDisc> readDisc(SearchTokens &tokens, const QString &path);
    static std::shared_ptr<SearchDisc> readDisc(SearchTokens &tokens, const QString &path, Scratch &scratch);

private:
    // The trees' memory, given back after them.
    std::vector<std::unique_ptr<SearchArena>> m_arenas;

public:
    // What the index thread gives: the tokens, the trees read, and the
    // names present in the folders when it listed them.
    SearchTokens tokens;
    QHash<QString, std::shared_ptr<SearchDisc>> discs;
    QSet<QString> present;

    explicit SearchIndex(Katalog &katalog);

    // The fields of a category, copied on the catalogue's thread: per row
    // the number of its fields, then each field's length and bytes, in the
    // order of its hits (an entry's tree file's name last); then
    // SearchTokens::kSlack zero bytes. In memory of its own, in 2 MB pages.
    static HugeBytes fieldsOf(Katalog &katalog, Kategoria k);
    // Lists the tree folders and reads every file they hold, on two threads,
    // so that the trees are read while the fields are being copied: on any thread,
    // nothing of the catalogue is touched. False when stopped.
    bool readFolders(const std::array<QString, 4> &folders, const std::atomic<bool> &stop);
    // Builds the index from the copies of every category's fields (films
    // first) and the trees of the folders (read first if readFolders() was
    // not): on any thread, nothing of the catalogue is touched. A tree no
    // entry names is let go, read when one does. False when stopped.
    bool build(const std::array<HugeBytes, 5> &fields, const std::array<QString, 4> &folders,
               const std::atomic<bool> &stop);

    // A tree file written: read again at its next use.
    void written(const QString &path);
    // The tree files read whose stamps have changed since, and those come
    // into a tree folder since it was listed, taken as written (another
    // program's write): true when there were any.
    bool noticeChangesOnDisk();
    // The category's entries changed: its fields are taken in again.
    void changed(Kategoria k)
    {
        m_tables[size_t(k)].dirty = true;
        ++m_generation;
    }
    // Counts every change: hits found at one count are narrowed at the same.
    quint64 generation() const { return m_generation; }
    // Takes in the categories that changed.
    void prepare();

    // The hits in order; no node path is given.
    void find(const SearchQuery &query, const std::function<void(const CatalogHit &)> &onHit,
              const CatalogSearch::ErrorHandler &onError);

    using Cursor = SearchCursor;
    // Takes in what changed and matches the query's words against the
    // runs: the hits are then found from a cursor, in as many steps as
    // wanted, and counted. With a query it narrows, answers whether every
    // word matches the same runs as at the last match (the hits are the
    // same then).
    bool begin(const SearchQuery &query, const SearchQuery *narrowed = nullptr);
    // Whether the runs are still matched against that query (no other
    // query was matched since, no run was added).
    bool matching(const SearchQuery &query) const;
    // Appends the hits from the cursor on until hits holds want of them or
    // the catalogue ends; the cursor moves past them.
    void findFrom(const SearchQuery &query, Cursor &cursor, std::vector<CatalogHit> &hits, size_t want);
    // The hits from the cursor to the end, counted, none kept.
    qsizetype countFrom(const SearchQuery &query, Cursor cursor);
    // Keeps of the hits those that are hits of the query just begun.
    void keep(const SearchQuery &query, std::vector<CatalogHit> &hits);
    // The node's path, its texts joined by "/"; false when there is no such node.
    bool nodePath(const CatalogHit &hit, QByteArray &out);
    // The same, each text apart, from the root down.
    bool nodeTexts(const CatalogHit &hit, std::vector<QByteArray> &out);
    qint64 bytes() const;

private:
    struct Table {
        bool dirty = true;
        // Filled at once from a guess of their size, in 2 MB pages.
        HugeVector<quint32> runs;                             // the fields' runs
        HugeVector<quint32> fieldFirst;                       // field f's runs: runs[fieldFirst[f], fieldFirst[f + 1])
        HugeVector<quint32> rowFirst;                         // row r's fields: [rowFirst[r], rowFirst[r + 1])
        SearchArray<std::shared_ptr<SearchDisc>> trees;       // the entries' trees by row
        std::array<quint32, SearchLetters::kCount> letters{}; // the fields holding each letter
    };
    // An entry's tree by its file's name as the data file gives it.
    using TreeAt = std::function<std::shared_ptr<SearchDisc>(const char *name, qsizetype size)>;
    // The category's fields' runs, numbered in into, the places of its
    // fields and rows and the letters they hold; with treeAt its entries'
    // trees too, else attachTrees() gives them.
    bool fill(Kategoria k, const HugeBytes &fields, SearchTokens &into, const TreeAt &treeAt,
              const std::atomic<bool> *stop = nullptr);
    void attachTrees(Kategoria k, const HugeBytes &fields, const TreeAt &treeAt, SearchArena *arena);
    // Does work(scratch, i) for every i below n on two threads, each taking
    // the next i and numbering its runs in the scratch's tokens: the first
    // thread in this index's, the second in its own, so that neither waits
    // for the other; renumber(i, to) then moves what the second did into
    // this index's numbers. False when stopped.
    template <class Work, class Renumber>
    bool onTwoThreads(qsizetype n, const std::atomic<bool> &stop, Work &&work, Renumber &&renumber,
                      bool arenas = false);
    void takeIn(Kategoria k);
    // Every hit from the cursor on, in order, while onHit answers true; with
    // onError, the trees that could not be read are said as they are passed.
    template <class OnHit>
    void walk(const SearchQuery &query, Cursor &cursor, OnHit &&onHit,
              const CatalogSearch::ErrorHandler *onError = nullptr);
    template <class OnHit>
    void findEach(const SearchQuery &query, OnHit &&onHit, const CatalogSearch::ErrorHandler &onError);
    std::shared_ptr<SearchDisc> discAt(const QString &path);
    SearchDisc *treeOf(const CatalogHit &hit);
    bool stillHits(const SearchQuery &query, const CatalogHit &hit);
    // The query's words in each run. True when the query narrows the one
    // given and every word matches the same runs as the word it holds did
    // at the last match.
    bool match(const SearchQuery &query, const SearchQuery *narrowed = nullptr);
    template <class Runs>
    quint64 maskOf(const Runs &runs, quint32 from, quint32 to) const
    {
        quint64 m = 0;
        for (quint32 i = from; i < to; ++i)
            m |= m_mask[runs[i] & SearchTokens::kId];
        return m;
    }

    Katalog &m_katalog;
    std::array<Table, 5> m_tables;
    // The names in each tree folder when it was listed; the plain ones (ASCII,
    // no folder in them), the commonest, by their bytes too.
    struct Listing {
        bool done = false;
        QSet<QString> names;
        QSet<QByteArray> plain;
        std::array<quint64, 1024> plainBits{}; // a bit for each plain name's hash: most names are not there
    };
    std::array<Listing, 4> m_listed;
    // The tree folders as listed, with their stamps then: a file come into
    // one changes its stamp.
    std::array<QString, 4> m_folders;
    std::array<FileStamp, 4> m_folderStamps;
    QSet<QString> m_reread; // written since: read at the next use
    std::vector<std::shared_ptr<SearchDisc>> m_stale;
    std::shared_ptr<SearchDisc> m_missing;
    std::vector<quint64> m_mask; // the query's words in each run
    std::vector<quint8> m_any;   // 1 for a run holding one of them
    std::vector<quint32> m_marked;
    // The runs that matched each word of the last query, to narrow the next:
    // the runs added since are tested too.
    std::vector<std::pair<FoldedFind, std::vector<quint32>>> m_lastWords;
    quint32 m_lastCount = 0;
    std::vector<FoldedFind> m_matched; // the words the runs were last matched against
    quint64 m_generation = 0;
    std::vector<quint64> m_onPath;
};
