// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The entries of one catalogued category in name order, mirrored in the tab's
// grid, with the tab's tree view holding the selected entry's contents tree.

#include "model/entrylist.h"
#include "model/heldentry.h"
#include "model/muzyka.h"
#include "model/picturedisplay.h"

#include <QString>
#include <functional>

class ContentsTree;

class listaMuzyka : public EntryList<listaMuzyka, muzyka> {
public:
    QString katalogBazowy;
    QString katalogZdjec;  // the category's picture folder, ending with "/"
    QString katalogDanych; // the data folder, ending with "/"
    QString katalogDrzew;  // the category's tree-file folder, ending with "/"
    qint32 ostatniNumer = 0;
    muzyka *biezacy = nullptr; // where the last walk stopped
    muzyka *pomocniczy = nullptr;
    ContentsTree *drzewo = nullptr; // the tab's tree view's tree, handed in by the catalogue

    muzyka *element(int pozycja);
    void dodaj(const QByteArray &nazwa, const QByteArray &zdjecie, const QByteArray &opis, const QByteArray &gdzie,
               qint32 iloscCD, const QByteArray &plikDrzewa, const QByteArray &zawartosc);
    // Deletes the selected entry with its picture and tree files; shows the
    // neighbour's picture and loads its whole tree into drzewo
    // (contents/entrydelete.cpp). With held the entry's values are kept
    // there and its files moved aside, for restore() to add the entry again
    // as it was; the answer is its row.
    void usun(PictureDisplay *image, HeldEntry *held = nullptr);
    int restore(const HeldEntry &e);

    // The next hit of the search through the tree files (contents/search.cpp).
    bool znajdzDalej(const QByteArray &tekst, qint32 &nrWpisu, qint32 &nrLinii);

    // The entry data file (storage/entryfile.cpp).
    void wczytaj(const QString &nazwa);
    // Reads and parses the data file without taking it in (see FileReading); what
    // stops the reading is kept in it, never thrown.
    FileReading parseFile(const QString &nazwa);
    // Writes the data file; with zachowajPoprzednia the version it replaces
    // stays as "<name>~". przedZamiana, when given, is the write's last look
    // at the old file before the new one takes its place
    // (LineFile::BeforeReplace).
    void zapisz(const QString &nazwa, bool zachowajPoprzednia = true,
                const std::function<void(const QByteArray &)> &przedZamiana = {});

    QString picturePathOf(const muzyka *m) const;
    QString treePath(const muzyka *m) const;
};
