// SPDX-License-Identifier: GPL-3.0-or-later
// Loans: a catalogue of 100,000 films, every one lent, with a journal of
// 100,000 open loans. Loading the journal (read, parsed and brought into
// line with the films) and the overview's list of every disc out (named,
// oldest first), each against the machine's floor for the journal: one read
// into a kept buffer, one pass finding the line ends.

#include "bench.h"

#include "catalogue/katalog.h"
#include "storage/linefile.h"
#include "storage/loanjournal.h"

#include <QDir>
#include <QRandomGenerator>

namespace {

constexpr int kLoans = 100000;

void makeCatalogue(const QString &dir)
{
    QDir(dir).mkpath(QStringLiteral("Dane"));
    QRandomGenerator rng(2026);
    const char *names[] = {"Kowalski", "Nowak", "Wi\x9Cniewska", "Ola", "Kasia \x8F\x9F\x9A\x62\xB3o", "Piotr"};
    LineFile::Builder films(qsizetype(kLoans) * 48);
    Loans loans;
    loans.reserve(kLoans);
    const QDate start(2020, 1, 1);
    for (int i = 0; i < kLoans; ++i) {
        const QByteArray picture = QByteArray::number(i + 1) + ".jpg";
        const QByteArray who = names[rng.bounded(6)];
        films.line("/");
        films.line("Film " + QByteArray::number(rng.bounded(1000000)));
        films.line(picture);
        films.line("dramat");
        films.line(who);
        films.line("1");
        loans.push_back({Kategoria::Filmy, picture, who, start.addDays(rng.bounded(2000)), true, QDate()});
    }
    LineFile::writeAll(dir + QStringLiteral("/Dane/danefilm.dat"), films.finish());
    LoanJournal::write(dir + QStringLiteral("/Dane/wypozyczenia.dat"), loans, false);
}

} // namespace

BENCH_CASE(loans, "loans")
{
    makeCatalogue(workDir);
    const QString journal = workDir + QStringLiteral("/Dane/wypozyczenia.dat");
    Katalog k;
    k.wczytaj(workDir);
    const double floor = bench::timeMs([&] { bench::readAndFindLineEnds(journal); }, 10);
    const double load = bench::timeMs([&] { k.wczytajWypozyczenia(false); }, 10);
    bench::report(QStringLiteral("loan journal load, 100,000 open loans (floor: read the journal and find its line "
                                 "ends)"),
                  load, floor);
    // Filled into the same rows each time, as the window's list refills its own.
    Katalog::Wypozyczone rows;
    size_t shown = 0;
    const double overview = bench::timeMs(
        [&] {
        k.wypozyczone(rows);
        shown = rows.wiersze.size();
        },
        10);
    if (shown != size_t(kLoans))
        qFatal("the overview lists %zu discs", shown);
    bench::report(QStringLiteral("loans overview opening, 100,000 open loans (floor: read the journal and find its "
                                 "line ends)"),
                  overview, floor);
}
