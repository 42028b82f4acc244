// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/listamuzyka.h"

#include "contents/contentstree.h"
#include "model/cp1250.h"
#include "storage/picturestore.h"

#include <QFile>
#include <QFileInfo>

muzyka *listaMuzyka::element(int pozycja)
{
    muzyka *e = EntryList::element(pozycja);
    biezacy = e ? e : pierwszy;
    return e;
}

void listaMuzyka::dodaj(const QByteArray &nazwa, const QByteArray &zdjecie, const QByteArray &opis,
                        const QByteArray &gdzie, qint32 iloscCD, const QByteArray &plikDrzewa,
                        const QByteArray &zawartosc)
{
    biezacy = pierwszy;
    pomocniczy = utworz(Tekst(nazwa), Tekst(zdjecie), Tekst(opis), Tekst(gdzie), iloscCD, Tekst(plikDrzewa),
                        zawartosc == "tak");
    wstaw(pomocniczy);
}

QString listaMuzyka::sciezkaZdjecia(const muzyka *m) const
{
    return katalogZdjec + cp1250::toFileName(m->zdjecie.view());
}

QString listaMuzyka::sciezkaDrzewa(const muzyka *m) const
{
    return katalogDrzew + cp1250::toFileName(m->plikDrzewa.view());
}

void listaMuzyka::usun(PictureDisplay *image)
{
    muzyka *sasiad = nullptr;
    muzyka *e = odlaczWybrany(sasiad);
    if (!e)
        return;
    pomocniczy = e;
    auto dokoncz = [&] {
        if (plikDoUsuniecia(&muzyka::zdjecie, e->zdjecie))
            usunPlikWpisu(sciezkaZdjecia(e));
        if (plikDoUsuniecia(&muzyka::plikDrzewa, e->plikDrzewa))
            usunPlikWpisu(sciezkaDrzewa(e));
        wyrzuc(e);
    };
    if (!sasiad) {
        if (drzewo)
            drzewo->clear();
        dokoncz();
        return;
    }
    if (image && QFileInfo(sciezkaZdjecia(sasiad)).isFile())
        image->showPicture(sciezkaZdjecia(sasiad));
    if (drzewo) {
        try {
            drzewo->load(sciezkaDrzewa(sasiad));
        } catch (...) {
            // The neighbour's tree file cannot be read: the deletion still ends
            // completely, the view holds no tree that is not the neighbour's,
            // and the error goes on to be shown.
            drzewo->clear();
            dokoncz();
            throw;
        }
    }
    dokoncz();
}
