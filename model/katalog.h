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
#include <array>
#include <exception>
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
    // and left by a copy on this computer that ended without removing it
    // taken over. Another running copy holding it throws (the second copy
    // then reads and writes nothing). A lock that may be left over from
    // another computer (older than a few minutes) or that cannot be read as
    // a lock is taken over only when the user agrees; declined, it throws
    // Odmowa. A lock file that is not a plain readable file throws, naming
    // it. A folder where no lock can be made (a read-only medium) is said
    // once and opened for viewing only: without a lock nothing is written.
    // Once locked, the temporary files of writes that an ended run left
    // unfinished are removed.
    void zablokuj(const QString &katalogBazowy);

    // The user declined to open the catalogue; what was to be said was said.
    struct Odmowa : std::exception {
        const char *what() const noexcept override { return "Odmowa"; }
    };

    // Start-up from the base folder: binds each collection to its folders,
    // grid and tree, then reads the five data files. A data file that cannot
    // be read throws; nothing is written then. A data file whose reading a
    // NUL byte ended is said, and its category is written back only when the
    // user agrees.
    void otworz(const QString &katalogBazowy);

    // Whether the category's data file may be written in this run: not
    // without the catalogue's lock, and not when it was read only in part and
    // the user did not agree to write it so.
    bool zapisywalna(Kategoria k) const;

    // Whether the catalogue is open for viewing only (no lock could be taken).
    bool tylkoDoPrzegladania() const { return m_tylkoDoPrzegladania; }
    // For the handlers that would change the catalogue: true when they may;
    // otherwise says so and answers false.
    bool moznaZmieniac() const;

    // Reads the five data files from the base folder into the empty
    // collections and does nothing more: it writes nothing and holds nothing
    // of the folder, so a catalogue the window has open can be read too.
    void wczytaj(const QString &katalogBazowy);

    // Writes the data file of every category whose mark is set, in category
    // order, each keeping the version it replaces as "<name>~". A category
    // that may not be written (zapisywalna) is passed over, and said once. A
    // failing write throws with the file named on its first line; the files
    // written before it stay written, nothing is freed and the marks stay set.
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
    void zablokujWidok(const QString &tekst);

    std::unique_ptr<QLockFile> m_blokada;
    bool m_tylkoDoPrzegladania = false;
    std::array<bool, 5> m_bezZapisu{};   // read in part, not to be written
    std::array<bool, 5> m_powiedziane{}; // the passing over said
};
