// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// All films of the catalogue in title order, mirrored in the film grid.

#include "model/entrylist.h"
#include "model/film.h"
#include "model/heldentry.h"
#include "model/picturedisplay.h"

#include <QString>
#include <functional>

class listaFilmow : public EntryList<listaFilmow, film> {
public:
    QString katalogZdjec;  // the film picture folder, ending with "/"
    QString katalogDanych; // the data folder, ending with "/"
    qint32 numerZdjecia = 0;

    void dodaj(const QByteArray &tytul, const QByteArray &zdjecie, const QByteArray &rodzaj, const QByteArray &gdzie,
               qint32 iloscCD, QList<QByteArray> opis = {});
    // Deletes the selected film with its picture file; the image shows the
    // neighbour's picture when there is one (storage/filmdelete.cpp). With
    // held the film's values are kept there and its file moved aside, for
    // restore() to add the film again as it was; the answer is its row.
    void usun(PictureDisplay *image, HeldEntry *held = nullptr);
    int restore(const HeldEntry &e);

    // The film data file (storage/filmfile.cpp).
    void wczytaj(const QString &nazwa);
    // Reads and parses the data file without taking it in (see FileReading); what
    // stops the reading is kept in it, never thrown.
    FileReading parseFile(const QString &nazwa);
    // Writes the data file; with zachowajPoprzednia the version it replaces
    // stays as "<name>~". przedZamiana, when given, is the write's last look
    // at the old file before the new one takes its place
    // (LineFile::BeforeReplace).
    void zapisz(const QString &nazwa, bool zachowajPoprzednia = true,
                const std::function<void(const QByteArray &)> &przedZamiana = {}) const;

    // The film import (storage/filmimport.cpp).
    void importuj(const QString &lista, const QString &katalog);

    QString picturePathOf(const film *f) const;
};
