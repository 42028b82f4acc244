// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The catalogue's state, owned by the main window: the five collections with
// their grids and tree views' models, the base folder, the changed marks and
// the tab handlers' shared state. Start-up loads every data file; the close
// writes back the categories whose mark is set.

#include "contents/contentstree.h"
#include "model/gridmodel.h"
#include "model/kategoria.h"
#include "model/listafilmow.h"
#include "model/listamuzyka.h"

#include <QString>
#include <memory>

class QLockFile;

class Katalog {
public:
    Katalog();
    ~Katalog();
    Katalog(const Katalog &) = delete;
    Katalog &operator=(const Katalog &) = delete;

    // Takes the catalogue folder for this run, before anything in it is read:
    // a lock file in the base folder, held until the catalogue is destroyed,
    // and left by a copy that ended without removing it taken over. Another
    // running copy holding it throws (the second copy then reads and writes
    // nothing). A folder where no lock can be made (a read-only medium) is
    // said once and opened without one. Once locked, the temporary files of
    // writes that an ended run left unfinished are removed.
    void zablokuj(const QString &katalogBazowy);

    // Start-up from the base folder: binds each collection to its folders,
    // grid and tree, then reads the five data files. A data file that cannot
    // be read throws; nothing is written then.
    void otworz(const QString &katalogBazowy);

    // Reads the five data files from the base folder into the empty
    // collections and does nothing more: it writes nothing and holds nothing
    // of the folder, so a catalogue the window has open can be read too.
    void wczytaj(const QString &katalogBazowy);

    // Writes the data file of every category whose mark is set, in category
    // order, each keeping the version it replaces as "<name>~". A failing
    // write throws with the file named on its first line; the files written
    // before it stay written, nothing is freed and the marks stay set.
    void zapiszZmienione();

    // The current folder as a base folder: its path when that names it, else
    // "." (a folder whose name is not UTF-8, say a Windows-1250 name copied
    // over, has no QString path), so that every file is reached relative to
    // the current folder, which the program never changes.
    static QString currentFolder();

    // Frees every entry: films first, then the four entry collections.
    void zwolnij();

    QString katalogBazowy;
    QByteArray prefiksSzukania;
    bool zmienioneFilmy = false;
    bool zmienioneMuzyka = false;
    bool zmienioneProgramy = false;
    bool zmienioneGry = false;
    bool zmienioneInne = false;
    bool edycjaMuzyka = false;
    bool edycjaProgramy = false;
    bool edycjaGry = false;
    bool edycjaInne = false;

    GridModel filmGrid;
    GridModel muzykaGrid, programyGrid, gryGrid, inneGrid;
    ContentsTree muzykaTree, programyTree, gryTree, inneTree;

    listaFilmow filmy;
    listaMuzyka muzyka, programy, gry, inne;

    // The family by category (entry categories only where a tree is meant).
    bool &zmienione(Kategoria k);
    bool &edycja(Kategoria k);
    GridModel &grid(Kategoria k);
    ContentsTree &tree(Kategoria k);
    listaMuzyka &lista(Kategoria k);

    // The name of the lock file in the base folder.
    static const char *const kPlikBlokady;

private:
    std::unique_ptr<QLockFile> m_blokada;
};
