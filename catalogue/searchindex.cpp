// SPDX-License-Identifier: GPL-3.0-or-later
// The index's answers: the query's words matched against the distinct runs,
// the hits walked and counted from a cursor by the search's rules
// (searchrules.h), the hits of a query narrowing the last one kept, and
// what changed since (a tree file written here or elsewhere, a category's
// entries) taken in before a search.
#include "catalogue/searchindex.h"

#include "catalogue/katalog.h"
#include "catalogue/searchrules.h"
#include "model/error.h"
#include "storage/linefile.h"

#include <QDir>
#include <algorithm>

using SearchBytes::capacityOf;

namespace {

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

} // namespace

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
    std::shared_ptr<SearchDisc> disc = SearchDisc::read(tokens, path);
    discs.insert(path, disc);
    m_reread.remove(path);
    present.remove(path);
    return disc;
}

void SearchIndex::prepare()
{
    // Read again in place: every entry naming the file sees the new reading.
    for (const std::shared_ptr<SearchDisc> &disc : m_stale)
        *disc = std::move(*SearchDisc::read(tokens, disc->path));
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
            hits += SearchRules::nodeHits(anyIn(disc.runs.data(), disc.first[size_t(i)], disc.first[size_t(i) + 1]), 0,
                                          1);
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
