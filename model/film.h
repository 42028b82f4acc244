// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One film disc: title, picture, genre, description lines, discs, whereabouts.

#include "model/entrylink.h"
#include "model/fields.h"
#include "model/gridentry.h"
#include "model/heldentry.h"
#include "model/packedtexts.h"
#include "model/tekst.h"

#include <QByteArray>
#include <QList>

class film : public GridEntry {
public:
    // The film's fields (model/fields.h). Its block holds the number of
    // discs with the lent mark and the number of description lines as its
    // header, then the description lines, then its other texts in the
    // order of the data file.
    using Field = fields::FilmField;
    static constexpr const auto &kFields = fields::kFilmFields;
    static constexpr int kGridColumns = fields::columnCount(kFields);

    film(const Tekst &tytulFilmu, const Tekst &plikZdjecia, const Tekst &rodzajFilmu, const Tekst &gdzieJest,
         qint32 ile, const Linie &opisFilmu = {})
    {
        fields::Values<kFields.size()> v;
        v.texts[size_t(Field::Tytul)] = tytulFilmu.view();
        v.texts[size_t(Field::Zdjecie)] = plikZdjecia.view();
        v.texts[size_t(Field::Rodzaj)] = rodzajFilmu.view();
        v.texts[size_t(Field::Gdzie)] = gdzieJest.view();
        v.discs = ile;
        v.lines = opisFilmu;
        m_texts = fields::pack(kFields, v);
    }
    // A film read from a data file: its block, packed by the reader.
    explicit film(PackedTexts packed) noexcept : m_texts(std::move(packed)) {}
    // The film a Delete held, as it was.
    explicit film(const HeldEntry &held)
        : m_texts(PackedTexts::copyOf(held.wartosci.constData(), size_t(held.wartosci.size())))
    {
    }
    film(const film &) = delete;
    film &operator=(const film &) = delete;

    Link<film> nastepny;
    Link<film> poprzedni;

    // A text field's value: a view of the block.
    Tekst text(Field f) const { return Tekst::widok(PackedTexts::skip(textsAt(), kSlots[size_t(f)])); }

    Tekst tytul() const { return text(Field::Tytul); }
    Tekst zdjecie() const { return text(Field::Zdjecie); }
    Tekst rodzaj() const { return text(Field::Rodzaj); }
    Tekst gdzie() const { return text(Field::Gdzie); }
    Linie opis() const
    {
        qint32 lines;
        const char *first = packed::readNumber(packed::skipNumber(m_texts.block()), lines);
        return Linie::widok(first, lines);
    }
    // Whether gdzie is not "dom", without reading it.
    bool lent() const { return *m_texts.block() & packed::kLent; }
    qint32 iloscCD() const
    {
        qint32 n;
        packed::readNumber(m_texts.block(), n);
        return n;
    }

    // Sets a text field: makes a new block, so every view of this film's
    // texts ends. The whereabouts are set through the collection, which
    // keeps the count of lent entries (EntryList::pozycz).
    void setText(Field f, QByteArrayView value)
    {
        fields::Values<kFields.size()> v;
        for (size_t i = 0; i < kFields.size(); ++i)
            if (fields::isText(kFields[i].kind))
                v.texts[i] = i == size_t(f) ? value : text(Field(i)).view();
        v.discs = iloscCD();
        v.lines = opis();
        m_texts = fields::pack(kFields, v);
    }
    void setGdzie(const QByteArray &gdzieJest) { setText(Field::Gdzie, gdzieJest); }

    Tekst sortKey() const { return tytul(); }
    // The grid's cells, as the field table places them.
    Tekst gridColumn(int k) const { return text(kColumns[size_t(k)]); }

    // The film's values, an owning copy from which it is made again.
    QByteArray heldValues() const
    {
        const char *end = PackedTexts::skip(textsAt(), fields::textCount(kFields));
        return QByteArray(m_texts.block(), end - m_texts.block());
    }

    // Where the values lie, to fetch ahead of a walk.
    const void *texts() const { return m_texts.block(); }
    // zdjecie() and gdzie() with their lengths, in one walk.
    void zdjecieIGdzie(QByteArrayView &z, QByteArrayView &g) const
    {
        PackedTexts::twoTexts(textsAt(), kSlots[size_t(Field::Zdjecie)], kSlots[size_t(Field::Gdzie)], z, g);
    }

private:
    static constexpr auto kSlots = fields::textSlots(kFields);
    static constexpr auto kColumns = fields::columnNames<Field, kGridColumns>(kFields);

    // The first text after the description lines.
    const char *textsAt() const
    {
        qint32 lines;
        const char *first = packed::readNumber(packed::skipNumber(m_texts.block()), lines);
        return PackedTexts::skip(first, lines);
    }

    PackedTexts m_texts;
};
