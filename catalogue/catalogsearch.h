// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The search across the whole catalogue, as the live window and the command
// line use it: every category, the films' and the entries' fields and every
// line of the entries' contents trees.
//
// The query is split into words at blanks. Case is ignored, Polish letters
// included; a word with no Polish letter also matches the Polish letters'
// base forms ("zolw" finds "Żółw"), a word with one matches exactly that
// letter. A field (a title, a genre, a name, a description line, the
// whereabouts) is a hit when every word occurs in it. A tree node is a hit
// when every word occurs somewhere on its path (the root, which is the disc's
// name, the folders above it, its own text) and at least one in its own text,
// so that a word naming the disc does not list every file on it.
//
// Hits come in the tab order of the categories, then the grid's order, then
// an entry's fields before its tree, the tree in line order.

#include "contents/foldedfind.h"
#include "model/kategoria.h"

#include <QByteArray>
#include <QHash>
#include <QMetaObject>
#include <QObject>
#include <QSet>
#include <QString>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class IndexBuild;
class Katalog;
class QObject;
class SearchIndex;
class Tekst;
class film;
class muzyka;

class SearchQuery {
public:
    SearchQuery() = default;
    explicit SearchQuery(const QString &text);

    // No word, or a word with a character the code page lacks: no hit.
    bool isEmpty() const { return m_words.empty(); }
    int wordCount() const { return int(m_words.size()); }

    // The words (one bit each, at most 64) that occur in the bytes.
    quint64 wordsIn(const char *from, const char *end) const;
    quint64 all() const { return m_all; }
    bool matches(const char *from, const char *end) const { return !isEmpty() && wordsIn(from, end) == m_all; }
    bool matches(const QByteArray &text) const { return matches(text.constData(), text.constData() + text.size()); }
    const std::vector<FoldedFind> &words() const { return m_words; }
    // Whether every hit of this query is a hit of the other: the same number
    // of words, each holding the other's word at its place, folded alike
    // (a letter typed on to the last word, say).
    bool narrows(const SearchQuery &other) const;

    // Upper-casing with the Polish letters taken to their base letters.
    static const unsigned char *baseTable();
    static bool hasPolishLetter(const QByteArray &word);

private:
    std::vector<FoldedFind> m_words;
    quint64 m_all = 0;
};

enum class HitField : quint8 { Name, Genre, Description, Whereabouts, Node };

// A hit, small: where it is, not what it says; the texts are made when shown.
struct CatalogHit {
    Kategoria kategoria;
    HitField field;
    qint32 row;  // the entry's grid row
    qint32 line; // the description line, or the node's index in the tree (pre-order)
    friend bool operator==(const CatalogHit &, const CatalogHit &) = default;
};

// A file's version as a stat tells it: any write of the file, in place or by
// a rename over it, by this program or another, gives it another stamp; a
// file not there has one of its own.
struct FileStamp {
    qint64 size = -1; // -1: no file
    qint64 modified = 0, changed = 0;
    quint64 inode = 0, device = 0;
    static FileStamp of(const QString &path);
    friend bool operator==(const FileStamp &, const FileStamp &) = default;
};

// Where a search of the index in order stands: the next field of a row,
// then its tree's next node.
struct SearchCursor {
    int kategoria = 0;
    qint32 row = 0;
    quint32 field = 0;
    qint32 node = 0;
    bool done = false;
};

class CatalogSearch {
public:
    // The nodes from the root down to a node: each text in the tree file's bytes.
    using NodePath = std::vector<std::pair<const char *, qsizetype>>;
    // A tree file that could not be read or walked: the entry and the error.
    using ErrorHandler = std::function<void(Kategoria, const muzyka &, const QString &message)>;

    // Follows the tree files the program writes.
    explicit CatalogSearch(Katalog &katalog);
    ~CatalogSearch();
    CatalogSearch(const CatalogSearch &) = delete;
    CatalogSearch &operator=(const CatalogSearch &) = delete;

    // Whether the tree files' bytes stay in memory between searches (the
    // window); a file the catalogue's trees write is read again.
    void setKeepTrees(bool keep);

    // Every hit in order; path is given for node hits of a walk without the
    // index only. The entries of a tree file that cannot be read or walked
    // are told to onError (the hits before a bad line are delivered); without
    // onError they are passed over.
    void find(const SearchQuery &query, const std::function<void(const CatalogHit &, const NodePath *path)> &onHit,
              const ErrorHandler &onError = {});
    // Every hit in order, kept here until the next findAll() or start()
    // (which reuse the memory): once the index is ready, a query narrowing
    // the last one (a letter typed on) keeps of these hits the ones still hits.
    const std::vector<CatalogHit> &findAll(const SearchQuery &query);

    // The hits of a query as the live window shows them: their number at
    // once, the hits themselves found in order only as far as they are
    // asked for (step at a time), so that a query with a million hits costs
    // its count and its first screen. Without the index every hit is found
    // at once. Answers the number of hits.
    qsizetype start(const SearchQuery &query, qsizetype step = 256);
    qsizetype hitCount() const { return m_last.count; }
    // Hit i of the last start() or findAll(); none past the count, nor once
    // the catalogue has changed since (the hits are sought again then).
    const CatalogHit *hitAt(qsizetype i);
    // The hits found so far, in order.
    const std::vector<CatalogHit> &hitsFound() const { return m_last.hits; }
    // Every hit of the last start(), found to the end.
    const std::vector<CatalogHit> &allHits();

    // The texts of a hit, in Windows-1250: the disc's name or title, where in
    // it the hit is (the node's path joined by "/", or the field's name and
    // text), and the disc's whereabouts. Empty for a hit no longer there.
    QByteArray disc(const CatalogHit &hit);
    QByteArray place(const CatalogHit &hit);
    QByteArray whereabouts(const CatalogHit &hit);
    // place() of every hit, each tree read once for the hits in it.
    std::vector<QByteArray> places(const std::vector<CatalogHit> &hits);

    // A tree file's bytes (to a NUL byte, which ends the text), read or kept;
    // none when it cannot be read, with the error's text.
    const QByteArray *treeBytes(Kategoria k, const muzyka &m, QString *error = nullptr);

    // Tree files change outside the program too (another program, another
    // computer on a shared folder): what is kept of a file whose stamp has
    // changed since it was read goes, and a file come into a tree folder is
    // read, at the next search. find() and start() look first; true when
    // something had changed.
    bool noticeChangesOnDisk();
    // A node hit's path: the texts from the root down to its node, as the
    // search found them; none for a hit that is no longer there.
    std::optional<std::vector<QByteArray>> nodeTexts(const CatalogHit &hit);
    // The node of that path in the entry's tree file as it is now: its place
    // in the tree (pre-order), the first of equal paths; -1 when the file
    // holds none (or cannot be read: then error says why).
    static int nodeAt(const QString &treeFile, const std::vector<QByteArray> &texts, QString *error = nullptr);

    static const char *fieldLabel(HitField field);

    // The index (searchindex.h), built by indexbuild.h: every tree file read
    // on two threads of a pool of its own (they read files only, nothing of
    // the catalogue) while the films' and entries' fields are copied on the
    // thread of context, a category at each pass of its event loop; the
    // copies are then taken in on the pool, and the index put in place on
    // the thread of context, where ready runs. Until then a search
    // reads the files it needs itself. What the index holds stays exact: a
    // tree file the program writes is read again, a category whose grid
    // changes is taken in again, both at the next search, as a tree file
    // changed outside the program is (noticeChangesOnDisk()).
    void buildIndex(QObject *context, std::function<void()> ready);
    bool indexReady() const { return m_indexReady; }
    // A tree file written: what was kept of it goes, the next use reads it.
    void forget(const QString &path);
    // The bytes the kept tree files and the index take.
    qint64 keptBytes() const;

private:
    struct Kept {
        QString path;
        QByteArray bytes;
        bool failed = false;
        QString error;
        FileStamp stamp; // taken before the file was read
    };
    static bool read(const QString &path, Kept &kept, QString *error);
    // A text of the hit's film or entry, whichever the category holds.
    QByteArray entryText(const CatalogHit &hit, Tekst (film::*ofFilm)() const, Tekst (muzyka::*ofEntry)() const);

    // Where the search hears of the catalogue's changes: a tree file
    // written (forget()) and a category's entries changed (entriesChanged()).
    void followChanges();
    void entriesChanged(Kategoria k);

    Katalog &m_katalog;
    bool m_keep = false;
    bool m_indexReady = false;
    int m_follow = 0;                     // hearing of the tree files written
    QSet<QString> m_writtenSinceIndexing; // the index's reading of these may be older
    QHash<QString, Kept> m_trees;
    Kept m_once;                                     // the last file read when nothing is kept
    std::unique_ptr<IndexBuild> m_build;             // once begun
    std::shared_ptr<SearchIndex> m_index;            // once ready
    std::vector<QMetaObject::Connection> m_watching; // the grids followed
    std::array<bool, 5> m_changedWhileIndexing{};    // since the category's copy
    // The last query of findAll() or start() and the hits found of it.
    struct Last {
        SearchQuery query;
        std::vector<CatalogHit> hits;
        qsizetype count = 0;
        qsizetype step = 256;
        SearchCursor cursor;     // where the index's finding stands (done when every hit is found)
        bool narrowable = false; // found by the index, at generation
        quint64 generation = 0;
    } m_last;
};
