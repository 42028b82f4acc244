// SPDX-License-Identifier: GPL-3.0-or-later
// Deleting an entry: the collection drops it, the picture and tree files no
// other entry names are removed (or moved aside for an undo), and the tab's
// tree view is given the neighbour's tree.
#include "contents/contentstree.h"
#include "model/listamuzyka.h"
#include "storage/picturestore.h"

#include <QFileInfo>

void listaMuzyka::usun(PictureDisplay *image, HeldEntry *held)
{
    muzyka *sasiad = nullptr;
    muzyka *e = unlinkSelected(sasiad);
    if (!e)
        return;
    pomocniczy = e;
    auto dokoncz = [&] {
        if (held) {
            *held = HeldEntry{e->nazwa().toByteArray(), e->heldValues(), {}};
        }
        const auto usunPlik = [&](const QString &path) {
            if (!held)
                usunPlikWpisu(path);
            else
                held->pliki.push_back({path, holdEntryFile(path)});
        };
        if (fileUnshared(&muzyka::zdjecie, e->zdjecie()))
            usunPlik(picturePathOf(e));
        if (fileUnshared(&muzyka::plikDrzewa, e->plikDrzewa()))
            usunPlik(treePath(e));
        discard(e);
    };
    if (!sasiad) {
        if (drzewo)
            drzewo->clear();
        dokoncz();
        return;
    }
    if (image && QFileInfo(picturePathOf(sasiad)).isFile())
        image->showPicture(picturePathOf(sasiad));
    if (drzewo) {
        try {
            drzewo->load(treePath(sasiad));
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

int listaMuzyka::restore(const HeldEntry &e)
{
    for (const HeldEntry::MovedFile &m : e.pliki)
        if (!m.held.isEmpty())
            restoreHeldFile(m.held, m.path);
    muzyka *m = makeEntry(e);
    pomocniczy = m;
    wstaw(m);
    return rowOf(m);
}
