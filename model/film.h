#pragma once
// One film disc: title, picture, genre, description lines, discs, whereabouts.

#include "model/gridmodel.h"

#include <QByteArray>
#include <QList>

class film {
public:
    film(QByteArray tytul, QByteArray zdjecie, QByteArray rodzaj, QByteArray gdzie, qint32 iloscCD,
         QList<QByteArray> opis = {})
        : tytul(std::move(tytul)), zdjecie(std::move(zdjecie)), rodzaj(std::move(rodzaj)),
          opis(std::move(opis)), gdzie(std::move(gdzie)), iloscCD(iloscCD)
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
