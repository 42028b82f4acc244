// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One catalogued disc of "Muzyka", "Programy", "Gry" or "Inne".

#include "model/entrylink.h"
#include "model/gridentry.h"
#include "model/packedtexts.h"
#include "model/tekst.h"

#include <QByteArray>

class muzyka : public GridEntry {
public:
    // The block's header: the number of discs with the contents mark and
    // whether the entry is lent (packed::writeNumber); then the texts nazwa,
    // zdjecie, opis, gdzie, plikDrzewa.

    // The seven entry values, in the order of the data file; the contents
    // mark is true exactly when it is "tak".
    muzyka(const Tekst &nazwaPlyty, const Tekst &plikZdjecia, const Tekst &opisPlyty, const Tekst &gdzieJest,
           qint32 ile, const Tekst &plik, const QByteArray &zawartosc)
        : muzyka(nazwaPlyty, plikZdjecia, opisPlyty, gdzieJest, ile, plik, zawartosc == "tak")
    {
    }
    muzyka(const Tekst &nazwaPlyty, const Tekst &plikZdjecia, const Tekst &opisPlyty, const Tekst &gdzieJest,
           qint32 ile, const Tekst &plik, bool zawartosc)
        : m_texts(pack(nazwaPlyty.view(), plikZdjecia.view(), opisPlyty.view(), gdzieJest.view(), ile, plik.view(),
                       zawartosc))
    {
    }
    // An entry read from a data file: its block, packed by the reader.
    explicit muzyka(PackedTexts packed) noexcept : m_texts(std::move(packed)) {}
    muzyka(const muzyka &) = delete;
    muzyka &operator=(const muzyka &) = delete;

    Link<muzyka> poprzedni;
    Link<muzyka> nastepny;

    Tekst nazwa() const { return text(0); }
    Tekst zdjecie() const { return text(1); }
    Tekst opis() const { return text(2); }
    Tekst gdzie() const { return text(3); }
    Tekst plikDrzewa() const { return text(4); }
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
    // Makes a new block: every view of this entry's texts ends.
    void setGdzie(const QByteArray &gdzieJest)
    {
        m_texts = pack(nazwa().view(), zdjecie().view(), opis().view(), gdzieJest, iloscCD(), plikDrzewa().view(),
                       maZawartosc());
    }

    Tekst sortKey() const { return nazwa(); }
    // The grid's three columns: name, description, whereabouts.
    Tekst gridColumn(int k) const { return text(k == 0 ? 0 : k == 1 ? 2 : 3); }

    static PackedTexts pack(const QByteArray &nazwa, const QByteArray &zdjecie, const QByteArray &opis,
                            const QByteArray &gdzie, qint32 ile, const QByteArray &plik, bool zawartosc)
    {
        PackedTextsBuilder b;
        b.number(ile, quint8((zawartosc ? packed::kMark : 0) | packed::lentMark(gdzie.constData(), gdzie.size())));
        for (const QByteArray *t : {&nazwa, &zdjecie, &opis, &gdzie, &plik})
            b.text(*t);
        return b.finish();
    }

    // Where the values lie, to fetch ahead of a walk.
    const void *texts() const { return m_texts.block(); }
    // zdjecie() and gdzie() with their lengths, in one walk.
    void zdjecieIGdzie(QByteArrayView &z, QByteArrayView &g) const
    {
        PackedTexts::secondAndFourth(packed::skipNumber(m_texts.block()), z, g);
    }

private:
    Tekst text(int k) const { return Tekst::widok(PackedTexts::skip(packed::skipNumber(m_texts.block()), k)); }

    PackedTexts m_texts;
};
