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
#include <cstring>
#include <limits>
#include <numeric>
#include <utility>

void Katalog::writeJournal()
{
    const QString path = plikWypozyczen();
    const bool keep = keepsPrevious(m_journalGeneration, path);
    try {
        LoanJournal::write(path, wypozyczenia.loans(), keep, m_journalGeneration.watched.beforeReplace(path));
    } catch (const PlytomirError &e) {
        throw e.naming(path);
    }
    written(m_journalGeneration, path);
    zmienioneWypozyczenia.m_unsaved = false;
}

void Katalog::journalPassedOver()
{
    if (!std::exchange(m_journalPassedOverSaid, true))
        Messages::show(QString::fromUtf8("Zmiany wypożyczeń nie zostały zapisane w pliku %1.").arg(plikWypozyczen()));
}

LoanBook::LentEntries Katalog::loanEntries(LentAhead ahead) const
{
    // The lent entries only: the collections keep them apart, so a catalogue
    // with few discs out costs few steps, however large it is. A collection
    // whose entries were looked up ahead gives those.
    LoanBook::LentEntries out;
    Katalog &self = const_cast<Katalog &>(*this);
    for (const OpisKategorii &o : kategorie) {
        const Kategoria k = o.kategoria;
        std::vector<LoanBook::Entry> &entries = out[size_t(k)];
        if (ahead[size_t(k)])
            entries = std::move(*ahead[size_t(k)]);
        else if (k == Kategoria::Filmy)
            appendLentEntries(filmy.lent(), k, entries);
        else
            appendLentEntries(self.lista(k).lent(), k, entries);
    }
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
    m_journalNotWritten = false;
    LentAhead lookedUp = std::exchange(m_lentAhead, {});
    try {
        // Read beside the data files when the catalogue was opened.
        if (const std::optional<std::exception_ptr> ahead = std::exchange(m_journalAhead, std::nullopt)) {
            if (*ahead)
                std::rethrow_exception(*ahead);
        } else {
            m_journalGeneration.watched.read(path);
            wypozyczenia.read(path);
        }
    } catch (const PlytomirError &e) {
        wypozyczenia.clear();
        lookedUp = {};
        QString tekst =
            QString::fromUtf8("Nie można odczytać dziennika wypożyczeń:\n%1\n").arg(shownErrorText(e.message()));
        if (e.line() == 0) {
            // No file that could be read (a folder, a link to nothing or in
            // a loop, a file the user may not read): left as it is, and
            // nothing is written over it or through it.
            m_journalNotWritten = true;
            tekst += QString::fromUtf8(setAside ? "Wypożyczone płyty mają nieznane daty, a zmiany wypożyczeń nie "
                                                  "będą zapisywane w dzienniku."
                                                : "Wypożyczone płyty mają nieznane daty.");
        } else if (setAside) {
            const QString aside = asideName(path);
            if (std::rename(QFile::encodeName(path).constData(), QFile::encodeName(aside).constData()) == 0) {
                tekst += QString::fromUtf8("Plik przeniesiono do %1; wypożyczone płyty mają teraz nieznane daty.")
                             .arg(aside);
            } else {
                m_journalNotWritten = true;
                tekst += QString::fromUtf8("Nie udało się go odłożyć (%1): dziennik nie będzie zapisywany.")
                             .arg(LineFile::systemReason(errno));
            }
        } else {
            tekst += QString::fromUtf8("Wypożyczone płyty mają nieznane daty.");
        }
        Messages::show(tekst);
    }
    // As for a data file: the loans after a NUL byte were not read, and the
    // journal is written without them only when the user agrees.
    if (const qsizetype line = wypozyczenia.cutAtLine()) {
        const QString tekst = QString::fromUtf8(
                                  "Plik %1 ma w wierszu %2 bajt NUL: wypożyczenia zapisane za nim nie zostały wczytane")
                                  .arg(path)
                                  .arg(line);
        if (setAside)
            m_journalNotWritten = !Messages::ask(
                tekst + QString::fromUtf8(", a zapisanie dziennika usunęłoby je z pliku.\n\nZapisywać zmiany "
                                          "wypożyczeń mimo to?"));
        else
            Messages::show(tekst + u'.');
    }
    sayDaysAfterToday();
    // Numbers above a category's highest are handed out again: loans still
    // under them belong to entries gone. A category read in part and not to
    // be written keeps them, and its open loans (reconcile).
    LoanBook::Highest highest;
    for (const OpisKategorii &o : kategorie)
        if (!m_bezZapisu[size_t(o.kategoria)])
            highest[size_t(o.kategoria)] = o.kategoria == Kategoria::Filmy ? filmy.numerZdjecia
                                                                           : lista(o.kategoria).ostatniNumer;
    if (wypozyczenia.setApartAbove(highest))
        zmienioneWypozyczenia = true;
    if (wypozyczenia.reconcile(loanEntries(std::move(lookedUp)), m_bezZapisu))
        zmienioneWypozyczenia = true;
}

void Katalog::sayDaysAfterToday() const
{
    // A day after today comes from a clock set wrong or a slip of the hand:
    // shown as not known (LoanBook::known), and kept in the file as it is,
    // so that a clock set back loses no day. Each loan read stands in its
    // five lines of the file, in order.
    const QDate today = dzis();
    const Loans &loans = wypozyczenia.loans();
    qsizetype line = 0, count = 0;
    QDate first;
    for (size_t i = 0; i < loans.size(); ++i) {
        const Loan &l = loans[i];
        const bool od = l.od > today;
        if (!od && (l.otwarta || l.zwrot <= today))
            continue;
        if (count++ == 0) {
            line = qsizetype(i) * LoanJournal::kWierszyNaWpis + (od ? 4 : 5);
            first = od ? l.od : l.zwrot;
        }
    }
    if (count == 0)
        return;
    QString tekst = QString::fromUtf8("Plik %1 ma w wierszu %2 datę %3, późniejszą niż dzisiejsza (%4).")
                        .arg(plikWypozyczen())
                        .arg(line)
                        .arg(QString::fromLatin1(LoanJournal::dayText(first)),
                             QString::fromLatin1(LoanJournal::dayText(today)));
    if (count > 1)
        tekst += QString::fromUtf8(" Wypożyczeń z takimi datami jest %1.").arg(count);
    Messages::show(tekst + QString::fromUtf8(" Program pokazuje te daty jako nieznane i zostawia je w pliku bez "
                                             "zmian."));
}

QByteArray Katalog::kluczWiersza(Kategoria k, int row) const
{
    Katalog &self = const_cast<Katalog &>(*this);
    if (k == Kategoria::Filmy) {
        const film *f = self.filmy.element(row);
        return f ? f->zdjecie().toByteArray() : QByteArray();
    }
    const ::muzyka *e = self.lista(k).element(row);
    return e ? e->zdjecie().toByteArray() : QByteArray();
}

namespace {

constexpr qint64 kUnknownDay = std::numeric_limits<qint64>::max();

// A lent entry found, its texts read in place: views of its block, valid
// only while the listing is made.
struct Found {
    Kategoria kategoria;
    QByteArrayView klucz, plyta, komu;
    QDate od;
};

// The lent entries of a collection with their open loans, each key once,
// as rows in the collection's order with their days (a day not known after
// every known one). The rows' entries, their texts and the loans lie
// anywhere in memory: the entries are fetched two blocks of rows ahead,
// their texts one block ahead, and a block's loans before they are read.
// The borrower is the entry's whereabouts, which the open loan's follows.
template <class E, class Lista>
void findOut(const Lista &lista, Kategoria k, Tekst (E::*nazwa)() const, const LoanBook &book, const QDate &today,
             std::vector<char> &taken, std::vector<Found> &rows, std::vector<qint64> &days)
{
    if (lista.pozyczone == 0)
        return;
    const GridModel &grid = *lista.siatka;
    const int count = std::min(lista.ilosc, grid.rows());
    const Loan *first = book.loans().data();
    constexpr int kBlock = 64;
    const auto entry = [&](int i) { return static_cast<const E *>(grid.entry(i)); };
    for (int i = 0; i < std::min(count, kBlock); ++i)
        __builtin_prefetch(entry(i)->texts());
    std::array<std::pair<const E *, const Loan *>, kBlock> block;
    for (int from = 0; from < count; from += kBlock) {
        const int to = std::min(count, from + kBlock);
        for (int i = from + 2 * kBlock; i < std::min(count, to + 2 * kBlock); ++i)
            __builtin_prefetch(entry(i));
        for (int i = from + kBlock; i < std::min(count, to + kBlock); ++i)
            __builtin_prefetch(entry(i)->texts());
        int n = 0;
        for (int i = from; i < to; ++i) {
            const E *e = entry(i);
            if (!e->lent())
                continue;
            if (const Loan *l = book.openAt(k, e->zdjecie().constData())) {
                __builtin_prefetch(l);
                block[size_t(n++)] = {e, l};
            }
        }
        for (int j = 0; j < n; ++j) {
            const auto [e, l] = block[size_t(j)];
            if (std::exchange(taken[size_t(l - first)], 1))
                continue;
            const QDate od = LoanBook::known(l->od, today);
            rows.push_back({k, e->zdjecie().view(), (e->*nazwa)().view(), e->gdzie().view(), od});
            days.push_back(od.isValid() ? od.toJulianDay() : kUnknownDay);
        }
    }
}

// The order of the rows found: oldest first, days not known last, ties in
// the order found. A counting sort by the day when the days lie close
// together (as a catalogue's do), else a stable sort.
void byDay(const std::vector<qint64> &days, std::vector<quint32> &order)
{
    order.resize(days.size());
    std::iota(order.begin(), order.end(), 0u);
    qint64 lo = kUnknownDay, hi = std::numeric_limits<qint64>::min();
    for (qint64 d : days) {
        if (d == kUnknownDay)
            continue;
        lo = std::min(lo, d);
        hi = std::max(hi, d);
    }
    if (lo == kUnknownDay)
        return; // no day known: the order found
    const qint64 span = hi - lo + 1;
    if (span > qint64(days.size()) * 4 + 4096) {
        std::stable_sort(order.begin(), order.end(), [&](quint32 a, quint32 b) { return days[a] < days[b]; });
        return;
    }
    const auto bucket = [&](qint64 d) { return d == kUnknownDay ? size_t(span) : size_t(d - lo); };
    std::vector<quint32> starts(size_t(span) + 2, 0);
    for (qint64 d : days)
        ++starts[bucket(d) + 1];
    for (size_t i = 1; i < starts.size(); ++i)
        starts[i] += starts[i - 1];
    for (quint32 i = 0; i < quint32(days.size()); ++i)
        order[starts[bucket(days[i])]++] = i;
}

} // namespace

Katalog::Wypozyczone Katalog::wypozyczone() const
{
    Wypozyczone out;
    wypozyczone(out);
    return out;
}

void Katalog::wypozyczone(Wypozyczone &out) const
{
    Katalog &self = const_cast<Katalog &>(*this);
    // Walked in category order and, within a category, in name order, so
    // that ordering by the day with ties in walking order leaves them in
    // that order. The working lists keep their room from one opening to the
    // next.
    thread_local std::vector<Found> found;
    thread_local std::vector<qint64> days;
    thread_local std::vector<quint32> order;
    thread_local std::vector<char> taken; // two entries of one key: the first
    found.clear();
    days.clear();
    taken.assign(wypozyczenia.loans().size(), 0);
    const QDate today = dzis();
    findOut(filmy, Kategoria::Filmy, &film::tytul, wypozyczenia, today, taken, found, days);
    for (Kategoria k : {Kategoria::Muzyka, Kategoria::Programy, Kategoria::Gry, Kategoria::Inne})
        findOut(self.lista(k), k, &::muzyka::nazwa, wypozyczenia, today, taken, found, days);
    byDay(days, order);
    // The rows' texts are copied out of the entries into the list's array: a
    // lend, a return or a change replaces an entry's block, and the list is
    // kept after that (a window's until it is filled anew). The array of
    // the list's last filling is filled again when no copy of the list
    // holds it any more.
    qsizetype size = 0;
    for (const Found &f : found)
        size += f.klucz.size() + f.plyta.size() + f.komu.size();
    out.wiersze.clear();
    if (out.teksty.isDetached() && out.teksty.capacity() >= size)
        out.teksty.resize(size);
    else
        out.teksty = QByteArray(size, Qt::Uninitialized);
    char *p = out.teksty.data();
    const auto copy = [&p](QByteArrayView text) {
        memcpy(p, text.constData(), size_t(text.size()));
        const QByteArrayView copied(p, text.size());
        p += text.size();
        return copied;
    };
    out.wiersze.reserve(found.size());
    for (size_t i = 0; i < order.size(); ++i) {
        if (i + 8 < order.size())
            __builtin_prefetch(&found[order[i + 8]]);
        const Found &f = found[order[i]];
        out.wiersze.push_back({f.kategoria, copy(f.klucz), copy(f.plyta), copy(f.komu), f.od});
    }
    found.clear();
}

void Katalog::pozycz(Kategoria k, int row, const QByteArray &komu)
{
    const QByteArray klucz = kluczWiersza(k, row);
    if (klucz.isNull())
        return;
    if (k == Kategoria::Filmy)
        filmy.pozycz(row, komu);
    else
        lista(k).pozycz(row, komu);
    if (wypozyczenia.lend(k, klucz, komu, dzis()))
        zmienioneWypozyczenia = true;
    const bool home = listaMuzyka::wDomu(komu);
    announce({home ? CatalogueChange::Kind::Returned : CatalogueChange::Kind::Lent, k, klucz, {}});
}

void Katalog::oddaj(Kategoria k, int row)
{
    pozycz(k, row, QByteArrayLiteral("dom"));
}

LoanBook::SetApart Katalog::usuwany(Kategoria k, int row)
{
    const QByteArray klucz = kluczWiersza(k, row);
    if (klucz.isNull())
        return {};
    LoanBook::SetApart apart = wypozyczenia.setApart(k, klucz, dzis());
    if (!apart.places.empty())
        zmienioneWypozyczenia = true;
    return apart;
}

namespace {

// The key a category's next entry gets: the number its OK just used.
QByteArray newestKey(Katalog &katalog, Kategoria k)
{
    const qint32 n = k == Kategoria::Filmy ? katalog.filmy.numerZdjecia : katalog.lista(k).ostatniNumer;
    return QByteArray::number(n) + ".jpg";
}

} // namespace

void Katalog::zmieniony(Kategoria k, int row)
{
    const QByteArray stary = kluczWiersza(k, row);
    // The old version, deleted next, has no loans left to close.
    if (!stary.isNull() && wypozyczenia.carryOver(k, stary, newestKey(*this, k)))
        zmienioneWypozyczenia = true;
}

void Katalog::replaceEntry(Kategoria k, int row, PictureDisplay *image)
{
    changedMark(k) = true;
    zmieniony(k, row);
    grid(k).setSelectedRow(row);
    if (k == Kategoria::Filmy)
        filmy.usun(image);
    else
        lista(k).usun(image);
    announce({CatalogueChange::Kind::EntryModified, k, newestKey(*this, k), {}});
}

void Katalog::zaimportowano()
{
    if (wypozyczenia.reconcile(loanEntries(), m_bezZapisu))
        zmienioneWypozyczenia = true;
    announce({CatalogueChange::Kind::Imported, Kategoria::Filmy, {}, {}});
}
