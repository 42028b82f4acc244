// SPDX-License-Identifier: GPL-3.0-or-later
// Deleting a film: the collection drops the entry, the picture store removes
// the picture file no other film names.
#include "model/listafilmow.h"
#include "storage/picturestore.h"

#include <QFileInfo>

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
