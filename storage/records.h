// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A data file's record, read and written by walking the entry's field table
// (model/fields.h) in the order of the places: each field one line, a Lines
// field its lines and a line "/" (a line that is itself "/" is written with
// a leading blank, so that it does not read back as the end of the lines).

#include "model/fields.h"
#include "storage/datafile.h"
#include "storage/integer.h"
#include "storage/linefile.h"

#include <cstring>

namespace records {

// The lines of a data file short of which it holds no whole record: one a
// field, a Lines field's none.
template <class E>
constexpr qsizetype minimumLines()
{
    qsizetype n = 0;
    for (const fields::Field &f : E::kFields)
        n += f.kind != fields::Kind::Lines;
    return n;
}

// What the reader keeps of a record besides its block.
struct Read {
    PackedTexts block;
    qsizetype sortKeyLength; // the text of the grid's first column
    qsizetype pictureLine;   // counted from 1
    qsizetype pictureLength;
    bool lent;
};

// Reads the record at the lines' next line: checks its number of discs and
// its file names, where a fault is thrown with its line (an incomplete
// record at its first line, naming its last line when the record's length
// is fixed, the missing one when it is not), and packs its values in place.
template <class E>
Read readRecord(SplitLines &lines, RecordPacker &packer, const QString &path)
{
    using fields::Kind;
    constexpr auto &table = E::kFields;
    constexpr size_t N = table.size();
    constexpr size_t kLinesField = fields::fieldOfKind(table, Kind::Lines);
    constexpr bool kFixed = kLinesField == N;
    constexpr size_t kDiscs = fields::fieldOfKind(table, Kind::Discs);
    constexpr size_t kMark = fields::fieldOfKind(table, Kind::Mark);
    constexpr size_t kWhereabouts = fields::fieldOfKind(table, Kind::Whereabouts);
    constexpr size_t kPicture = fields::fieldOfKind(table, Kind::Picture);
    constexpr size_t kSortKey = fields::columnFields<1>(table)[0];
    constexpr size_t kFirstText = [] {
        for (const size_t i : fields::placeOrder(table))
            if (fields::isText(table[i].kind))
                return i;
        return N;
    }();
    // The block holds the lines first: packed in place, they must come first in the file too.
    static_assert(kFixed || table[kLinesField].place == 0);

    const qsizetype start = lines.taken() + 1;
    const char *text[N] = {};
    qsizetype length[N] = {};
    qsizetype at[N] = {};
    const char *first = nullptr; // a Lines field's first line
    qint32 count = 0;
    const char *last = nullptr;
    qsizetype lastLength = 0;
    const auto take = [&](qsizetype &n) {
        if (lines.atEnd())
            throw outOfBounds(kFixed ? start + qsizetype(N) - 2 : lines.taken()).atLine(start);
        last = lines.next(n);
        lastLength = n;
        return last;
    };
    fields::forEachPlace<E>([&]<size_t i>() {
        if constexpr (table[i].kind == Kind::Lines) {
            qsizetype n = 0;
            for (const char *l = take(n); !(n == 1 && l[0] == '/'); l = take(n)) {
                if (!first)
                    first = l;
                ++count;
            }
        } else {
            text[i] = take(length[i]);
            at[i] = lines.taken();
        }
    });
    const qint32 discs = locatedAtLine(at[kDiscs], [&] { return Integer::parse(text[kDiscs], length[kDiscs]); });
    fields::forEachPlace<E>([&]<size_t i>() {
        if constexpr (table[i].kind == Kind::FileName || table[i].kind == Kind::Picture)
            locatedAtLine(at[i], [&] { checkFileName(text[i], length[i], path); });
    });
    bool mark = false;
    if constexpr (kMark < N)
        mark = length[kMark] == 3 && std::memcmp(text[kMark], "tak", 3) == 0;
    const QByteArrayView gdzie(text[kWhereabouts], length[kWhereabouts]);

    // The lines' bytes move as they are packed: nothing reads them after.
    char header[2 * packed::kMostBytes];
    const size_t headerSize = fields::header(table, header, discs, mark, gdzie, count);
    const bool lent = packed::lentMark(gdzie.data(), gdzie.size()) != 0;
    packer.start(first ? first : text[kFirstText], headerSize);
    packer.bytes(header, headerSize);
    // Each line's successor is found before the line moves.
    const char *l = first;
    for (qint32 i = 0; i < count; ++i) {
        const size_t n = std::strlen(l);
        const char *next = l + n + 1;
        if (*next == '\n')
            ++next;
        packer.text(l, qsizetype(n));
        l = next;
    }
    fields::forEachPlace<E>([&]<size_t i>() {
        if constexpr (fields::isText(table[i].kind))
            packer.text(text[i], length[i]);
    });
    return Read{packer.finish(last + lastLength), length[kSortKey], at[kPicture], length[kPicture], lent};
}

// Writes e's record.
template <class E>
void writeRecord(LineFile::Builder &out, const E &e)
{
    using fields::Kind;
    fields::forEachPlace<E>([&]<size_t i>() {
        constexpr Kind kind = E::kFields[i].kind;
        if constexpr (kind == Kind::Lines) {
            for (const QByteArray &l : e.opis())
                out.line(l.size() == 1 && l[0] == '/' ? QByteArrayLiteral(" /") : l);
            out.line("/", 1);
        } else if constexpr (kind == Kind::Discs) {
            out.number(e.iloscCD());
        } else if constexpr (kind == Kind::Mark) {
            out.line(e.maZawartosc() ? "tak" : "nie", 3);
        } else {
            // Texts go in as bytes and length: no QByteArray is made for each.
            const Tekst t = e.text(typename E::Field(i));
            out.line(t.constData(), t.size());
        }
    });
}

} // namespace records
