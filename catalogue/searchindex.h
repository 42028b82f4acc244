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
#include "catalogue/searchdisc.h"
#include "catalogue/searchtokens.h"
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
class QThreadPool;

class SearchIndex {
    // The trees' memory, given back after them (so declared before them).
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
    // Lists the tree folders and reads every file they hold, on two threads
    // (this one and one of the pool's), so that the trees are read while the
    // fields are being copied: on any thread, nothing of the catalogue is
    // touched. False when stopped.
    bool readFolders(const std::array<QString, 4> &folders, const std::atomic<bool> &stop, QThreadPool &pool);
    // Builds the index from the copies of every category's fields (films
    // first) and the trees of the folders (read first if readFolders() was
    // not): on any thread, nothing of the catalogue is touched. A tree no
    // entry names is let go, read when one does. False when stopped.
    bool build(const std::array<HugeBytes, 5> &fields, const std::array<QString, 4> &folders,
               const std::atomic<bool> &stop, QThreadPool &pool);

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
    // Does work(scratch, i) for every i below n on two threads (this one and
    // one of the pool's, or this one alone if the pool has none), each taking
    // the next i and numbering its runs in the scratch's tokens: the first
    // thread in this index's, the second in its own, so that neither waits
    // for the other; renumber(i, to) then moves what the second did into
    // this index's numbers. False when stopped.
    template <class Work, class Renumber>
    bool onTwoThreads(QThreadPool &pool, qsizetype n, const std::atomic<bool> &stop, Work &&work, Renumber &&renumber,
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
