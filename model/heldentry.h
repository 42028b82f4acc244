// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// An entry taken out by a grid's Delete and kept for one undo: an owning
// copy of its values, from which the entry is made again as it was, and its
// files moved aside under hidden names in their own folders, from where the
// undo moves them back.

#include <QByteArray>
#include <QString>
#include <vector>

struct HeldEntry {
    QByteArray nazwa;    // the name (a film's title), for the messages about it
    QByteArray wartosci; // every value of the entry (muzyka::heldValues, film::heldValues)

    // A place the Delete left free: the entry's own file (no other entry
    // names it) was moved aside, or there was none to keep.
    struct MovedFile {
        QString path; // where the file stood
        QString held; // where it waits; empty when no file was kept
    };
    std::vector<MovedFile> pliki;
};
