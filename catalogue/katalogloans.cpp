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
#include <array>
#include <cerrno>
#include <cstdio>
#include <limits>
#include <numeric>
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
    // The lent entries only: the collections keep them apart, so a catalogue
    // with few discs out costs few steps, however large it is.
    std::vector<LoanBook::Entry> out;
    Katalog &self = const_cast<Katalog &>(*this);
    size_t lent = filmy.lent().size();
    for (Kategoria k : {Kategoria::Muzyka, Kategoria::Programy, Kategoria::Gry, Kategoria::Inne})
        lent += self.lista(k).lent().size();
    out.reserve(lent);
    for (const film *f : filmy.lent())
        out.push_back({Kategoria::Filmy, &f->zdjecie, &f->gdzie});
    for (Kategoria k : {Kategoria::Muzyka, Kategoria::Programy, Kategoria::Gry, Kategoria::Inne})
        for (const ::muzyka *e : self.lista(k).lent())
            out.push_back({k, &e->zdjecie, &e->gdzie});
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
        wypozyczenia.read(path);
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

namespace {

// A disc out as the overview finds it, before it is ordered.
struct Found {
    qint64 day; // a day not known after every known one
    const Loan *loan;
    const GridEntry *entry;
    Kategoria kategoria;
};

constexpr qint64 kUnknownDay = std::numeric_limits<qint64>::max();

// The lent entries of a collection with their open loans, in the
// collection's order, each key once. The rows' entries and the loans lie
// anywhere in memory: a block of rows is looked up first, its loans fetched
// ahead, and only then read.
template <class E, class Lista>
void findOut(const Lista &lista, Kategoria k, const LoanBook &book, std::vector<char> &taken,
             std::vector<Found> &found)
{
    if (lista.pozyczone == 0)
        return;
    const GridModel &grid = *lista.siatka;
    const int rows = std::min(lista.ilosc, grid.rows());
    const Loan *first = book.loans().data();
    constexpr int kBlock = 32;
    std::array<std::pair<const E *, const Loan *>, kBlock> block;
    for (int from = 0; from < rows; from += kBlock) {
        const int to = std::min(rows, from + kBlock);
        for (int i = from; i < to && i + kBlock < rows; ++i)
            __builtin_prefetch(grid.entry(i + kBlock));
        int n = 0;
        for (int i = from; i < to; ++i) {
            const E *e = static_cast<const E *>(grid.entry(i));
            if (Lista::wDomu(e->gdzie))
                continue;
            if (const Loan *l = book.open(k, e->zdjecie.constData(), e->zdjecie.size())) {
                __builtin_prefetch(l);
                block[size_t(n++)] = {e, l};
            }
        }
        for (int j = 0; j < n; ++j) {
            const auto [e, l] = block[size_t(j)];
            if (e->gdzie != l->komu || std::exchange(taken[size_t(l - first)], 1))
                continue;
            found.push_back({l->od.isValid() ? l->od.toJulianDay() : kUnknownDay, l, e, k});
        }
    }
}

// The order of the discs found: oldest first, days not known last, ties in
// the order found. A counting sort by the day when the days lie close
// together (as a catalogue's do), else a stable sort.
void byDay(const std::vector<Found> &found, std::vector<quint32> &order)
{
    order.resize(found.size());
    std::iota(order.begin(), order.end(), 0u);
    qint64 lo = kUnknownDay, hi = std::numeric_limits<qint64>::min();
    for (const Found &f : found) {
        if (f.day == kUnknownDay)
            continue;
        lo = std::min(lo, f.day);
        hi = std::max(hi, f.day);
    }
    if (lo == kUnknownDay)
        return; // no day known: the order found
    const qint64 span = hi - lo + 1;
    if (span > qint64(found.size()) * 4 + 4096) {
        std::stable_sort(order.begin(), order.end(), [&](quint32 a, quint32 b) { return found[a].day < found[b].day; });
        return;
    }
    const auto bucket = [&](const Found &f) { return f.day == kUnknownDay ? size_t(span) : size_t(f.day - lo); };
    std::vector<quint32> starts(size_t(span) + 2, 0);
    for (const Found &f : found)
        ++starts[bucket(f) + 1];
    for (size_t i = 1; i < starts.size(); ++i)
        starts[i] += starts[i - 1];
    for (quint32 i = 0; i < quint32(found.size()); ++i)
        order[starts[bucket(found[i])]++] = i;
}

template <class E>
Katalog::Wypozyczona row(const Found &f, const Tekst E::*nazwa)
{
    const E *e = static_cast<const E *>(f.entry);
    return {f.kategoria, e->zdjecie.view(), (e->*nazwa).view(), e->gdzie.view(), f.loan->od};
}

} // namespace

std::vector<Katalog::Wypozyczona> Katalog::wypozyczone() const
{
    std::vector<Wypozyczona> out;
    wypozyczone(out);
    return out;
}

void Katalog::wypozyczone(std::vector<Wypozyczona> &out) const
{
    Katalog &self = const_cast<Katalog &>(*this);
    // Walked in category order and, within a category, in name order, so
    // that ordering by the day with ties in walking order leaves them in
    // that order. Found first as small records and ordered, and only then
    // made rows; the working lists keep their room from one opening to the
    // next.
    thread_local std::vector<Found> found;
    thread_local std::vector<quint32> order;
    thread_local std::vector<char> taken; // two entries of one key: the first
    found.clear();
    taken.assign(wypozyczenia.loans().size(), 0);
    findOut<film>(filmy, Kategoria::Filmy, wypozyczenia, taken, found);
    for (Kategoria k : {Kategoria::Muzyka, Kategoria::Programy, Kategoria::Gry, Kategoria::Inne})
        findOut<::muzyka>(self.lista(k), k, wypozyczenia, taken, found);
    byDay(found, order);
    out.clear();
    out.reserve(found.size());
    for (quint32 i : order) {
        const Found &f = found[i];
        out.push_back(f.kategoria == Kategoria::Filmy ? row(f, &film::tytul) : row(f, &::muzyka::nazwa));
    }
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
