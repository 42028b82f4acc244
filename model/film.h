// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One film disc: title, picture, genre, description lines, discs, whereabouts.

#include "model/gridentry.h"
#include "model/tekst.h"

#include <QByteArray>
#include <QList>

class film : public GridEntry {
public:
    film(Tekst tytulFilmu, Tekst plikZdjecia, Tekst rodzajFilmu, Tekst gdzieJest, qint32 ile, Linie opisFilmu = {})
        : tytul(std::move(tytulFilmu)), zdjecie(std::move(plikZdjecia)), rodzaj(std::move(rodzajFilmu)),
          opis(std::move(opisFilmu)), gdzie(std::move(gdzieJest)), iloscCD(ile)
    {
    }

    film *nastepny = nullptr;
    film *poprzedni = nullptr;
    Tekst tytul;
    Tekst zdjecie;
    Tekst rodzaj;
    Linie opis;
    Tekst gdzie;
    qint32 iloscCD;

    const Tekst &sortKey() const { return tytul; }
    // The grid's three columns: title, genre, whereabouts.
    const Tekst &gridColumn(int k) const { return k == 0 ? tytul : k == 1 ? rodzaj : gdzie; }
};
