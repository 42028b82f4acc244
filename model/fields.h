// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The fields of an entry, one table for each kind of entry: the only place
// that knows them. A row says, for one field, how its value is held (its
// kind), its place in the data file's record, its grid column and width,
// its header in the export and whether the search reads it. Where the value
// lies in the entry's block follows from the kinds and places (textSlot()),
// so the block stays the model's own detail.
//
// The data files' reader and writer walk a table in the order of the
// places; the export walks it in the table's order, which is the order of
// its columns; the grid shows the fields that have a column; the search
// reads the searched fields in the order of Searched.
//
// A table has at most one field of each kind other than the texts (Text,
// FileName), since the kind names the entry's member that holds the value:
// Picture zdjecie(), Whereabouts gdzie(), Discs iloscCD(), Mark
// maZawartosc(), Lines opis().

#include "model/packedtexts.h"
#include "model/tekst.h"

#include <QByteArray>
#include <QtGlobal>
#include <array>
#include <cstddef>
#include <type_traits>
#include <utility>

namespace fields {

enum class Kind : quint8 {
    Text,        // one line; a text of the block
    FileName,    // one line naming a file in one of the category's folders; a text
    Picture,     // one line naming the entry's picture; a text
    Whereabouts, // one line, "dom" for a disc at home; a text, and the block's lent mark
    Discs,       // one line, the number of discs; the block's first header number
    Mark,        // one line, "tak" or "nie"; the block's own mark
    Lines,       // any number of lines and then a line "/"; their count is the
                 // block's second header number, and they are its first texts
};

// What the search calls a field it reads; it reads an entry's fields in
// this order.
enum class Searched : quint8 { No, Name, Genre, Description, Whereabouts };

inline constexpr qint8 kNoColumn = -1;

struct Field {
    Kind kind;
    qint8 place;        // in the data file's record, from 0
    qint8 gridColumn;   // kNoColumn: not shown in the grid
    qint16 width;       // the grid column's width in pixels at the window's built size
    const char *header; // the export's column header, UTF-8
    Searched searched;
};

// "Muzyka", "Programy", "Gry" and "Inne": seven lines a record.
enum class EntryField : quint8 { Nazwa, Zdjecie, Opis, Gdzie, IloscCD, PlikDrzewa, Zawartosc };
inline constexpr std::array<Field, 7> kEntryFields{{
    {Kind::Text, 0, 0, 148, "Nazwa", Searched::Name},
    {Kind::Picture, 1, kNoColumn, 0, "Zdjęcie", Searched::No},
    {Kind::Text, 2, 1, 90, "Opis", Searched::Description},
    {Kind::Whereabouts, 3, 2, 88, "Gdzie", Searched::Whereabouts},
    {Kind::Discs, 4, kNoColumn, 0, "Ilość CD", Searched::No},
    {Kind::FileName, 5, kNoColumn, 0, "Plik zawartości", Searched::No},
    {Kind::Mark, 6, kNoColumn, 0, "Zawartość", Searched::No},
}};

// "Filmy": the description's lines, "/", then five lines.
enum class FilmField : quint8 { Tytul, Zdjecie, Rodzaj, Gdzie, IloscCD, Opis };
inline constexpr std::array<Field, 6> kFilmFields{{
    {Kind::Text, 1, 0, 148, "Tytuł", Searched::Name},
    {Kind::Picture, 2, kNoColumn, 0, "Zdjęcie", Searched::No},
    {Kind::Text, 3, 1, 90, "Rodzaj", Searched::Genre},
    {Kind::Whereabouts, 4, 2, 88, "Gdzie", Searched::Whereabouts},
    {Kind::Discs, 5, kNoColumn, 0, "Ilość CD", Searched::No},
    {Kind::Lines, 0, kNoColumn, 0, "Opis", Searched::Description},
}};

constexpr bool isText(Kind k)
{
    return k == Kind::Text || k == Kind::FileName || k == Kind::Picture || k == Kind::Whereabouts;
}

// The table's fields in the order of their places.
template <size_t N>
constexpr std::array<size_t, N> placeOrder(const std::array<Field, N> &table)
{
    std::array<size_t, N> order{};
    for (size_t i = 0; i < N; ++i)
        order[size_t(table[i].place)] = i;
    return order;
}

// Where field i's text lies in the block: the number of texts before it,
// after a Lines field's lines.
template <size_t N>
constexpr int textSlot(const std::array<Field, N> &table, size_t i)
{
    int slot = 0;
    for (const Field &f : table)
        slot += isText(f.kind) && f.place < table[i].place;
    return slot;
}

// The number of texts in the block after a Lines field's lines.
template <size_t N>
constexpr int textCount(const std::array<Field, N> &table)
{
    int n = 0;
    for (const Field &f : table)
        n += isText(f.kind);
    return n;
}

// The field of a kind, or N when the table has none.
template <size_t N>
constexpr size_t fieldOfKind(const std::array<Field, N> &table, Kind k)
{
    for (size_t i = 0; i < N; ++i)
        if (table[i].kind == k)
            return i;
    return N;
}

template <size_t N>
constexpr int columnCount(const std::array<Field, N> &table)
{
    int n = 0;
    for (const Field &f : table)
        n += f.gridColumn != kNoColumn;
    return n;
}

// The field shown in each grid column.
template <size_t Columns, size_t N>
constexpr std::array<size_t, Columns> columnFields(const std::array<Field, N> &table)
{
    std::array<size_t, Columns> fields{};
    for (size_t i = 0; i < N; ++i)
        if (table[i].gridColumn != kNoColumn && size_t(table[i].gridColumn) < Columns)
            fields[size_t(table[i].gridColumn)] = i;
    return fields;
}

// The same as the entry's own field names (its Field enum).
template <class Name, size_t Columns, size_t N>
constexpr std::array<Name, Columns> columnNames(const std::array<Field, N> &table)
{
    std::array<Name, Columns> names{};
    const auto at = columnFields<Columns>(table);
    for (size_t c = 0; c < Columns; ++c)
        names[c] = Name(at[c]);
    return names;
}

// Each field's slot among the block's texts (textSlot), by field.
template <size_t N>
constexpr std::array<int, N> textSlots(const std::array<Field, N> &table)
{
    std::array<int, N> at{};
    for (size_t i = 0; i < N; ++i)
        at[i] = textSlot(table, i);
    return at;
}

// The fields the search reads, in the order it reads them.
template <size_t Count, size_t N>
constexpr std::array<size_t, Count> searchedFields(const std::array<Field, N> &table)
{
    std::array<size_t, Count> order{};
    size_t n = 0;
    for (quint8 s = quint8(Searched::Name); s <= quint8(Searched::Whereabouts); ++s)
        for (size_t i = 0; i < N; ++i)
            if (table[i].searched == Searched(s))
                order[n++] = i;
    return order;
}

template <size_t N>
constexpr size_t searchedCount(const std::array<Field, N> &table)
{
    size_t n = 0;
    for (const Field &f : table)
        n += f.searched != Searched::No;
    return n;
}

// Whether the table keeps the rules above: places 0..N-1 once each, grid
// columns 0..n-1 once each, the kinds other than texts and each searched
// name at most once, a picture, whereabouts and discs in every table, and
// the grid's first column a text (the name the collection is sorted by).
template <size_t N>
constexpr bool wellFormed(const std::array<Field, N> &table)
{
    std::array<int, N> places{}, columns{};
    std::array<int, 7> kinds{};
    std::array<int, 5> searched{};
    for (const Field &f : table) {
        if (f.place < 0 || size_t(f.place) >= N || ++places[size_t(f.place)] > 1)
            return false;
        if (f.gridColumn != kNoColumn && (f.gridColumn < 0 || size_t(f.gridColumn) >= N))
            return false;
        if (f.gridColumn != kNoColumn && ++columns[size_t(f.gridColumn)] > 1)
            return false;
        if (f.kind != Kind::Text && f.kind != Kind::FileName && ++kinds[size_t(f.kind)] > 1)
            return false;
        if (f.searched != Searched::No && ++searched[size_t(f.searched)] > 1)
            return false;
    }
    for (int c = 0; c < columnCount(table); ++c)
        if (columns[size_t(c)] != 1)
            return false;
    const size_t name = columnFields<1>(table)[0];
    return columnCount(table) > 0 && table[name].kind == Kind::Text && fieldOfKind(table, Kind::Picture) < N &&
           fieldOfKind(table, Kind::Whereabouts) < N && fieldOfKind(table, Kind::Discs) < N;
}
static_assert(wellFormed(kEntryFields));
static_assert(wellFormed(kFilmFields));

// An entry's values by field, to be packed into a block: the texts by
// their fields, the other kinds by theirs.
template <size_t N>
struct Values {
    std::array<QByteArrayView, N> texts{};
    qint32 discs = 0;
    bool mark = false;
    Linie lines;
};

// The block's header for these values, written to out (room for
// 2 * packed::kMostBytes); the answer is its length.
template <size_t N>
size_t header(const std::array<Field, N> &table, char *out, qint32 discs, bool mark, QByteArrayView gdzie, qint32 lines)
{
    const quint8 marks = quint8((mark ? packed::kMark : 0) | packed::lentMark(gdzie.data(), gdzie.size()));
    size_t n = packed::writeNumber(out, discs, marks);
    if (fieldOfKind(table, Kind::Lines) < N)
        n += packed::writeNumber(out + n, lines);
    return n;
}

// A block of its own holding the values: the header, a Lines field's
// lines, then the texts in the order of their places (the data file's
// reader packs the same in place).
template <size_t N>
PackedTexts pack(const std::array<Field, N> &table, const Values<N> &v)
{
    PackedTextsBuilder b;
    char h[2 * packed::kMostBytes];
    const QByteArrayView gdzie = v.texts[fieldOfKind(table, Kind::Whereabouts)];
    b.bytes(h, header(table, h, v.discs, v.mark, gdzie, qint32(v.lines.size())));
    for (const size_t i : placeOrder(table)) {
        if (table[i].kind == Kind::Lines) {
            for (const QByteArray &l : v.lines)
                b.text(l);
        } else if (isText(table[i].kind)) {
            b.text(v.texts[i].data(), v.texts[i].size());
        }
    }
    return b.finish();
}

// Calls fn.operator()<i>() for every field i of E's table, in the table's
// order, or in the order of the places.
template <class E, class Fn>
constexpr void forEachField(Fn &&fn)
{
    [&]<size_t... I>(std::index_sequence<I...>)
    {
        (fn.template operator()<I>(), ...);
    }
    (std::make_index_sequence<E::kFields.size()>{});
}
template <class E, class Fn>
constexpr void forEachPlace(Fn &&fn)
{
    constexpr auto order = placeOrder(E::kFields);
    [&]<size_t... I>(std::index_sequence<I...>)
    {
        (fn.template operator()<order[I]>(), ...);
    }
    (std::make_index_sequence<order.size()>{});
}

// Calls fn(searched, line, text) for every text of e that the search reads,
// in the order it reads them: a Lines field's lines one by one (line counted
// from 0), any other field's text with line 0. The texts are views of the
// entry, to be read during the call.
template <class E, class Fn>
void forEachSearchedText(const E &e, Fn &&fn)
{
    constexpr auto order = searchedFields<searchedCount(E::kFields)>(E::kFields);
    [&]<size_t... I>(std::index_sequence<I...>)
    {
        (
            [&] {
            constexpr Field f = E::kFields[order[I]];
            if constexpr (f.kind == Kind::Lines) {
                qint32 line = 0;
                for (const QByteArray &l : e.opis())
                    fn(f.searched, line++, l);
            } else {
                fn(f.searched, 0, e.text(typename E::Field(order[I])).view());
            }
            }(),
            ...);
    }
    (std::make_index_sequence<order.size()>{});
}

// Field i of e as one owning text, as the export writes it: a text as it
// is, the number of discs in decimal, a mark as "tak" or "nie", lines
// joined by CR LF.
template <size_t I, class E>
QByteArray valueText(const E &e)
{
    constexpr Kind kind = E::kFields[I].kind;
    if constexpr (kind == Kind::Discs) {
        return QByteArray::number(e.iloscCD());
    } else if constexpr (kind == Kind::Mark) {
        return e.maZawartosc() ? QByteArrayLiteral("tak") : QByteArrayLiteral("nie");
    } else if constexpr (kind == Kind::Lines) {
        QByteArray joined;
        bool first = true;
        for (const QByteArray &l : e.opis()) {
            if (!first)
                joined += "\r\n";
            first = false;
            joined += l;
        }
        return joined;
    } else {
        return e.text(typename E::Field(I)).toByteArray();
    }
}

} // namespace fields
