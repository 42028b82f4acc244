#pragma once
// One catalogued disc of "Muzyka", "Programy", "Gry" or "Inne".

#include "model/gridmodel.h"

#include <QByteArray>

class muzyka {
public:
    // The seven entry values, in the order of the data file; the contents
    // mark is true exactly when it is "tak".
    muzyka(QByteArray nazwa_, QByteArray zdjecie_, QByteArray opis_, QByteArray gdzie_, qint32 iloscCD_,
           QByteArray plikDrzewa_, const QByteArray &zawartosc)
        : plikDrzewa(std::move(plikDrzewa_)), nazwa(std::move(nazwa_)), zdjecie(std::move(zdjecie_)),
          opis(std::move(opis_)), gdzie(std::move(gdzie_)), maZawartosc(zawartosc == "tak"), iloscCD(iloscCD_)
    {
    }

    muzyka *poprzedni = nullptr;
    muzyka *nastepny = nullptr;
    QByteArray plikDrzewa;
    QByteArray nazwa;
    QByteArray zdjecie;
    QByteArray opis;
    QByteArray gdzie;
    bool maZawartosc;
    qint32 iloscCD;

    const QByteArray &klucz() const { return nazwa; }
    GridModel::Row wiersz() const { return {nazwa, opis, gdzie}; }
};
