// SPDX-License-Identifier: GPL-3.0-or-later
#include "catalogue/loanbook.h"

#include <QSet>
#include <algorithm>
#include <cstring>

size_t qHash(const LoanBook::Key &key, size_t seed) noexcept
{
    return qHash(key.klucz, seed) ^ size_t(key.kategoria);
}

namespace {

// The number of a key of the form "12.jpg" (digits without a leading zero,
// so that the number gives back the very text), with its category above it.
bool numberOf(Kategoria k, const QByteArray &klucz, quint64 &code)
{
    const char *p = klucz.constData();
    const qsizetype digits = klucz.size() - 4;
    if (digits < 1 || digits > 15 || (p[0] == '0' && digits > 1) || memcmp(p + digits, ".jpg", 4) != 0)
        return false;
    quint64 n = 0;
    for (qsizetype i = 0; i < digits; ++i) {
        if (p[i] < '0' || p[i] > '9')
            return false;
        n = n * 10 + quint64(p[i] - '0');
    }
    code = (quint64(k) << 56) | n;
    return true;
}

// The later of two open loans of one disc counts; the earlier is for
// reconcile() to close.
template <class Places, class K>
void placeOpen(Places &places, const K &key, qsizetype i, std::vector<qsizetype> &doubled)
{
    const auto it = places.find(key);
    if (it == places.end()) {
        places.insert(key, i);
        return;
    }
    doubled.push_back(*it);
    *it = i;
}

} // namespace

qsizetype LoanBook::findOpen(Kategoria k, const QByteArray &klucz) const
{
    if (quint64 code; numberOf(k, klucz, code))
        return m_openByNumber.value(code, -1);
    return m_openByText.value(Key{k, klucz}, -1);
}

void LoanBook::setOpen(Kategoria k, const QByteArray &klucz, qsizetype i)
{
    if (quint64 code; numberOf(k, klucz, code))
        m_openByNumber.insert(code, i);
    else
        m_openByText.insert(Key{k, klucz}, i);
}

void LoanBook::dropOpen(Kategoria k, const QByteArray &klucz)
{
    if (quint64 code; numberOf(k, klucz, code))
        m_openByNumber.remove(code);
    else
        m_openByText.remove(Key{k, klucz});
}

void LoanBook::index(qsizetype i)
{
    const Loan &l = m_loans[size_t(i)];
    if (!l.otwarta)
        return;
    if (quint64 code; numberOf(l.kategoria, l.klucz, code))
        placeOpen(m_openByNumber, code, i, m_doubled);
    else
        placeOpen(m_openByText, Key{l.kategoria, l.klucz}, i, m_doubled);
}

void LoanBook::replace(std::vector<Loan> loans, QByteArray bytes)
{
    if (!bytes.isEmpty())
        m_journals.push_back(std::move(bytes));
    m_loans = std::move(loans);
    m_openByNumber.clear();
    m_openByText.clear();
    m_doubled.clear();
    m_openByNumber.reserve(qsizetype(m_loans.size()));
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
    const qsizetype i = findOpen(k, klucz);
    if (i < 0)
        return false;
    Loan &l = m_loans[size_t(i)];
    l.otwarta = false;
    l.zwrot = day;
    dropOpen(k, klucz);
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
    if (const qsizetype i = findOpen(k, stary); i >= 0) {
        dropOpen(k, stary);
        setOpen(k, own, i);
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
        const qsizetype i = findOpen(entry.kategoria, entry.klucz);
        if (i >= 0 && confirmed[size_t(i)])
            continue; // a second entry of the same key
        const bool lent = entry.gdzie != QByteArrayView("dom");
        if (i >= 0) {
            const bool same = lent && m_loans[size_t(i)].komu == entry.gdzie;
            confirmed[size_t(i)] = same ? 1 : 2; // 2: seen, to be closed
            if (same || !lent)
                continue;
        }
        if (lent)
            unmatched.push_back(e);
    }
    const auto closeUnconfirmed = [&](auto &places) {
        for (auto it = places.begin(); it != places.end();) {
            if (confirmed[size_t(*it)] == 1) {
                ++it;
                continue;
            }
            Loan &l = m_loans[size_t(*it)];
            l.otwarta = false;
            l.zwrot = QDate();
            it = places.erase(it);
            changed = true;
        }
    };
    closeUnconfirmed(m_openByNumber);
    closeUnconfirmed(m_openByText);
    QSet<Key> opened;
    for (size_t e : unmatched) {
        const Entry &entry = entries[e];
        const Key key{entry.kategoria, entry.klucz};
        if (findOpen(key.kategoria, key.klucz) >= 0 || opened.contains(key))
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
    const qsizetype i = findOpen(k, klucz);
    return i < 0 ? nullptr : &m_loans[size_t(i)];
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
    std::vector<qsizetype> places(m_openByNumber.cbegin(), m_openByNumber.cend());
    places.insert(places.end(), m_openByText.cbegin(), m_openByText.cend());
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
