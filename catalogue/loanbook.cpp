// SPDX-License-Identifier: GPL-3.0-or-later
#include "catalogue/loanbook.h"

#include <QSet>
#include <algorithm>

size_t qHash(const LoanBook::Key &key, size_t seed) noexcept
{
    return qHash(key.klucz, seed) ^ size_t(key.kategoria);
}

void LoanBook::index(qsizetype i)
{
    const Loan &l = m_loans[size_t(i)];
    if (!l.otwarta)
        return;
    // The later of two open loans of one disc counts; the earlier is for
    // reconcile() to close.
    auto it = m_open.find(Key{l.kategoria, l.klucz});
    if (it == m_open.end()) {
        m_open.insert(Key{l.kategoria, l.klucz}, i);
        return;
    }
    m_doubled.push_back(*it);
    *it = i;
}

void LoanBook::replace(std::vector<Loan> loans, QByteArray bytes)
{
    if (!bytes.isEmpty())
        m_journals.push_back(std::move(bytes));
    m_loans = std::move(loans);
    m_open.clear();
    m_doubled.clear();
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
    // Its own copies: the entry's texts may go before the book does.
    m_loans.push_back({k, QByteArray(klucz.constData(), klucz.size()), QByteArray(komu.constData(), komu.size()), day,
                       true, QDate()});
    index(qsizetype(m_loans.size()) - 1);
    return true;
}

bool LoanBook::giveBack(Kategoria k, const QByteArray &klucz, const QDate &day)
{
    const auto it = m_open.constFind(Key{k, klucz});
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
    bool changed = false;
    const QByteArray own(nowy.constData(), nowy.size());
    for (Loan &l : m_loans) {
        if (l.kategoria == k && l.klucz == stary) {
            l.klucz = own;
            changed = true;
        }
    }
    if (const auto o = m_open.constFind(Key{k, stary}); o != m_open.constEnd()) {
        const qsizetype i = *o;
        m_open.erase(o);
        m_open.insert(Key{k, own}, i);
    }
    return changed;
}

bool LoanBook::reconcile(const std::vector<Entry> &entries)
{
    bool changed = !m_doubled.empty();
    for (qsizetype i : m_doubled) {
        m_loans[size_t(i)].otwarta = false;
        m_loans[size_t(i)].zwrot = QDate();
    }
    m_doubled.clear();
    // An open loan stays when the first entry of its key is lent to its
    // borrower; every lent entry without one gets one.
    std::vector<char> confirmed(m_loans.size(), 0);
    std::vector<size_t> unmatched;
    for (size_t e = 0; e < entries.size(); ++e) {
        const Entry &entry = entries[e];
        const auto it = m_open.constFind(Key{entry.kategoria, entry.klucz});
        if (it != m_open.constEnd() && confirmed[size_t(*it)])
            continue; // a second entry of the same key
        const bool lent = entry.gdzie != "dom";
        if (it != m_open.constEnd()) {
            const bool same = lent && m_loans[size_t(*it)].komu == entry.gdzie;
            confirmed[size_t(*it)] = same ? 1 : 2; // 2: seen, to be closed
            if (same || !lent)
                continue;
        }
        if (lent)
            unmatched.push_back(e);
    }
    for (auto it = m_open.begin(); it != m_open.end();) {
        if (confirmed[size_t(*it)] == 1) {
            ++it;
            continue;
        }
        Loan &l = m_loans[size_t(*it)];
        l.otwarta = false;
        l.zwrot = QDate();
        it = m_open.erase(it);
        changed = true;
    }
    QSet<Key> opened;
    for (size_t e : unmatched) {
        const Entry &entry = entries[e];
        const Key key{entry.kategoria, entry.klucz};
        if (m_open.contains(key) || opened.contains(key))
            continue;
        opened.insert(key);
        m_loans.push_back({entry.kategoria, QByteArray(entry.klucz.constData(), entry.klucz.size()),
                           QByteArray(entry.gdzie.constData(), entry.gdzie.size()), QDate(), true, QDate()});
        changed = true;
    }
    if (changed)
        replace(std::move(m_loans));
    return changed;
}

const Loan *LoanBook::open(Kategoria k, const QByteArray &klucz) const
{
    const auto it = m_open.constFind(Key{k, klucz});
    return it == m_open.constEnd() ? nullptr : &m_loans[size_t(*it)];
}

std::vector<const Loan *> LoanBook::history(Kategoria k, const QByteArray &klucz) const
{
    std::vector<const Loan *> out;
    for (const Loan &l : m_loans)
        if (l.kategoria == k && l.klucz == klucz)
            out.push_back(&l);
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
