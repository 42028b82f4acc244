// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The picture files of the entries: n.jpg in the category's picture folder.
// JPEG files the user picks are copied, BMP files converted to JPEG, and the
// folder's "brak.jpg" copied when no picture is given.

#include "storage/linefile.h"

#include <QByteArray>
#include <QString>
#include <optional>

// Takes the next entry number from a category's counter. The counter never
// wraps: at the largest 32-bit number no number is left, and the step that
// asked stops with an error before anything is stored.
qint32 nextNumber(qint32 &licznik);

// Deletes a file of a deleted entry (its picture, its tree file): into the
// desktop's trash, so that a deletion can be undone from the file manager.
// Where there is no desktop data folder it is removed outright; where there
// is one but its trash cannot be used, it is removed outright too, and the
// first time in a run a message says so.
void usunPlikWpisu(const QString &path);

// Moves a deleted entry's file aside for an undo: renamed to ".<name>.usuniety"
// in its own folder (one file system, so the move is whole or not at all).
// The answer is the held name, or empty when there was no file; a file that
// cannot be moved aside is deleted as usunPlikWpisu() does.
QString holdEntryFile(const QString &path);
// Moves a held file back to its name; one of the name that came meanwhile
// stays, and the held file is deleted then.
void restoreHeldFile(const QString &held, const QString &path);
// Whether a place a Delete left free takes its file back: nothing stands
// under the name, or a file of the very bytes held there (none when no file
// was held).
bool heldPlaceFree(const QString &held, const QString &path);
// Deletes a held file for good, as usunPlikWpisu() does, under its own name
// again where that is free, so that the desktop's trash knows it by it.
void dropHeldFile(const QString &held, const QString &path);

// Stores the chosen picture under number n; the answer is the picture name
// ("n.jpg"), or none when the chosen file is neither a JPG nor a BMP path
// (the message "Nieobsługiwany format pliku" has been shown, nothing written).
// Conversion errors (PlytomirError) reach the caller. *zapisane, when given,
// tells whether the picture file was written: a read-only file of the name
// stays as it was.
std::optional<QByteArray> zapiszZdjecie(const QString &katalogZdjec, const QString &wybrana, qint32 n,
                                        bool *zapisane = nullptr);

// A byte copy (a tree file carried over to a new number); always true. The
// file is read whole and written as the data files are: a source that cannot
// be read ("Cannot open file %s") or a destination that cannot be written
// ("Cannot create file %s", "Stream write error", with the system's reason)
// stops the copy with the error and leaves nothing under the destination's
// name that was not there before. beforeReplace as LineFile::writeAll's.
bool kopiujPlik(const QString &zrodlo, const QString &cel, const LineFile::BeforeReplace &beforeReplace = {});

// True when the fragment occurs in the text, letters compared without case.
bool zawiera(const QString &tekst, const QString &fragment);

// Converts a picture to a baseline JFIF file at quality 60 through libjpeg.
// Errors: "Cannot open file %s", "Bitmap image is not valid",
// "Unknown picture file extension (.%s)", "Cannot create file %s".
void konwertujNaJpg(const QString &cel, const QString &zrodlo);
