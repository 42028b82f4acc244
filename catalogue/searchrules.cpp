// SPDX-License-Identifier: GPL-3.0-or-later
#include "catalogue/searchrules.h"

namespace SearchRules {

// Both follow the order of searchedFields, which the entries' tables give
// (model/fields.h).
namespace {

// The searched fields of a category's table in the order of their hits,
// each with whether it is a field of lines (which takes every place that
// the single ones leave).
struct Order {
    std::array<HitField, 4> fields{};
    std::array<bool, 4> lines{};
    quint32 size = 0;
};

template <class E>
constexpr Order orderOf()
{
    constexpr auto order = fields::searchedFields<fields::searchedCount(E::kFields)>(E::kFields);
    Order o;
    for (size_t i : order) {
        o.fields[o.size] = hitField(E::kFields[i].searched);
        o.lines[o.size++] = E::kFields[i].kind == fields::Kind::Lines;
    }
    return o;
}

const Order &orderOf(Kategoria k)
{
    static constexpr Order films = orderOf<film>(), entries = orderOf<muzyka>();
    return k == Kategoria::Filmy ? films : entries;
}

} // namespace

HitField fieldAt(Kategoria k, quint32 index, quint32 count, qint32 &line)
{
    const Order &o = orderOf(k);
    const quint32 lineCount = count - (o.size - 1); // what a field of lines takes
    line = 0;
    for (quint32 i = 0; i < o.size; ++i) {
        const quint32 takes = o.lines[i] ? lineCount : 1;
        if (index < takes) {
            line = o.lines[i] ? qint32(index) : 0;
            return o.fields[i];
        }
        index -= takes;
    }
    return o.fields[o.size - 1];
}

quint32 fieldIndex(Kategoria k, HitField field, qint32 line, quint32 count)
{
    const Order &o = orderOf(k);
    const quint32 lineCount = count - (o.size - 1);
    quint32 at = 0;
    for (quint32 i = 0; i < o.size; ++i) {
        if (o.fields[i] == field)
            return at + (o.lines[i] ? quint32(line) : 0);
        at += o.lines[i] ? lineCount : 1;
    }
    return count - 1;
}

} // namespace SearchRules
