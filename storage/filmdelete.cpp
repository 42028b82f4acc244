// SPDX-License-Identifier: GPL-3.0-or-later
// Deleting a film: the collection drops the entry, the picture store removes
// the picture file no other film names.
#include "model/listafilmow.h"
#include "storage/picturestore.h"

#include <QFileInfo>

void listaFilmow::usun(PictureDisplay *image)
{
    film *sasiad = nullptr;
    film *f = unlinkSelected(sasiad);
    if (!f)
        return;
    if (sasiad && image && QFileInfo(picturePathOf(sasiad)).isFile())
        image->showPicture(picturePathOf(sasiad));
    if (fileUnshared(&film::zdjecie, f->zdjecie))
        usunPlikWpisu(picturePathOf(f));
    discard(f);
}
