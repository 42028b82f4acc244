// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The loans of the catalogue in memory: the journal's records in the order
// they happened, with the open loan of every disc and the history of every
// disc found at once. The collections' whereabouts stay the truth about who
// has what; the book adds when, and what came before.

#include "storage/loanjournal.h"

#include <QHash>
#include <vector>

class LoanBook {
public:
    // What the collections say of one entry, for reconcile().
    struct Entry {
        Kategoria kategoria;
        QByteArray klucz;
        QByteArray gdzie;
    };

    const std::vector<Loan> &loans() const { return m_loans; }
    // The loans read from a journal, their texts pointing into its bytes,
    // which the book keeps for as long as it lives (views of them handed out
    // stay valid).
    void replace(std::vector<Loan> loans, QByteArray bytes = {});
    void clear() { replace({}); }

    // The entry lent to a name on a day: "dom" returns it; the borrower who
    // has it already keeps the loan as it is; another borrower's loan is
    // closed and a new one opened. Each answers whether the book changed.
    bool lend(Kategoria k, const QByteArray &klucz, const QByteArray &komu, const QDate &day);
    bool giveBack(Kategoria k, const QByteArray &klucz, const QDate &day);
    // A changed entry's new version takes over the old one's loans.
    bool carryOver(Kategoria k, const QByteArray &stary, const QByteArray &nowy);

    // Brings the book into line with the collections: an open loan whose
    // entry is gone, at home or lent to someone else is closed on a day not
    // known; a lent entry without an open loan gets one from a day not known.
    bool reconcile(const std::vector<Entry> &entries);

    // The open loan of an entry, or none.
    const Loan *open(Kategoria k, const QByteArray &klucz) const;
    // Every loan of an entry, oldest first.
    std::vector<const Loan *> history(Kategoria k, const QByteArray &klucz) const;
    // Every open loan.
    std::vector<const Loan *> openLoans() const;

    // The days a loan has lasted by a day; -1 when its start is not known.
    static qint64 daysOut(const Loan &l, const QDate &today);

    // An entry as the book finds it: its category and key.
    struct Key {
        Kategoria kategoria;
        QByteArray klucz;
        bool operator==(const Key &o) const { return kategoria == o.kategoria && klucz == o.klucz; }
    };

private:
    void index(qsizetype i);
    // The open loan's place of a key, or -1; the places to be set and
    // dropped. A key of the usual form ("12.jpg") is found by its number,
    // much cheaper to hash and compare than its text; any other by its text.
    qsizetype findOpen(Kategoria k, const QByteArray &klucz) const;
    void setOpen(Kategoria k, const QByteArray &klucz, qsizetype i);
    void dropOpen(Kategoria k, const QByteArray &klucz);
    std::vector<Loan> m_loans;
    QHash<quint64, qsizetype> m_openByNumber; // the open loan's place
    QHash<Key, qsizetype> m_openByText;
    std::vector<qsizetype> m_doubled;   // open loans another open loan of the same disc came after
    std::vector<QByteArray> m_journals; // the bytes read loans point into
};

size_t qHash(const LoanBook::Key &key, size_t seed = 0) noexcept;
