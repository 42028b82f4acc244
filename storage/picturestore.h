#pragma once
// The picture files of the entries: n.jpg in the category's picture folder.
// JPEG files the user picks are copied, BMP files converted to JPEG, and the
// folder's "brak.jpg" copied when no picture is given.

#include <QByteArray>
#include <QString>
#include <optional>

// Stores the chosen picture under number n; the answer is the picture name
// ("n.jpg"), or none when the chosen file is neither a JPG nor a BMP path
// (the message "Nieobsługiwany format pliku" has been shown, nothing written).
// Conversion errors (PlytomirError) reach the caller.
std::optional<QByteArray> zapiszZdjecie(const QString &katalogZdjec, const QString &wybrana, qint32 n);

// A byte copy; always true. A source that cannot be opened gives an empty
// destination; a destination that cannot be created is passed over.
bool kopiujPlik(const QString &zrodlo, const QString &cel);

// True when the fragment occurs in the text, letters compared without case.
bool zawiera(const QString &tekst, const QString &fragment);

// Converts a picture to a baseline JFIF file at quality 60 through libjpeg.
// Errors: "Cannot open file %s", "Bitmap image is not valid",
// "Unknown picture file extension (.%s)", "Cannot create file %s".
void konwertujNaJpg(const QString &cel, const QString &zrodlo);
