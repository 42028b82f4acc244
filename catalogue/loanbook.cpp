// SPDX-License-Identifier: GPL-3.0-or-later
#include "catalogue/loanbook.h"

#include <QSet>
#include <algorithm>

QByteArray LoanBook::key(Kategoria k, const QByteArray &klucz)
{
    QByteArray out;
    out.reserve(klucz.size() + 1);
    out.append(char('0' + int(k)));
    out.append(klucz);
    return out;
}

void LoanBook::index(qsizetype i)
{
    const Loan &l = m_loans[size_t(i)];
    const QByteArray k = key(l.kategoria, l.klucz);
    m_byEntry[k].push_back(i);
    if (l.otwarta)
        m_open.insert(k, i); // the later of two open loans of one disc counts
}

void LoanBook::replace(std::vector<Loan> loans)
{
    m_loans = std::move(loans);
    m_open.clear();
    m_byEntry.clear();
    m_open.reserve(qsizetype(m_loans.size()));
    for (qsizetype i = 0; i < qsizetype(m_loans.size()); ++i)
        index(i);
}

bool LoanBook::lend(Kategoria k, const QByteArray &klucz, const QByteArray &komu, const QDate &day)
{
    if (komu == "dom")
        return giveBack(k, klucz, day);
    if (const Loan *l = open(k, klucz); l && l->komu == komu)
        return false;
    giveBack(k, klucz, day);
    m_loans.push_back({k, klucz, komu, day, true, QDate()});
    index(qsizetype(m_loans.size()) - 1);
    return true;
}

bool LoanBook::giveBack(Kategoria k, const QByteArray &klucz, const QDate &day)
{
    const auto it = m_open.constFind(key(k, klucz));
    if (it == m_open.constEnd())
        return false;
    Loan &l = m_loans[size_t(*it)];
    l.otwarta = false;
    l.zwrot = day;
    m_open.erase(it);
    return true;
}

bool LoanBook::carryOver(Kategoria k, const QByteArray &stary, const QByteArray &nowy)
{
    if (stary == nowy)
        return false;
    const QByteArray from = key(k, stary), to = key(k, nowy);
    const auto it = m_byEntry.find(from);
    if (it == m_byEntry.end())
        return false;
    std::vector<qsizetype> places = std::move(*it);
    m_byEntry.erase(it);
    for (qsizetype i : places)
        m_loans[size_t(i)].klucz = nowy;
    std::vector<qsizetype> &target = m_byEntry[to];
    target.insert(target.end(), places.begin(), places.end());
    std::sort(target.begin(), target.end());
    if (const auto o = m_open.constFind(from); o != m_open.constEnd()) {
        const qsizetype i = *o;
        m_open.erase(o);
        m_open.insert(to, i);
    }
    return true;
}

bool LoanBook::reconcile(const std::vector<Entry> &entries)
{
    QHash<QByteArray, const QByteArray *> lentTo; // key: whereabouts, entries present
    lentTo.reserve(qsizetype(entries.size()));
    for (const Entry &e : entries) {
        const QByteArray k = key(e.kategoria, e.klucz);
        if (!lentTo.contains(k))
            lentTo.insert(k, &e.gdzie);
    }
    bool changed = false;
    QSet<QByteArray> covered;
    // Walked from the newest, so that of two open loans of one disc the
    // later one stays.
    for (qsizetype i = qsizetype(m_loans.size()) - 1; i >= 0; --i) {
        Loan &l = m_loans[size_t(i)];
        if (!l.otwarta)
            continue;
        const QByteArray k = key(l.kategoria, l.klucz);
        const QByteArray *gdzie = lentTo.value(k);
        if (!covered.contains(k) && gdzie && *gdzie != "dom" && *gdzie == l.komu) {
            covered.insert(k);
            continue;
        }
        l.otwarta = false;
        l.zwrot = QDate();
        changed = true;
    }
    for (const Entry &e : entries) {
        if (e.gdzie == "dom")
            continue;
        const QByteArray k = key(e.kategoria, e.klucz);
        if (covered.contains(k))
            continue;
        covered.insert(k);
        m_loans.push_back({e.kategoria, e.klucz, e.gdzie, QDate(), true, QDate()});
        changed = true;
    }
    if (changed)
        replace(std::move(m_loans));
    return changed;
}

const Loan *LoanBook::open(Kategoria k, const QByteArray &klucz) const
{
    const auto it = m_open.constFind(key(k, klucz));
    return it == m_open.constEnd() ? nullptr : &m_loans[size_t(*it)];
}

std::vector<const Loan *> LoanBook::history(Kategoria k, const QByteArray &klucz) const
{
    std::vector<const Loan *> out;
    const auto it = m_byEntry.constFind(key(k, klucz));
    if (it != m_byEntry.constEnd())
        for (qsizetype i : *it)
            out.push_back(&m_loans[size_t(i)]);
    return out;
}

std::vector<const Loan *> LoanBook::openLoans() const
{
    std::vector<const Loan *> out;
    std::vector<qsizetype> places(m_open.cbegin(), m_open.cend());
    std::sort(places.begin(), places.end());
    out.reserve(places.size());
    for (qsizetype i : places)
        out.push_back(&m_loans[size_t(i)]);
    return out;
}

qint64 LoanBook::daysOut(const Loan &l, const QDate &today)
{
    return l.od.isValid() ? l.od.daysTo(today) : -1;
}
