// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/listafilmow.h"

#include "model/cp1250.h"
#include "storage/picturestore.h"

#include <QFile>
#include <QFileInfo>

void listaFilmow::dodaj(const QByteArray &tytul, const QByteArray &zdjecie, const QByteArray &rodzaj,
                        const QByteArray &gdzie, qint32 iloscCD, QList<QByteArray> opis)
{
    wstaw(utworz(Tekst(tytul), Tekst(zdjecie), Tekst(rodzaj), Tekst(gdzie), iloscCD, Linie(opis)));
}

QString listaFilmow::sciezkaZdjecia(const film *f) const
{
    return katalogZdjec + cp1250::toFileName(f->zdjecie.view());
}

void listaFilmow::usun(PictureDisplay *image)
{
    film *sasiad = nullptr;
    film *f = odlaczWybrany(sasiad);
    if (!f)
        return;
    if (sasiad && image && QFileInfo(sciezkaZdjecia(sasiad)).isFile())
        image->showPicture(sciezkaZdjecia(sasiad));
    if (plikDoUsuniecia(&film::zdjecie, f->zdjecie))
        usunPlikWpisu(sciezkaZdjecia(f));
    wyrzuc(f);
}
