// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One catalogued disc of "Muzyka", "Programy", "Gry" or "Inne".

#include "model/gridentry.h"
#include "model/tekst.h"

#include <QByteArray>

class muzyka : public GridEntry {
public:
    // The seven entry values, in the order of the data file; the contents
    // mark is true exactly when it is "tak".
    muzyka(Tekst nazwaPlyty, Tekst plikZdjecia, Tekst opisPlyty, Tekst gdzieJest, qint32 ile, Tekst plik,
           const QByteArray &zawartosc)
        : muzyka(std::move(nazwaPlyty), std::move(plikZdjecia), std::move(opisPlyty), std::move(gdzieJest), ile,
                 std::move(plik), zawartosc == "tak")
    {
    }
    muzyka(Tekst nazwaPlyty, Tekst plikZdjecia, Tekst opisPlyty, Tekst gdzieJest, qint32 ile, Tekst plik,
           bool zawartosc)
        : plikDrzewa(std::move(plik)), nazwa(std::move(nazwaPlyty)), zdjecie(std::move(plikZdjecia)),
          opis(std::move(opisPlyty)), gdzie(std::move(gdzieJest)), maZawartosc(zawartosc), iloscCD(ile)
    {
    }

    muzyka *poprzedni = nullptr;
    muzyka *nastepny = nullptr;
    Tekst plikDrzewa;
    Tekst nazwa;
    Tekst zdjecie;
    Tekst opis;
    Tekst gdzie;
    bool maZawartosc;
    qint32 iloscCD;

    const Tekst &sortKey() const { return nazwa; }
    // The grid's three columns: name, description, whereabouts.
    const Tekst &gridColumn(int k) const { return k == 0 ? nazwa : k == 1 ? opis : gdzie; }
};
