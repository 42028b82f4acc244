// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One catalogued disc of "Muzyka", "Programy", "Gry" or "Inne".

#include "model/entrylink.h"
#include "model/fields.h"
#include "model/gridentry.h"
#include "model/heldentry.h"
#include "model/packedtexts.h"
#include "model/tekst.h"

#include <QByteArray>

class muzyka : public GridEntry {
public:
    // The entry's fields (model/fields.h). Its block holds the number of
    // discs with the contents mark and the lent mark as its header, then
    // its texts in the order of the data file.
    using Field = fields::EntryField;
    static constexpr const auto &kFields = fields::kEntryFields;
    static constexpr int kGridColumns = fields::columnCount(kFields);

    // The seven entry values, in the order of the data file; the contents
    // mark is true exactly when it is "tak".
    muzyka(const Tekst &nazwaPlyty, const Tekst &plikZdjecia, const Tekst &opisPlyty, const Tekst &gdzieJest,
           qint32 ile, const Tekst &plik, const QByteArray &zawartosc)
        : muzyka(nazwaPlyty, plikZdjecia, opisPlyty, gdzieJest, ile, plik, zawartosc == "tak")
    {
    }
    muzyka(const Tekst &nazwaPlyty, const Tekst &plikZdjecia, const Tekst &opisPlyty, const Tekst &gdzieJest,
           qint32 ile, const Tekst &plik, bool zawartosc)
    {
        fields::Values<kFields.size()> v;
        v.texts[size_t(Field::Nazwa)] = nazwaPlyty.view();
        v.texts[size_t(Field::Zdjecie)] = plikZdjecia.view();
        v.texts[size_t(Field::Opis)] = opisPlyty.view();
        v.texts[size_t(Field::Gdzie)] = gdzieJest.view();
        v.texts[size_t(Field::PlikDrzewa)] = plik.view();
        v.discs = ile;
        v.mark = zawartosc;
        m_texts = fields::pack(kFields, v);
    }
    // An entry read from a data file: its block, packed by the reader.
    explicit muzyka(PackedTexts packed) noexcept : m_texts(std::move(packed)) {}
    // The entry a Delete held, as it was.
    explicit muzyka(const HeldEntry &held)
        : m_texts(PackedTexts::copyOf(held.wartosci.constData(), size_t(held.wartosci.size())))
    {
    }
    muzyka(const muzyka &) = delete;
    muzyka &operator=(const muzyka &) = delete;

    Link<muzyka> poprzedni;
    Link<muzyka> nastepny;

    // A text field's value: a view of the block.
    Tekst text(Field f) const { return Tekst::widok(PackedTexts::skip(textsAt(), kSlots[size_t(f)])); }

    Tekst nazwa() const { return text(Field::Nazwa); }
    Tekst zdjecie() const { return text(Field::Zdjecie); }
    Tekst opis() const { return text(Field::Opis); }
    Tekst gdzie() const { return text(Field::Gdzie); }
    Tekst plikDrzewa() const { return text(Field::PlikDrzewa); }
    qint32 iloscCD() const
    {
        qint32 n;
        packed::readNumber(m_texts.block(), n);
        return n;
    }
    bool maZawartosc() const { return *m_texts.block() & packed::kMark; }
    // Whether gdzie is not "dom", without reading it.
    bool lent() const { return *m_texts.block() & packed::kLent; }

    void setMaZawartosc(bool zawartosc)
    {
        *m_texts.block() = char((*m_texts.block() & ~packed::kMark) | (zawartosc ? packed::kMark : 0));
    }
    // Sets a text field: makes a new block, so every view of this entry's
    // texts ends. The whereabouts are set through the collection, which
    // keeps the count of lent entries (EntryList::pozycz).
    void setText(Field f, QByteArrayView value)
    {
        fields::Values<kFields.size()> v;
        for (size_t i = 0; i < kFields.size(); ++i)
            if (fields::isText(kFields[i].kind))
                v.texts[i] = i == size_t(f) ? value : text(Field(i)).view();
        v.discs = iloscCD();
        v.mark = maZawartosc();
        m_texts = fields::pack(kFields, v);
    }
    void setGdzie(const QByteArray &gdzieJest) { setText(Field::Gdzie, gdzieJest); }

    Tekst sortKey() const { return nazwa(); }
    // The grid's cells, as the field table places them.
    Tekst gridColumn(int k) const { return text(kColumns[size_t(k)]); }

    // The entry's values, an owning copy from which it is made again.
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

    const char *textsAt() const { return packed::skipNumber(m_texts.block()); }

    PackedTexts m_texts;
};
