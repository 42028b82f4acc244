// SPDX-License-Identifier: GPL-3.0-or-later
#include "catalogue/catalogsearch.h"

#include "catalogue/indexbuild.h"
#include "catalogue/katalog.h"
#include "catalogue/searchindex.h"
#include "catalogue/searchrules.h"
#include "contents/treefiles.h"
#include "contents/treelines.h"
#include "model/cp1250.h"
#include "model/error.h"
#include "storage/linefile.h"

#include <QFile>
#include <QMetaObject>
#include <QObject>
#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <sys/stat.h>

namespace {

// A node's path as the search shows it: its texts from the root, joined by "/".
void appendPath(QByteArray &text, const CatalogSearch::NodePath &path)
{
    // The pieces carry their lengths because they point into the tree file's bytes, where no NUL
    // ends a text. Three nodes A, B and C give "A/B/C"; an empty path adds nothing.
    for (size_t i = 0; i < path.size(); ++i) {
        if (i > 0)
            text += '/';
        text.append(path[i].first, path[i].second);
    }
}

// The Polish letters in Windows-1250, small and capital.
constexpr unsigned char kPolish[] = {0xB9, 0xA5, 0xE6, 0xC6, 0xEA, 0xCA, 0xB3, 0xA3, 0xF1,
                                     0xD1, 0xF3, 0xD3, 0x9C, 0x8C, 0x9F, 0x8F, 0xBF, 0xAF};

// Tabs, line breaks and the other Unicode spaces separate words too, not just the space character.
bool isBlank(QChar c)
{
    return c.isSpace();
}

} // namespace

// Built once, at the first call, and kept for the life of the program, so the pointer stays the
// same and narrows() can compare tables by address.
const unsigned char *SearchQuery::baseTable()
{
    static const std::array<unsigned char, 256> table = [] {
        std::array<unsigned char, 256> t{};
        const unsigned char *upper = cp1250::upperTable();
        for (int c = 0; c < 256; ++c)
            t[size_t(c)] = upper[c];
        // The capitals' base letters: Ą Ć Ę Ł Ń Ó Ś Ź Ż.
        const std::pair<unsigned char, char> base[] = {{0xA5, 'A'}, {0xC6, 'C'}, {0xCA, 'E'}, {0xA3, 'L'}, {0xD1, 'N'},
                                                       {0xD3, 'O'}, {0x8C, 'S'}, {0x8F, 'Z'}, {0xAF, 'Z'}};
        // Each byte is already upper-cased here, so only capitals need listing. The base letters
        // are plain ASCII and equal none of the listed capitals, so going on through the list
        // after a replacement changes nothing.
        for (unsigned char &b : t)
            for (const auto &[capital, letter] : base)
                if (b == capital)
                    b = static_cast<unsigned char>(letter);
        return t;
    }();
    return table.data();
}

// Looks at the bytes as typed, before any folding, which is why kPolish lists both cases. The
// answer picks the word's table: one Polish letter anywhere makes the whole word match exactly.
bool SearchQuery::hasPolishLetter(const QByteArray &word)
{
    for (char c : word)
        if (memchr(kPolish, static_cast<unsigned char>(c), sizeof kPolish))
            return true;
    return false;
}

// The words are gathered in a local vector and moved into the query only at the end, so leaving
// early keeps the query empty. For "zolw Żółw" the first word is folded with baseTable() and the
// second with cp1250::upperTable(), each keeping its own table for the matching.
SearchQuery::SearchQuery(const QString &text)
{
    std::vector<FoldedFind> words;
    for (qsizetype i = 0; i < text.size();) {
        while (i < text.size() && isBlank(text[i]))
            ++i;
        qsizetype j = i;
        while (j < text.size() && !isBlank(text[j]))
            ++j;
        // Only blanks were left at the end of the text; without this an empty word would be added.
        if (j == i)
            break;
        const QString word = text.mid(i, j - i);
        i = j;
        const QByteArray bytes = cp1250::fromUnicode(word);
        // A character outside the code page does not survive the way there and back. One such word
        // empties the whole query, whatever the other words are, since a hit needs every word.
        if (cp1250::toUnicode(bytes) != word)
            return; // a character no catalogue text holds: nothing matches
        // The loop still moves on because i was set to j above. Words past the 64th still go
        // through the code page test, so one of them can empty the query.
        if (words.size() == 64)
            continue; // one bit a word: the words beyond are not looked for
        const unsigned char *table = hasPolishLetter(bytes) ? cp1250::upperTable() : baseTable();
        QByteArray folded(bytes.size(), Qt::Uninitialized);
        for (qsizetype k = 0; k < bytes.size(); ++k)
            folded[k] = char(table[static_cast<unsigned char>(bytes[k])]);
        words.emplace_back(folded, table);
    }
    m_words = std::move(words);
    // Three words give binary 111, that is 7. A shift by 64 is undefined in C++, so a full set of
    // 64 words gets its mask directly.
    m_all = m_words.size() == 64 ? ~quint64(0) : (quint64(1) << m_words.size()) - 1;
}

// Bit i stands for word i, so the results of several texts can be joined with OR, as find() does
// down a tree path. An empty query gives 0, which equals its all(); callers must test isEmpty()
// first or everything would match.
quint64 SearchQuery::wordsIn(const char *from, const char *end) const
{
    quint64 found = 0;
    for (size_t i = 0; i < m_words.size(); ++i)
        if (m_words[i].in(from, end))
            found |= quint64(1) << i;
    return found;
}

// Going from "zol" to "zolw" narrows: same table, and ZOLW contains ZOL. Going from "zol" to "żol"
// does not, as the Polish letter changes the table. Words are compared by position, so the same
// words in another order do not count as narrowing. A query with words narrows itself.
bool SearchQuery::narrows(const SearchQuery &other) const
{
    if (isEmpty() || m_words.size() != other.m_words.size())
        return false;
    for (size_t i = 0; i < m_words.size(); ++i)
        if (m_words[i].table() != other.m_words[i].table() ||
            !m_words[i].pattern().contains(other.m_words[i].pattern()))
            return false;
    return true;
}

FileStamp FileStamp::of(const QString &path)
{
    struct stat st {};
    // A file that cannot be looked up gets the default stamp with size -1. Two such stamps are
    // equal, so a file that stays missing does not count as changed, and one that appears does.
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return {};
    FileStamp s;
    s.size = st.st_size;
    // Seconds and nanoseconds are joined into one number, so two writes within the same second can
    // still be told apart.
    s.modified = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    s.changed = qint64(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
    s.inode = st.st_ino;
    s.device = st.st_dev;
    return s;
}

// Turning keeping off frees the kept trees at once, so pointers that treeBytes() gave into them
// must not be used afterwards.
void CatalogSearch::setKeepTrees(bool keep)
{
    m_keep = keep;
    if (!keep)
        m_trees.clear();
}

CatalogSearch::CatalogSearch(Katalog &katalog) : m_katalog(katalog)
{
    followChanges();
}

// The listener and the grid connections capture this. The connections are made without a receiver
// object that would end them by itself, so each is stored for the destructor to cut.
void CatalogSearch::followChanges()
{
    m_follow = TreeFiles::listen([this](const QString &path) { forget(path); });
    for (const OpisKategorii &tab : kategorie) {
        const Kategoria k = tab.kategoria;
        GridModel *grid = k == Kategoria::Filmy ? &m_katalog.filmGrid : &m_katalog.grid(k);
        const auto changed = [this, k] { entriesChanged(k); };
        m_watching.push_back(QObject::connect(grid, &QAbstractItemModel::rowsInserted, changed));
        m_watching.push_back(QObject::connect(grid, &QAbstractItemModel::rowsRemoved, changed));
        m_watching.push_back(QObject::connect(grid, &QAbstractItemModel::dataChanged, changed));
        m_watching.push_back(QObject::connect(grid, &QAbstractItemModel::layoutChanged, changed));
        m_watching.push_back(QObject::connect(grid, &QAbstractItemModel::modelReset, changed));
    }
}

// Before the index is in place the change is only noted. The build clears the note when it copies
// the category, so a note still set at the end means a change after the copy, which buildIndex()
// then passes on.
void CatalogSearch::entriesChanged(Kategoria k)
{
    if (m_index)
        m_index->changed(k);
    else
        m_changedWhileIndexing[size_t(k)] = true;
}

void CatalogSearch::forget(const QString &path)
{
    m_trees.remove(path);
    // A build under way may have read this file before the write. The path is remembered so that
    // the finished index can be told of it.
    if (m_build && !m_indexReady)
        m_writtenSinceIndexing.insert(path);
    if (m_once.path == path)
        m_once = {};
    if (m_index)
        m_index->written(path);
}

// The listener and the grids are cut off first, so that no change reaches an object being taken
// apart. The build goes here in the body, while the members its callbacks use still exist.
CatalogSearch::~CatalogSearch()
{
    TreeFiles::unlisten(m_follow);
    for (const QMetaObject::Connection &c : m_watching)
        QObject::disconnect(c);
    m_build.reset(); // stopped where it stands
}

// Fills kept in either case: with the bytes up to the first NUL, or with no bytes and the error's
// text.
bool CatalogSearch::read(const QString &path, Kept &kept, QString *error)
{
    kept.path = path;
    // The stamp is taken before the bytes. If the file is written in between, the old stamp no
    // longer fits and the next look at the disk drops the entry; taken afterwards, it could mark
    // old bytes as current.
    kept.stamp = FileStamp::of(path);
    try {
        LineFile::readInto(path, kept.bytes);
    } catch (const PlytomirError &e) {
        // Drops whatever an earlier file or a reading cut short left in the buffer.
        kept.bytes.clear();
        kept.failed = true;
        kept.error = e.located(path).message();
        if (error)
            *error = kept.error;
        return false;
    }
    kept.failed = false;
    kept.error.clear();
    if (const void *nul = memchr(kept.bytes.constData(), '\0', size_t(kept.bytes.size())))
        kept.bytes.truncate(static_cast<const char *>(nul) - kept.bytes.constData());
    // Kept files may stay in memory for long, so the spare room from reading is given back.
    kept.bytes.squeeze();
    return true;
}

// The pointer names a buffer held here, in m_once or m_trees. Another call, forget() or a look at
// the disk can reuse or remove it, so a caller that lets other code run meanwhile must hold its
// own copy, as find() does.
const QByteArray *CatalogSearch::treeBytes(Kategoria k, const muzyka &m, QString *error)
{
    const QString path = m_katalog.lista(k).treePath(&m);
    if (!m_keep)
        return read(path, m_once, error) ? &m_once.bytes : nullptr;
    // Kept as read, a file that could not be read too: the program writes
    // tree files only through its trees, which tell every file they write
    // (TreeFiles).
    auto kept = m_trees.find(path);
    if (kept == m_trees.end()) {
        Kept fresh;
        read(path, fresh, nullptr);
        kept = m_trees.insert(path, std::move(fresh));
    }
    // The error is taken from the kept entry, so the first use and every later one report the same
    // text without reading the file again. A failed entry is tried again once its stamp changes or
    // the file is written by the program.
    if (kept->failed) {
        if (error)
            *error = kept->error;
        return nullptr;
    }
    return &kept->bytes;
}

// Costs one stat for each kept file. Files that failed to read are looked at too, so one that has
// since appeared is picked up. The index is asked even when a kept tree has already changed, since
// it must drop its own old content.
bool CatalogSearch::noticeChangesOnDisk()
{
    bool changed = false;
    for (auto kept = m_trees.begin(); kept != m_trees.end();) {
        if (FileStamp::of(kept.key()) != kept->stamp) {
            kept = m_trees.erase(kept);
            changed = true;
        } else {
            ++kept;
        }
    }
    if (m_index && m_index->noticeChangesOnDisk())
        changed = true;
    return changed;
}

std::optional<std::vector<QByteArray>> CatalogSearch::nodeTexts(const CatalogHit &hit)
{
    if (hit.field != HitField::Node)
        return std::nullopt;
    std::vector<QByteArray> texts;
    if (m_index)
        return m_index->nodeTexts(hit, texts) ? std::optional(std::move(texts)) : std::nullopt;
    const muzyka *m = m_katalog.lista(hit.kategoria).element(hit.row);
    const QByteArray *bytes = m ? treeBytes(hit.kategoria, *m) : nullptr;
    if (!bytes)
        return std::nullopt;
    try {
        TreeLines::Walker lines(bytes->constData(), bytes->size());
        for (qint32 index = 0; !lines.atEnd(); ++index) {
            const TreeLines::Node node = lines.next();
            // Cutting the list to the node's level leaves just its ancestors. After levels 0, 1, 2
            // a node at level 1 keeps only the root before it is added. The texts are copied, so
            // they outlive the file's buffer.
            texts.resize(size_t(node.level));
            texts.push_back(node.copy());
            if (index == hit.line)
                return texts;
        }
    } catch (const PlytomirError &) {
    }
    return std::nullopt;
}

// Reads the file itself, apart from what is kept or indexed, so the answer fits the file as it is
// now. It follows the path by counting how many of its nodes are matched above the current one.
int CatalogSearch::nodeAt(const QString &treeFile, const std::vector<QByteArray> &texts, QString *error)
{
    QByteArray bytes;
    try {
        bytes = LineFile::readAll(treeFile);
    } catch (const PlytomirError &e) {
        if (error)
            *error = e.located(treeFile).message();
        return -1;
    }
    if (const void *nul = memchr(bytes.constData(), '\0', size_t(bytes.size())))
        bytes.truncate(static_cast<const char *>(nul) - bytes.constData());
    // The nodes above the one looked at that lie on the path, as a count.
    qsizetype onPath = 0;
    try {
        TreeLines::Walker lines(bytes);
        for (int index = 0; !lines.atEnd(); ++index) {
            const TreeLines::Node node = lines.next();
            const qsizetype level = node.level;
            // A node deeper than the matched part lies under a folder off the path. For the path
            // A, B, C and the tree A, X (with a child C), B (with a child C), the first C is at
            // level 2 while only A is matched, so it is passed over; the second C, at index 4, is
            // the answer.
            if (level > onPath || level >= qsizetype(texts.size()))
                continue;
            // Coming back up to this level ends whatever was matched at it and below; the
            // comparison that follows may match the level anew.
            onPath = level;
            if (QByteArrayView(node.text, node.length) != texts[size_t(level)])
                continue;
            if (level + 1 == qsizetype(texts.size()))
                return index;
            onPath = level + 1;
        }
    } catch (const PlytomirError &) {
        // The nodes after a bad line are not in the tree shown either.
    }
    return -1;
}

// While a build stands, finished or not, a further call returns at once and its ready is not run.
// A new build starts only when there is none or the last one was abandoned.
void CatalogSearch::buildIndex(QObject *context, std::function<void()> ready)
{
    if (m_build && !m_build->abandoned())
        return;      // built or being built
    m_build.reset(); // a build whose context went: begun again
    // Trees read by searches during the build are kept, so that typing meanwhile does not read
    // every file again.
    m_keep = true;
    m_build = std::make_unique<IndexBuild>(
        m_katalog, context,
        // A category's entries that change after its copy are taken in again
        // once the index is in place.
        [this](Kategoria k) { m_changedWhileIndexing[size_t(k)] = false; },
        [this, ready = std::move(ready), context = QPointer<QObject>(context)](std::shared_ptr<SearchIndex> index) {
        // A file written meanwhile is read again at its next use, a category
        // changed meanwhile is taken in again.
        for (const QString &path : std::as_const(m_writtenSinceIndexing))
            index->written(path);
        // Passed on before the index is put in place; from then on forget() and entriesChanged()
        // tell the index directly.
        m_writtenSinceIndexing.clear();
        for (const OpisKategorii &tab : kategorie)
            if (m_changedWhileIndexing[size_t(tab.kategoria)])
                index->changed(tab.kategoria);
        m_index = std::move(index);
        m_index->prepare();
        // The index holds the trees now.
        m_trees.clear();
        m_once = {};
        m_indexReady = true;
        // Told only if its window is still there.
        if (ready && context)
            ready();
        });
}

// Counts the room allocated, not just the bytes in use. The single file in m_once is left out.
qint64 CatalogSearch::keptBytes() const
{
    qint64 n = 0;
    for (const Kept &kept : m_trees)
        n += kept.bytes.capacity();
    if (m_index)
        n += m_index->bytes();
    return n;
}

// The path given to onHit points into the tree's bytes and into a vector reused for the next node,
// so a handler must copy what it wants to keep.
void CatalogSearch::find(const SearchQuery &query,
                         const std::function<void(const CatalogHit &, const NodePath *path)> &onHit,
                         const ErrorHandler &onError)
{
    // An empty query has 0 for all(), which finding no words would equal, so every text would pass
    // as a hit.
    if (query.isEmpty())
        return;
    noticeChangesOnDisk();
    if (m_index) {
        m_index->find(
            query, [&](const CatalogHit &hit) { onHit(hit, nullptr); }, onError);
        return;
    }
    const quint64 all = query.all();
    listaFilmow &filmy = m_katalog.filmy;
    for (qint32 row = 0; row < filmy.ilosc; ++row) {
        const film *f = filmy.element(row);
        if (!f)
            break;
        SearchRules::searchedFields(*f, [&](HitField field, qint32 line, const char *text, qsizetype size) {
            if (SearchRules::fieldHits(query.wordsIn(text, text + size), all))
                onHit(CatalogHit{Kategoria::Filmy, field, row, line}, nullptr);
        });
    }
    NodePath path;
    std::vector<quint64> onPath; // the words found from the root down to each level
    for (Kategoria k : {Kategoria::Muzyka, Kategoria::Programy, Kategoria::Gry, Kategoria::Inne}) {
        listaMuzyka &lista = m_katalog.lista(k);
        for (qint32 row = 0; row < lista.ilosc; ++row) {
            const muzyka *m = lista.element(row);
            if (!m)
                break;
            SearchRules::searchedFields(k, *m, [&](HitField field, qint32 line, const char *text, qsizetype size) {
                if (SearchRules::fieldHits(query.wordsIn(text, text + size), all))
                    onHit(CatalogHit{k, field, row, line}, nullptr);
            });
            QString error;
            const QByteArray *bytes = treeBytes(k, *m, &error);
            // The entry's own fields have been searched by now, so a tree that cannot be read
            // costs only its node hits.
            if (!bytes) {
                if (onError)
                    onError(k, *m, error);
                continue;
            }
            // Held while walked: a hit's handler may read other trees (place()),
            // which reuses or moves the buffer the pointer names.
            const QByteArray tree = *bytes;
            const char *begin = tree.constData(), *end = begin + tree.size();
            // Every word is somewhere on a hit's path, so in the file.
            if (query.wordsIn(begin, end) != all)
                continue;
            try {
                TreeLines::Walker lines(begin, tree.size());
                path.clear();
                onPath.clear();
                for (qint32 index = 0; !lines.atEnd(); ++index) {
                    const TreeLines::Node node = lines.next();
                    const quint64 own = query.wordsIn(node.text, node.text + node.length);
                    // With two words, a root holding the first has own 01 and above 00: no hit.
                    // Its child holding the second has own 10 and above 01, together 11: a hit. A
                    // child holding neither has own 00 and is none, although the path may hold
                    // words. The parent's mask is there only because a node is at most one level
                    // deeper than the one before it.
                    const quint64 above = node.level > 0 ? onPath[size_t(node.level - 1)] : 0;
                    onPath.resize(size_t(node.level));
                    onPath.push_back(above | own);
                    path.resize(size_t(node.level));
                    path.emplace_back(node.text, node.length);
                    if (SearchRules::nodeHits(own, above, all))
                        onHit(CatalogHit{k, HitField::Node, row, index}, &path);
                }
            } catch (const PlytomirError &e) {
                if (onError)
                    onError(k, *m, e.located(lista.treePath(m)).message());
            }
        }
    }
}

// start() finds the first step of hits and counts the rest; allHits() then finds those too.
const std::vector<CatalogHit> &CatalogSearch::findAll(const SearchQuery &query)
{
    start(query);
    return allHits();
}

// Leaves in m_last all that hitAt() needs to go on later: the query, the hits so far, the cursor
// behind the last of them, the count and the index's generation.
qsizetype CatalogSearch::start(const SearchQuery &query, qsizetype step)
{
    std::vector<CatalogHit> &hits = m_last.hits;
    m_last.step = std::max<qsizetype>(1, step);
    // Comes before the generation is compared below, so that a change on disk is noticed before
    // old hits are reused.
    noticeChangesOnDisk();
    if (!m_index) {
        hits.clear();
        find(query, [&](const CatalogHit &hit, const NodePath *) { hits.push_back(hit); });
        m_last.query = query;
        m_last.cursor = SearchCursor{};
        m_last.cursor.done = true;
        m_last.count = qsizetype(hits.size());
        // These hits were not found at any generation of the index, so the first search after it
        // is ready starts afresh.
        m_last.narrowable = false;
        m_last.generation = 0;
        return m_last.count;
    }
    // Typing a word on narrows the last query: of the hits found only those
    // still hits stay, the rest are found from where the finding stood.
    const bool narrows = m_last.narrowable && m_last.generation == m_index->generation() && query.narrows(m_last.query);
    if (narrows) {
        // Say the last query has 256 hits found and more beyond the cursor. If keep() leaves 40 of
        // them and countFrom() counts 90 past the cursor, the new count is 130. The cursor stays
        // where it was, so the finding later goes on from there.
        if (!m_index->begin(query, &m_last.query)) {
            m_index->keep(query, hits);
            m_last.count = qsizetype(hits.size()) + m_index->countFrom(query, m_last.cursor);
        }
        // else every word matches the runs it did: the same hits, the same count
    } else {
        // The query must be begun before anything is found or counted with it. Only the first step
        // of hits is made; the others are just counted from the cursor on.
        m_index->begin(query);
        hits.clear();
        m_last.cursor = SearchCursor{};
        m_index->findFrom(query, m_last.cursor, hits, size_t(m_last.step));
        m_last.count = qsizetype(hits.size()) + m_index->countFrom(query, m_last.cursor);
    }
    // Replaced only now, because the narrowing above still needed the last query.
    m_last.query = query;
    m_last.narrowable = true;
    m_last.generation = m_index->generation();
    return m_last.count;
}

// The pointer goes into the vector of hits, which may move when more are found, so it should be
// used before the next call.
const CatalogHit *CatalogSearch::hitAt(qsizetype i)
{
    std::vector<CatalogHit> &hits = m_last.hits;
    if (i < 0 || i >= m_last.count)
        return nullptr;
    if (size_t(i) >= hits.size()) {
        // Found on from where the finding stood, while the hits still stand
        // for the catalogue; the runs matched again if another query was
        // matched meanwhile.
        if (!m_index || m_last.cursor.done || m_last.generation != m_index->generation())
            return nullptr;
        if (!m_index->matching(m_last.query))
            m_index->begin(m_last.query);
        // Checked again after begin(), so that hits of two states of the catalogue are not joined
        // in one list.
        if (m_last.generation != m_index->generation())
            return nullptr;
        // With a step of 256 and 256 hits found, asking for hit 300 finds up to 512, and asking
        // for hit 1000 finds up to 1001. Scrolling row by row thus does not start a search for
        // each row.
        const size_t want = std::max(size_t(i) + 1, hits.size() + size_t(m_last.step));
        m_index->findFrom(m_last.query, m_last.cursor, hits, want);
        if (size_t(i) >= hits.size())
            return nullptr;
    }
    return &hits[size_t(i)];
}

// Asking for the last hit makes hitAt() find all those before it. If the catalogue has changed
// since, nothing is added and only the hits already found are returned.
const std::vector<CatalogHit> &CatalogSearch::allHits()
{
    if (m_last.count > 0)
        hitAt(m_last.count - 1);
    return m_last.hits;
}

const char *CatalogSearch::fieldLabel(HitField field)
{
    switch (field) {
    case HitField::Name: return "nazwa";
    case HitField::Genre: return "rodzaj";
    case HitField::Description: return "opis";
    case HitField::Whereabouts: return "gdzie";
    case HitField::Node: break;
    }
    // A node is shown by its path and has no label.
    return "";
}

// Films and the other entries are unrelated types here, so the caller passes a getter for each and
// the category picks one. A row no longer in the list gives an empty text.
QByteArray CatalogSearch::entryText(const CatalogHit &hit, Tekst (film::*ofFilm)() const,
                                    Tekst (muzyka::*ofEntry)() const)
{
    if (hit.kategoria == Kategoria::Filmy) {
        const film *f = m_katalog.filmy.element(hit.row);
        return f ? (f->*ofFilm)().toByteArray() : QByteArray();
    }
    const muzyka *m = m_katalog.lista(hit.kategoria).element(hit.row);
    return m ? (m->*ofEntry)().toByteArray() : QByteArray();
}

QByteArray CatalogSearch::disc(const CatalogHit &hit)
{
    return entryText(hit, &film::tytul, &muzyka::nazwa);
}

QByteArray CatalogSearch::whereabouts(const CatalogHit &hit)
{
    return entryText(hit, &film::gdzie, &muzyka::gdzie);
}

std::vector<QByteArray> CatalogSearch::places(const std::vector<CatalogHit> &hits)
{
    // Each text is put at its hit's own position, so the result keeps the order of hits even
    // though the trees are walked disc by disc.
    std::vector<QByteArray> out(hits.size());
    if (m_index) {
        for (size_t i = 0; i < hits.size(); ++i)
            if (hits[i].field != HitField::Node)
                out[i] = place(hits[i]);
            else
                m_index->nodePath(hits[i], out[i]);
        return out;
    }
    // The node hits of each disc, by line.
    std::map<std::pair<int, qint32>, std::vector<std::pair<qint32, size_t>>> nodes;
    for (size_t i = 0; i < hits.size(); ++i) {
        if (hits[i].field == HitField::Node)
            nodes[{int(hits[i].kategoria), hits[i].row}].emplace_back(hits[i].line, i);
        else
            out[i] = place(hits[i]);
    }
    for (auto &[disc, wanted] : nodes) {
        std::sort(wanted.begin(), wanted.end());
        const Kategoria k = Kategoria(disc.first);
        const muzyka *m = m_katalog.lista(k).element(disc.second);
        const QByteArray *bytes = m ? treeBytes(k, *m) : nullptr;
        if (!bytes)
            continue;
        try {
            TreeLines::Walker lines(bytes->constData(), bytes->size());
            NodePath path;
            auto next = wanted.begin();
            // Stops after the last wanted node, so the rest of the file is not walked. Nothing in
            // the loop reads another tree, so the bytes stay in place under the path's pointers.
            for (qint32 index = 0; !lines.atEnd() && next != wanted.end(); ++index) {
                const TreeLines::Node node = lines.next();
                path.resize(size_t(node.level));
                path.emplace_back(node.text, node.length);
                // Several hits may name the same node; each gets its text before the walk goes on.
                for (; next != wanted.end() && next->first == index; ++next)
                    appendPath(out[next->second], path);
            }
        } catch (const PlytomirError &) {
        }
    }
    return out;
}

QByteArray CatalogSearch::place(const CatalogHit &hit)
{
    if (hit.field == HitField::Node) {
        if (hit.kategoria == Kategoria::Filmy)
            return {};
        QByteArray text;
        if (m_index) {
            m_index->nodePath(hit, text);
            return text;
        }
        // places() handles node hits itself and calls back here only for field hits, so the two do
        // not call each other without end.
        return places({hit}).front();
    }
    QByteArray text;
    // Goes through the fields with the same searchedFields() that find() uses, so field and line
    // mean the same in both. The text is copied out, as from is only used during the call.
    const auto take = [&](HitField field, qint32 line, const char *from, qsizetype size) {
        if (field == hit.field && line == hit.line)
            text = QByteArray(from, size);
    };
    if (hit.kategoria == Kategoria::Filmy) {
        const film *f = m_katalog.filmy.element(hit.row);
        if (!f)
            return {};
        SearchRules::searchedFields(*f, take);
    } else {
        const muzyka *m = m_katalog.lista(hit.kategoria).element(hit.row);
        if (!m)
            return {};
        SearchRules::searchedFields(hit.kategoria, *m, take);
    }
    // A description line reading "remaster" becomes "opis: remaster".
    return QByteArray(fieldLabel(hit.field)) + ": " + text;
}
