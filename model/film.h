#pragma once
// One film disc: title, picture, genre, description lines, discs, whereabouts.

#include "model/gridmodel.h"

#include <QByteArray>
#include <QList>

class film {
public:
    film(QByteArray tytul_, QByteArray zdjecie_, QByteArray rodzaj_, QByteArray gdzie_, qint32 iloscCD_,
         QList<QByteArray> opis_ = {})
        : tytul(std::move(tytul_)), zdjecie(std::move(zdjecie_)), rodzaj(std::move(rodzaj_)),
          opis(std::move(opis_)), gdzie(std::move(gdzie_)), iloscCD(iloscCD_)
    {
    }

    film *nastepny = nullptr;
    film *poprzedni = nullptr;
    QByteArray tytul;
    QByteArray zdjecie;
    QByteArray rodzaj;
    QList<QByteArray> opis;
    QByteArray gdzie;
    qint32 iloscCD;

    const QByteArray &klucz() const { return tytul; }
    GridModel::Row wiersz() const { return {tytul, rodzaj, gdzie}; }
};
