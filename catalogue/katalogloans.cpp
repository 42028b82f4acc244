// SPDX-License-Identifier: GPL-3.0-or-later
// The catalogue's side of the loan journal: reading it at start, keeping it
// in line with the lending steps, writing it with the data files.

#include "catalogue/katalog.h"
#include "model/error.h"
#include "model/messages.h"
#include "model/namesort.h"
#include "storage/linefile.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <algorithm>
#include <cerrno>
#include <cstdio>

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
    // The names of lent entries by key: the open loans name no entry at home.
    QHash<QByteArray, QByteArray> nazwy;
    const auto klucz = [](Kategoria k, const Tekst &zdjecie) {
        QByteArray out(1, char('0' + int(k)));
        out += zdjecie.view();
        return out;
    };
    for (const film *f = filmy.pierwszy; f; f = f->nastepny)
        if (!listaFilmow::wDomu(f->gdzie))
            nazwy.insert(klucz(Kategoria::Filmy, f->zdjecie), f->tytul.toByteArray());
    for (Kategoria k : {Kategoria::Muzyka, Kategoria::Programy, Kategoria::Gry, Kategoria::Inne})
        for (const ::muzyka *e = self.lista(k).pierwszy; e; e = e->nastepny)
            if (!listaMuzyka::wDomu(e->gdzie))
                nazwy.insert(klucz(k, e->zdjecie), e->nazwa.toByteArray());
    std::vector<Wypozyczona> out;
    const std::vector<const Loan *> open = wypozyczenia.openLoans();
    out.reserve(open.size());
    for (const Loan *l : open) {
        QByteArray k(1, char('0' + int(l->kategoria)));
        k += l->klucz;
        out.push_back({l->kategoria, l->klucz, nazwy.value(k), l->komu, l->od});
    }
    std::stable_sort(out.begin(), out.end(), [](const Wypozyczona &a, const Wypozyczona &b) {
        if (a.od.isValid() != b.od.isValid())
            return a.od.isValid();
        if (a.od != b.od)
            return a.od < b.od;
        if (a.kategoria != b.kategoria)
            return a.kategoria < b.kategoria;
        return nazwy::porownaj(a.plyta.constData(), a.plyta.size(), b.plyta.constData(), b.plyta.size()) < 0;
    });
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
