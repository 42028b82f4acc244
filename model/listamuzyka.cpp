// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/listamuzyka.h"

#include "model/cp1250.h"

muzyka *listaMuzyka::element(int pozycja)
{
    muzyka *e = EntryList::element(pozycja);
    // When no entry is found the caller gets null, yet biezacy goes to the first entry: test the
    // result, not biezacy.
    biezacy = e ? e : pierwszy;
    return e;
}

void listaMuzyka::dodaj(const QByteArray &nazwa, const QByteArray &zdjecie, const QByteArray &opis,
                        const QByteArray &gdzie, qint32 iloscCD, const QByteArray &plikDrzewa,
                        const QByteArray &zawartosc)
{
    // Read before wstaw runs, so this is the first entry as it stood without the new one.
    biezacy = pierwszy;
    // Only the exact bytes "tak" give true; "Tak" or an empty text gives false.
    pomocniczy = makeEntry(Tekst(nazwa), Tekst(zdjecie), Tekst(opis), Tekst(gdzie), iloscCD, Tekst(plikDrzewa),
                           zawartosc == "tak");
    wstaw(pomocniczy);
}

QString listaMuzyka::picturePathOf(const muzyka *m) const
{
    return katalogZdjec + cp1250::toFileName(m->zdjecie().view());
}

QString listaMuzyka::treePath(const muzyka *m) const
{
    return katalogDrzew + cp1250::toFileName(m->plikDrzewa().view());
}
