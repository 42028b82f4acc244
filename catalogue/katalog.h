// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The catalogue's state, owned by the main window: the five collections with
// their grids and tree views' models, the base folder and the changed marks.
// Start-up loads every data file; every change is announced on one feed
// (feed()), a changed category is written a moment after its last change
// (the autosave, which follows the feed), and the close writes back the
// categories whose mark is set.

#include "catalogue/changefeed.h"
#include "catalogue/loanbook.h"
#include "contents/contentstree.h"
#include "model/gridmodel.h"
#include "model/kategoria.h"
#include "model/listafilmow.h"
#include "model/listamuzyka.h"
#include "storage/linefile.h"

#include <QElapsedTimer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <array>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QLockFile;

// A category's changed mark. It reads and is set like the flag it always was,
// and is never cleared by writing; the close writes the categories marked.
// Besides, it knows whether the category changed since its data file was
// last written. Setting it starts nothing: the autosave follows the
// catalogue's changes (Katalog::feed).
class ChangedMark {
public:
    ChangedMark() = default;
    ChangedMark(const ChangedMark &) = delete;

    ChangedMark &operator=(bool set)
    {
        m_set = m_unsaved = set;
        return *this;
    }
    // As between flags: "a = b = true" sets both.
    ChangedMark &operator=(const ChangedMark &other) { return *this = bool(other); }
    operator bool() const { return m_set; }
    bool unsaved() const { return m_unsaved; } // changed since the last write

private:
    friend class Katalog;
    bool m_set = false;
    bool m_unsaved = false;
};

class Katalog {
public:
    Katalog();
    ~Katalog();
    Katalog(const Katalog &) = delete;
    Katalog &operator=(const Katalog &) = delete;

    // Takes the catalogue folder for this run, before anything read from it
    // is taken in: a lock file in the base folder, held until the catalogue
    // is destroyed, and left by a copy on this computer that ended without
    // removing it taken over. Another running copy holding it throws (the
    // second copy then takes in and writes nothing). A lock that may be left over from
    // another computer (older than a few minutes) or that cannot be read as
    // a lock is taken over only when the user agrees; declined, it throws
    // Declined. A lock file that is not a plain readable file throws, naming
    // it. A folder where no lock can be made (a read-only medium) is said
    // once and opened for viewing only: without a lock nothing is written.
    // Once locked, the temporary files of writes that an ended run left
    // unfinished are removed.
    void takeLock(const QString &katalogBazowy);

    // Gives the lock up at once, for an end of the program that destroys
    // nothing (the display gone); nothing is written after it.
    void releaseLock();

    // The user declined to open the catalogue; what was to be said was said.
    struct Declined : std::exception {
        const char *what() const noexcept override { return "Declined"; }
    };

    // Start-up from the base folder: binds each collection to its folders,
    // grid and tree, then reads the five data files. A data file that cannot
    // be read throws; nothing is written then. A data file whose reading a
    // NUL byte ended is said, and its category is written back only when the
    // user agrees.
    void openCatalogue(const QString &katalogBazowy);

    // Whether the category's data file may be written in this run: not
    // without the catalogue's lock, and not when it was read only in part and
    // the user did not agree to write it so.
    bool mayWrite(Kategoria k) const;

    // Whether the catalogue is open for viewing only (no lock could be taken).
    bool viewOnly() const { return m_tylkoDoPrzegladania; }
    // For the handlers that would change the catalogue: true when they may;
    // otherwise says so and answers false.
    bool mayChange() const;

    // Reads the five data files from the base folder into the empty
    // collections and does nothing more: it writes nothing and holds nothing
    // of the folder, so a catalogue the window has open can be read too.
    void wczytaj(const QString &katalogBazowy);

    // wczytaj in two steps, so that the reading runs beside other work (the
    // window being built): startReading binds the collections to the base
    // folder and reads and parses the five files on other threads, touching
    // nothing but the collections' own entries; finishReading waits for them
    // (helping with any file not begun) and takes them in, as wczytaj does.
    // openCatalogue finishes a reading that was started, or reads. With
    // andJournal the loan journal is read beside the files too, for
    // openCatalogue's wczytajWypozyczenia to take.
    void startReading(const QString &katalogBazowy, bool andJournal = false);
    void finishReading();

    // Which marked categories a pass writes: the close writes every one, the
    // autosave those changed since their last write.
    enum class Pass { Close, Autosave };

    // The current folder as a base folder: its path when that names it, else
    // "." (a folder whose name is not UTF-8, say a Windows-1250 name copied
    // over, has no QString path), so that every file is reached relative to
    // the current folder, which the program never changes.
    static QString currentFolder();

    // Writes the data file of every category whose mark is set, in category
    // order. "<name>~" keeps the file as it stood before this run first
    // replaced it: the run's first write takes it, later writes (autosaves, a
    // retried close) leave it. A category that may not be written
    // (mayWrite) is passed over, and said once by the close. A failing
    // write throws with the file named on
    // its first line; the files written before it stay written, nothing is
    // freed and the marks stay set. The autosave goes on past a failing
    // category to the next and throws the first failure at the end.
    void writeChanged(Pass pass = Pass::Close);

    // Writes one category's data file; every pass writes through it.
    void writeCategory(Kategoria k);

    // A data file, the journal or a tree file that this run was about to
    // replace had been changed by another program since the run read or
    // last wrote it (or put there where the run had none): that version was
    // kept beside it under the names given, and the run's own was written.
    // Said once, never over a dialog: by the autosave once no dialog is
    // open, or by the close (writeChanged) at the latest.
    void keptAside(const QString &file, const QStringList &names);

    // The autosave's step, run a moment after the last change: writes every
    // category changed since its last write. A category written while a
    // dialog is open is written once more after the dialog has closed. A
    // failure is said once, and again only after a write succeeded or a close
    // failed; the data and the marks stay, and the next change or the close
    // tries again.
    void autosave();

    // Frees every entry and the data files' bytes: films first, then the four entry collections. The
    // autosave ends here: nothing is written from emptied collections.
    void releaseAll();

    // How long after the last change the autosave runs, in milliseconds (a
    // burst of changes is written once). Tests make it short.
    int autosaveDelay = 2000;
    // Whether the user is answering a dialog: an autosave's failure is said
    // only once no dialog is open, never over one. Set by the window.
    std::function<bool()> inDialog;

    QString katalogBazowy;
    ChangedMark zmienioneFilmy;
    ChangedMark zmienioneMuzyka;
    ChangedMark zmienioneProgramy;
    ChangedMark zmienioneGry;
    ChangedMark zmienioneInne;

    GridModel filmGrid;
    GridModel muzykaGrid, programyGrid, gryGrid, inneGrid;
    ContentsTree muzykaTree, programyTree, gryTree, inneTree;

    listaFilmow filmy;
    listaMuzyka muzyka, programy, gry, inne;

    // The loans: the journal beside the data files, with a changed mark of
    // its own that the autosave and the close write like a category's, after
    // the five data files.
    LoanBook wypozyczenia;
    ChangedMark zmienioneWypozyczenia;
    QString plikWypozyczen() const { return filmy.katalogDanych + QLatin1String(LoanJournal::kPlik); }

    // Reads the loan journal and brings it into line with the collections
    // just read. A journal that cannot be read is said, naming its file and
    // line; the catalogue goes on with the loans the collections show, from
    // days not known, and with setAside the bad journal is renamed aside
    // (never overwritten) so that a new one can be written. What is no file
    // that could be read (a folder, a link to nothing or in a loop, a file
    // the user may not read) is said with the system's reason and neither
    // moved nor written. A NUL byte that hid loans is said with its line,
    // and the journal is written back only when the user agrees; days after
    // today are said, and shown as not known.
    void wczytajWypozyczenia(bool setAside);

    // The catalogue's changes, announced once each is done (changefeed.h).
    // Katalog's own steps announce theirs; a change made elsewhere (an entry
    // a dialog added, a tree file a tab wrote) is announced through
    // announce(). Announcing marks the category changed (a tree file written
    // alone does not: it is no change of the data file), and the autosave
    // follows, as does whoever keeps the tree files' bytes (TreeFiles).
    ChangeFeed &feed() { return m_feed; }
    void announce(const CatalogueChange &change);

    // The lending steps, for the entry at a grid's row: the collection's
    // step, then the journal; announced as lent, or returned when the disc
    // is home again.
    void pozycz(Kategoria k, int row, const QByteArray &komu);
    void oddaj(Kategoria k, int row);
    // Before the entry at a row is deleted: its open loan ends today, and
    // its loans are set apart (LoanBook::setApart), never to be taken for
    // those of an entry given its number again. What was set apart, for an
    // undo.
    LoanBook::SetApart usuwany(Kategoria k, int row);
    // After a change's OK added the new version, before the old one (at the
    // row) is deleted: the new version takes over the loans.
    void zmieniony(Kategoria k, int row);
    // The rest of an entry's change (F4, the disc notice's "Skanuj
    // ponownie") once its OK added the new version: the category is marked
    // changed, the new version takes over the loans (zmieniony) and the old
    // one, at the row, goes with its files (selected for the collection's
    // usun, which deletes the selected entry). Announced as modified.
    void replaceEntry(Kategoria k, int row, PictureDisplay *image);
    // A grid's Delete of the entry at a row, kept for one undo: the held
    // files of the Delete before go for good first, then the entry goes with
    // its files moved aside (catalogue/deleteundo.cpp), and its loans set
    // apart (usuwany()). The category is marked before anything goes, so
    // that whatever stops the deletion part way, the close writes what it
    // did.
    void deleteEntry(Kategoria k, int row, PictureDisplay *image);
    // A tree's Delete of its selected node with everything under it: the
    // tree file of the entry at the row is written at once and the entry's
    // contents mark follows the root; the parent is selected. The tree as
    // it stood is kept for one undo, in place of the grid's Delete held
    // before (whose files then go for good).
    void deleteBranch(Kategoria k, int row);
    // Undoes the last Delete, of a grid or of a tree. A grid's: the files go
    // back to their names, the entry is added again and selected, and its
    // loans are its own again, an open one as it was. A tree's,
    // while its entry is in the catalogue with the tree file as the Delete
    // left it: the file is written back as it stood, and the answer says
    // where the entry and the restored node stand, for the window to show
    // them. Either way the category is marked changed. None when nothing is
    // held or the tree has changed since.
    struct Undone {
        Kategoria kategoria;
        int row = -1;  // a tree's entry's grid row
        int node = -1; // the restored node's place in its tree (pre-order); -1 for a grid's entry
    };
    std::optional<Undone> undoDelete();
    // The held Delete goes for good (a grid's files are deleted): the next
    // Delete and the end of the session.
    void dropHeldDelete();
    // After the film import: imported lent films get their open loans;
    // announced as an import.
    void zaimportowano();
    // Every disc out, oldest loan first and those from a day not known last
    // (then by category and name): what the overview and the command line
    // list. The list holds copies of its rows' texts, made as it was (in one
    // array): a row's texts are views of that array, valid as long as the
    // list is; a text kept without the list is copied out (toByteArray()).
    struct Wypozyczona {
        Kategoria kategoria;
        QByteArrayView klucz;
        QByteArrayView plyta; // the name, for films the title
        QByteArrayView komu;
        QDate od;
    };
    struct Wypozyczone {
        std::vector<Wypozyczona> wiersze;
        QByteArray teksty; // what the rows' texts are views of
    };
    Wypozyczone wypozyczone() const;
    // The same into a list that keeps its room (a window's rows filled anew).
    void wypozyczone(Wypozyczone &list) const;
    // The key the journal knows the entry at a row by (its picture's name);
    // empty when no entry stands there.
    QByteArray kluczWiersza(Kategoria k, int row) const;
    // Today, for the journal; tests may set another day.
    QDate dzis() const { return m_dzis.isValid() ? m_dzis : QDate::currentDate(); }
    void ustawDzis(const QDate &day) { m_dzis = day; }

    // The family by category. Films have no tree and no entry collection:
    // tree() and lista() asked for them throw (PlytomirError).
    ChangedMark &changedMark(Kategoria k);
    GridModel &grid(Kategoria k);
    ContentsTree &tree(Kategoria k);
    listaMuzyka &lista(Kategoria k);

    // The name of the lock file in the base folder.
    static const char *const kPlikBlokady;

private:
    ChangeFeed m_feed;
    // The catalogue's own following of its feed: the autosave, the tree
    // files' listeners.
    void follow(const CatalogueChange &change);
    struct HeldDelete {
        Kategoria kategoria;
        HeldEntry wpis;
        LoanBook::SetApart wypozyczenia = {};
    };
    std::optional<HeldDelete> m_held;
    struct HeldBranch {
        Kategoria kategoria;
        const ::muzyka *wpis; // compared, never read, until found in its collection
        QString plik;         // its tree file
        int wezel;            // the node deleted, by its place in the tree (pre-order)
        QByteArray przed, po; // the tree file before and after the Delete
        bool maZawartosc;
    };
    std::optional<HeldBranch> m_heldBranch;
    std::optional<Undone> undoBranch(HeldBranch h);

    struct Reading; // the five files' reading on other threads
    std::unique_ptr<Reading> m_reading;

    void openForViewing(const QString &tekst);
    void changed(); // a change was announced: the autosave runs a moment later
    struct Generation;
    bool keepsPrevious(Generation &g, const QString &path);
    void written(Generation &g, const QString &path); // after a write succeeded
    void writeJournal();
    // The collections' lent entries looked up in the loan book as they were
    // read (none for a collection read before the journal): each in the
    // order its collection keeps them.
    using LentAhead = std::array<std::optional<std::vector<LoanBook::Entry>>, kategorie.size()>;
    LoanBook::LentEntries loanEntries(LentAhead ahead = {}) const;
    // The journal is not to be written in this run: nothing readable stood
    // under its name, a bad one could not be set aside, or a NUL byte hid
    // loans and the user did not agree to write it without them.
    bool m_journalNotWritten = false;
    bool m_journalPassedOverSaid = false;
    void journalPassedOver();       // the close says once that the journal was not written
    void sayDaysAfterToday() const; // of the journal just read
    // The journal read beside the data files, not yet taken: what its
    // reading threw, or nothing.
    std::optional<std::exception_ptr> m_journalAhead;
    LentAhead m_lentAhead; // looked up in that journal
    QDate m_dzis;

    std::unique_ptr<QLockFile> m_blokada;
    bool m_tylkoDoPrzegladania = false;
    std::array<bool, 5> m_bezZapisu{};   // read in part, not to be written
    std::array<bool, 5> m_powiedziane{}; // the passing over said

    QTimer m_autosave;
    QElapsedTimer m_burst;           // since the first change the autosave has not written yet
    bool m_autosaving = false;       // from start-up to the close
    bool m_writeWanted = false;      // a mark was set since the autosave last ran
    bool m_againAfterDialog = false; // written during a dialog: once more after it
    bool m_failureSaid = false;      // the autosave's failure has been said
    QString m_failureOwed;           // a failure to say once no dialog is open
    QStringList m_keptOwed;          // other programs' versions kept, to say the same way
    void sayKept();

    // The data file as this run found it, taken at the run's first write of
    // the category: while the file there is still that one, a write keeps it
    // as "<name>~". Besides, the file as this run read or last wrote it.
    struct Generation {
        bool taken = false;
        bool existed = false;
        quint64 device = 0, inode = 0;
        LineFile::Watched watched;
    };
    std::array<Generation, 5> m_generation{};
    Generation m_journalGeneration{};
};
