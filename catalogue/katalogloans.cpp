// SPDX-License-Identifier: GPL-3.0-or-later
// The catalogue's side of the loan journal: reading it at start, keeping it
// in line with the lending steps, writing it with the data files.

#include "catalogue/katalog.h"
#include "model/error.h"
#include "model/messages.h"
#include "storage/linefile.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <limits>
#include <utility>

void Katalog::writeJournal()
{
    const QString path = plikWypozyczen();
    const bool keep = keepsPrevious(m_journalGeneration, path);
    try {
        LoanJournal::write(path, wypozyczenia.loans(), keep);
    } catch (const PlytomirError &e) {
        throw e.naming(path);
    }
    zmienioneWypozyczenia.m_unsaved = false;
}

std::vector<LoanBook::Entry> Katalog::loanEntries() const
{
    std::vector<LoanBook::Entry> out;
    out.reserve(size_t(filmy.ilosc));
    for (const film *f = filmy.pierwszy; f; f = f->nastepny)
        out.push_back({Kategoria::Filmy, f->zdjecie.view(), f->gdzie.view()});
    for (Kategoria k : {Kategoria::Muzyka, Kategoria::Programy, Kategoria::Gry, Kategoria::Inne})
        for (const ::muzyka *e = const_cast<Katalog *>(this)->lista(k).pierwszy; e; e = e->nastepny)
            out.push_back({k, e->zdjecie.view(), e->gdzie.view()});
    return out;
}

namespace {

// A free name beside the bad journal to keep it under.
QString asideName(const QString &path)
{
    const QString base = path + QStringLiteral(".uszkodzony");
    QString name = base;
    for (int n = 2; QFile::exists(name) || QFileInfo(name).isSymLink(); ++n)
        name = base + u'-' + QString::number(n);
    return name;
}

} // namespace

void Katalog::wczytajWypozyczenia(bool setAside)
{
    const QString path = plikWypozyczen();
    m_journalAside = false;
    try {
        QByteArray bytes;
        std::vector<Loan> loans = LoanJournal::read(path, bytes);
        wypozyczenia.replace(std::move(loans), std::move(bytes));
    } catch (const PlytomirError &e) {
        wypozyczenia.clear();
        QString tekst =
            QString::fromUtf8("Nie można odczytać dziennika wypożyczeń:\n%1\n").arg(shownErrorText(e.message()));
        if (setAside) {
            const QString aside = asideName(path);
            if (std::rename(QFile::encodeName(path).constData(), QFile::encodeName(aside).constData()) == 0) {
                tekst += QString::fromUtf8("Plik przeniesiono do %1; wypożyczone płyty mają teraz nieznane daty.")
                             .arg(aside);
            } else {
                m_journalAside = true;
                tekst += QString::fromUtf8("Nie udało się go odłożyć (%1): dziennik nie będzie zapisywany.")
                             .arg(LineFile::systemReason(errno));
            }
        } else {
            tekst += QString::fromUtf8("Wypożyczone płyty mają nieznane daty.");
        }
        Messages::show(tekst);
    }
    if (wypozyczenia.reconcile(loanEntries()))
        zmienioneWypozyczenia = true;
}

QByteArray Katalog::kluczWiersza(Kategoria k, int row) const
{
    Katalog &self = const_cast<Katalog &>(*this);
    if (k == Kategoria::Filmy) {
        const film *f = self.filmy.element(row);
        return f ? f->zdjecie.toByteArray() : QByteArray();
    }
    const ::muzyka *e = self.lista(k).element(row);
    return e ? e->zdjecie.toByteArray() : QByteArray();
}

std::vector<Katalog::Wypozyczona> Katalog::wypozyczone() const
{
    Katalog &self = const_cast<Katalog &>(*this);
    // Walked in category order and, within a category, in name order, so
    // that sorting by the day with ties in walking order leaves them in
    // that order. Found first as small records, sorted, and only then
    // named, so that the sort moves no texts.
    struct Found {
        qint64 day; // a day not known after every known one
        size_t seen;
        Kategoria kategoria;
        const Loan *loan;
        const Tekst *nazwa;
    };
    std::vector<Found> found;
    found.reserve(wypozyczenia.loans().size());
    std::vector<char> taken(wypozyczenia.loans().size(), 0); // two entries of one key: the first
    const Loan *first = wypozyczenia.loans().data();
    const auto add = [&](Kategoria k, const Tekst &zdjecie, const Tekst &nazwa, const Tekst &gdzie) {
        if (gdzie == "dom")
            return;
        const Loan *l = wypozyczenia.open(k, zdjecie.view());
        if (!l || std::exchange(taken[size_t(l - first)], 1))
            return;
        found.push_back(
            {l->od.isValid() ? l->od.toJulianDay() : std::numeric_limits<qint64>::max(), found.size(), k, l, &nazwa});
    };
    for (const film *f = filmy.pierwszy; f; f = f->nastepny)
        add(Kategoria::Filmy, f->zdjecie, f->tytul, f->gdzie);
    for (Kategoria k : {Kategoria::Muzyka, Kategoria::Programy, Kategoria::Gry, Kategoria::Inne})
        for (const ::muzyka *e = self.lista(k).pierwszy; e; e = e->nastepny)
            add(k, e->zdjecie, e->nazwa, e->gdzie);
    std::sort(found.begin(), found.end(),
              [](const Found &a, const Found &b) { return a.day != b.day ? a.day < b.day : a.seen < b.seen; });
    std::vector<Wypozyczona> out;
    out.reserve(found.size());
    for (const Found &f : found)
        out.push_back({f.kategoria, f.loan->klucz, f.nazwa->toByteArray(), f.loan->komu, f.loan->od});
    return out;
}

void Katalog::pozycz(Kategoria k, const QByteArray &komu)
{
    const int row = grid(k).selectedRow();
    if (k == Kategoria::Filmy)
        filmy.pozycz(komu);
    else
        lista(k).pozycz(komu);
    const QByteArray klucz = kluczWiersza(k, row);
    if (!klucz.isNull() && wypozyczenia.lend(k, klucz, komu, dzis()))
        zmienioneWypozyczenia = true;
}

void Katalog::oddaj(Kategoria k)
{
    pozycz(k, QByteArrayLiteral("dom"));
}

void Katalog::usuwany(Kategoria k)
{
    const QByteArray klucz = kluczWiersza(k, grid(k).selectedRow());
    if (!klucz.isNull() && wypozyczenia.giveBack(k, klucz, dzis()))
        zmienioneWypozyczenia = true;
}

void Katalog::zmieniony(Kategoria k)
{
    const QByteArray stary = kluczWiersza(k, grid(k).selectedRow());
    const qint32 n = k == Kategoria::Filmy ? filmy.numerZdjecia : lista(k).ostatniNumer;
    const QByteArray nowy = QByteArray::number(n) + ".jpg";
    // The old version, deleted next, has no loans left to close.
    if (!stary.isNull() && wypozyczenia.carryOver(k, stary, nowy))
        zmienioneWypozyczenia = true;
}

void Katalog::zaimportowano()
{
    if (wypozyczenia.reconcile(loanEntries()))
        zmienioneWypozyczenia = true;
}
