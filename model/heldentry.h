// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// An entry taken out by a grid's Delete and kept for one undo: its values as
// the data file holds them, and its files moved aside under hidden names in
// their own folders, from where the undo moves them back.

#include <QByteArray>
#include <QList>
#include <QString>
#include <vector>

struct HeldEntry {
    // Name (title), picture, description (film kind), whereabouts, tree file
    // (none for films).
    QByteArray nazwa, zdjecie, opis, gdzie, plikDrzewa;
    qint32 iloscCD = 0;
    bool maZawartosc = false;
    QList<QByteArray> linie; // a film's description lines

    // A place the Delete left free: the entry's own file (no other entry
    // names it) was moved aside, or there was none to keep.
    struct MovedFile {
        QString path; // where the file stood
        QString held; // where it waits; empty when no file was kept
    };
    std::vector<MovedFile> pliki;
};
