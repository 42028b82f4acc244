// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/listafilmow.h"

#include "model/cp1250.h"

void listaFilmow::dodaj(const QByteArray &tytul, const QByteArray &zdjecie, const QByteArray &rodzaj,
                        const QByteArray &gdzie, qint32 iloscCD, QList<QByteArray> opis)
{
    // A caller that leaves opis out passes an empty list here.
    wstaw(makeEntry(Tekst(tytul), Tekst(zdjecie), Tekst(rodzaj), Tekst(gdzie), iloscCD, Linie(opis)));
}

QString listaFilmow::picturePathOf(const film *f) const
{
    // No separator is added, so katalogZdjec must already end with "/".
    return katalogZdjec + cp1250::toFileName(f->zdjecie().view());
}
