// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One film disc: title, picture, genre, description lines, discs, whereabouts.

#include "model/entrylink.h"
#include "model/gridentry.h"
#include "model/packedtexts.h"
#include "model/tekst.h"

#include <QByteArray>
#include <QList>

class film : public GridEntry {
public:
    // The block's header: the number of discs with whether the film is
    // lent, then the number of description lines (packed::writeNumber); then
    // the description lines, tytul, zdjecie, rodzaj and gdzie, in the order
    // of the data file.

    film(const Tekst &tytulFilmu, const Tekst &plikZdjecia, const Tekst &rodzajFilmu, const Tekst &gdzieJest,
         qint32 ile, const Linie &opisFilmu = {})
        : m_texts(pack(tytulFilmu.view(), plikZdjecia.view(), rodzajFilmu.view(), gdzieJest.view(), ile, opisFilmu))
    {
    }
    // A film read from a data file: its block, packed by the reader.
    explicit film(PackedTexts packed) noexcept : m_texts(std::move(packed)) {}
    film(const film &) = delete;
    film &operator=(const film &) = delete;

    Link<film> nastepny;
    Link<film> poprzedni;

    Tekst tytul() const { return Tekst::widok(titleAt()); }
    Tekst zdjecie() const { return text(1); }
    Tekst rodzaj() const { return text(2); }
    Tekst gdzie() const { return text(3); }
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

    // Makes a new block: every view of this film's texts ends.
    void setGdzie(const QByteArray &gdzieJest)
    {
        m_texts = pack(tytul().view(), zdjecie().view(), rodzaj().view(), gdzieJest, iloscCD(), opis());
    }

    Tekst sortKey() const { return tytul(); }
    // The grid's three columns: title, genre, whereabouts.
    Tekst gridColumn(int k) const { return text(k == 0 ? 0 : k == 1 ? 2 : 3); }

    static PackedTexts pack(const QByteArray &tytul, const QByteArray &zdjecie, const QByteArray &rodzaj,
                            const QByteArray &gdzie, qint32 ile, const Linie &opis)
    {
        PackedTextsBuilder b;
        b.number(ile, packed::lentMark(gdzie.constData(), gdzie.size()));
        b.number(qint32(opis.size()));
        for (const QByteArray &l : opis)
            b.text(l);
        for (const QByteArray *t : {&tytul, &zdjecie, &rodzaj, &gdzie})
            b.text(*t);
        return b.finish();
    }

    // Where the values lie, to fetch ahead of a walk.
    const void *texts() const { return m_texts.block(); }
    // zdjecie() and gdzie() with their lengths, in one walk.
    void zdjecieIGdzie(QByteArrayView &z, QByteArrayView &g) const { PackedTexts::secondAndFourth(titleAt(), z, g); }

private:
    const char *titleAt() const
    {
        qint32 lines;
        const char *first = packed::readNumber(packed::skipNumber(m_texts.block()), lines);
        return PackedTexts::skip(first, lines);
    }
    Tekst text(int k) const { return Tekst::widok(PackedTexts::skip(titleAt(), k)); }

    PackedTexts m_texts;
};
