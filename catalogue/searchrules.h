// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The search's rules, each in one place, for the walk over the catalogue's
// own texts and for the index alike:
// - which fields of an entry are searched, in the order of their hits
//   (searchedFields), and where each stands among them (fieldAt, fieldIndex);
// - when a field is a hit: it holds every word (fieldHits);
// - when a tree node is a hit: every word lies somewhere on its path (the
//   root, the folders above it, its own text) and at least one in its own
//   text, so that a word naming the disc does not list every file on it
//   (nodeHits).
// The words a text holds are a mask, a bit for each word of the query
// (SearchQuery::wordsIn, or the index's runs); all has every word's bit.

#include "catalogue/catalogsearch.h"
#include "model/fields.h"
#include "model/film.h"
#include "model/kategoria.h"
#include "model/muzyka.h"

#include <QByteArray>
#include <QtGlobal>

namespace SearchRules {

constexpr bool fieldHits(quint64 own, quint64 all)
{
    return own == all;
}

// own: the words in the node's text; above: those in the texts above it.
constexpr bool nodeHits(quint64 own, quint64 above, quint64 all)
{
    return own != 0 && (own | above) == all;
}

// With one word a node's own text decides, whatever lies above it: the
// index counts the nodes holding a letter without their paths.
static_assert(nodeHits(1, 0, 1) && nodeHits(1, 1, 1) && !nodeHits(0, 1, 1) && !nodeHits(0, 0, 1));

// What the search calls each field that the entry's table marks searched.
constexpr HitField hitField(fields::Searched s)
{
    return HitField(int(s) - 1);
}
static_assert(hitField(fields::Searched::Name) == HitField::Name &&
              hitField(fields::Searched::Genre) == HitField::Genre &&
              hitField(fields::Searched::Description) == HitField::Description &&
              hitField(fields::Searched::Whereabouts) == HitField::Whereabouts);

// An entry's searched fields, as its table marks them, in the order of their
// hits, each given to onField(HitField, line, text, size); line counts the
// lines of a field of lines (a film's description).
template <class E, class OnField>
void searchedFields(const E &e, OnField &&onField)
{
    fields::forEachSearchedText(e, [&](fields::Searched s, qint32 line, QByteArrayView text) {
        onField(hitField(s), line, text.data(), text.size());
    });
}

template <class OnField>
void searchedFields(Kategoria, const muzyka &m, OnField &&onField)
{
    searchedFields(m, onField);
}

// The field given index-th of the count that searchedFields gives for an
// entry of the category, with its line.
HitField fieldAt(Kategoria k, quint32 index, quint32 count, qint32 &line);
// The other way: where that field stands among the entry's count fields.
quint32 fieldIndex(Kategoria k, HitField field, qint32 line, quint32 count);

} // namespace SearchRules
