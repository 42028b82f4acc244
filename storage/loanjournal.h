// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The loan journal "wypozyczenia.dat" beside the data files: who had which
// disc, from when to when. A line file in the data files' own conventions
// (Windows-1250, CR LF, one field a line), five lines a loan:
//
//   the category's name ("Filmy", "Muzyka", "Programy", "Gry", "Inne")
//   the entry's key: the name of its stored picture ("12.jpg"), which no
//     other entry of the category has and which a change replaces; a
//     deleted entry's loans keep theirs after kUsuniety
//   the borrower, bytes as the whereabouts holds them
//   the day lent, "YYYY-MM-DD", or "?" when not known
//   the day returned, the same, or an empty line while the disc is out
//
// The data files stay as they are: the journal is only added beside them,
// so a catalogue still moves to and from the Windows program, which leaves
// the journal alone.

#include "model/hugepages.h"
#include "model/kategoria.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <functional>
#include <vector>

struct Loan {
    Kategoria kategoria = Kategoria::Filmy;
    QByteArray klucz;
    QByteArray komu;
    QDate od;            // invalid: not known
    bool otwarta = true; // the disc is still out
    QDate zwrot;         // when closed; invalid: not known
};

// The loans of a journal: many, read at once.
using Loans = HugeVector<Loan>;

namespace LoanJournal {

inline constexpr const char *kPlik = "wypozyczenia.dat";
inline constexpr int kWierszyNaWpis = 5;
// Put before a deleted entry's key ("usunięty 12.jpg", in Windows-1250): no
// entry has such a key, since a picture's name begins with its number (a
// data file that names one otherwise is not read), so an entry later given
// the same number does not take the deleted one's loans for its own.
inline constexpr const char *kUsuniety = "usuni\xEAty ";

// The loans of a journal's bytes, in the order written. Their texts are
// views into the bytes (no copy): valid while the bytes are kept. A record
// that is not a loan throws a PlytomirError at its line (located by the
// caller). A NUL byte ends the text as in every line file: the loans before
// its line are read, the one it cuts and those after it are not, and
// parseInto answers the NUL's line (0 when there is none).
Loans parse(const QByteArray &bytes);
// The same into a list that is emptied first and keeps its room, so that a
// reader that reads again allocates nothing new.
qsizetype parseInto(const QByteArray &bytes, Loans &loans);

// The journal at path, its bytes left in `bytes` for the loans' texts to
// point into; a missing file is an empty journal. Errors name the file and,
// for a bad record, its line. Anything else under the name (a folder, a
// device, a symbolic link to nothing or in a loop) and a file that cannot
// be opened throw "Cannot open file %s" with the system's reason and no
// line: never taken for a missing journal, which a write would create.
Loans read(const QString &path, QByteArray &bytes);
// The same into `loans` (see parseInto), reading into `bytes` in the room it
// has: nothing may point into the bytes it held before. Answers the line of
// a NUL byte that ended the text, 0 when none did.
qsizetype readInto(const QString &path, QByteArray &bytes, Loans &loans);
// The same into memory of its own (the journal a loan book keeps).
qsizetype readInto(const QString &path, HugeBytes &bytes, Loans &loans);

// The journal's bytes.
QByteArray build(const Loans &loans);

// Writes the journal through the durable writer (beforeReplace as there).
void write(const QString &path, const Loans &loans, bool keepPrevious,
           const std::function<void(const QByteArray &)> &beforeReplace = {});

// "YYYY-MM-DD", or "?" for a day not known.
QByteArray dayText(const QDate &day);

} // namespace LoanJournal
