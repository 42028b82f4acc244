// SPDX-License-Identifier: GPL-3.0-or-later
// Deleting a film: the collection drops the entry, the picture store removes
// the picture file no other film names, or moves it aside for an undo.
#include "model/listafilmow.h"
#include "storage/picturestore.h"

#include <QFileInfo>

void listaFilmow::usun(PictureDisplay *image, HeldEntry *held)
{
    film *sasiad = nullptr;
    film *f = unlinkSelected(sasiad);
    if (!f)
        return;
    if (sasiad && image && QFileInfo(picturePathOf(sasiad)).isFile())
        image->showPicture(picturePathOf(sasiad));
    if (held) {
        *held = HeldEntry{f->tytul().toByteArray(), f->heldValues(), {}};
    }
    if (fileUnshared(&film::zdjecie, f->zdjecie())) {
        const QString path = picturePathOf(f);
        if (!held)
            usunPlikWpisu(path);
        else
            held->pliki.push_back({path, holdEntryFile(path)});
    }
    discard(f);
}

int listaFilmow::restore(const HeldEntry &e)
{
    for (const HeldEntry::MovedFile &m : e.pliki)
        if (!m.held.isEmpty())
            restoreHeldFile(m.held, m.path);
    film *f = makeEntry(e);
    wstaw(f);
    return rowOf(f);
}
