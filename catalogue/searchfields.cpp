// SPDX-License-Identifier: GPL-3.0-or-later
// The index's fields: each category's searched fields copied on the
// catalogue's thread (fieldsOf), cut into runs on any thread (fill), and
// the entries' trees set beside them (attachTrees, takeIn).
#include "catalogue/searchindex.h"

#include "catalogue/katalog.h"
#include "catalogue/searchcut.h"
#include "catalogue/searchrules.h"
#include "model/cp1250.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

using namespace SearchCut;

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

void SearchIndex::takeIn(Kategoria k)
{
    const QString folder = k == Kategoria::Filmy ? QString() : m_katalog.lista(k).katalogDrzew;
    fill(k, fieldsOf(m_katalog, k), tokens,
         [&](const char *name, qsizetype size) { return discAt(folder + cp1250::toFileName(QByteArray(name, size))); });
}
