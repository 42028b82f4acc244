#pragma once
// One catalogued disc of "Muzyka", "Programy", "Gry" or "Inne".

#include "model/gridmodel.h"

#include <QByteArray>

class muzyka {
public:
    // The seven entry values, in the order of the data file; the contents
    // mark is true exactly when it is "tak".
    muzyka(QByteArray nazwa, QByteArray zdjecie, QByteArray opis, QByteArray gdzie, qint32 iloscCD,
           QByteArray plikDrzewa, const QByteArray &zawartosc)
        : plikDrzewa(std::move(plikDrzewa)), nazwa(std::move(nazwa)), zdjecie(std::move(zdjecie)),
          opis(std::move(opis)), gdzie(std::move(gdzie)), maZawartosc(zawartosc == "tak"), iloscCD(iloscCD)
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
