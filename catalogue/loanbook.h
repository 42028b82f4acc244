// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The loans of the catalogue in memory: the journal's records in the order
// they happened, with the open loan of every disc and the history of every
// disc found at once. The collections' whereabouts stay the truth about who
// has what; the book adds when, and what came before.

#include "model/tekst.h"
#include "storage/loanjournal.h"

#include <QHash>
#include <array>
#include <vector>

class LoanBook {
public:
    // A lent entry as the collections have it, for reconcile(): its texts
    // are read during the call only.
    struct Entry {
        Kategoria kategoria;
        Tekst klucz; // views of the entry's texts
        Tekst gdzie;
    };

    const Loans &loans() const { return m_loans; }
    // Reads the journal at a path in place of the loans held (a missing file
    // is an empty journal), reusing the room of the journal read before: the
    // loans' texts point into the bytes read, valid until the book reads
    // again or is cleared. Errors name the file and, for a bad record, its
    // line; the book is then empty.
    void read(const QString &path);
    void clear();

    // The entry lent to a name on a day: "dom" returns it; the borrower who
    // has it already keeps the loan as it is; another borrower's loan is
    // closed and a new one opened. Each answers whether the book changed.
    bool lend(Kategoria k, const QByteArray &klucz, const QByteArray &komu, const QDate &day);
    bool giveBack(Kategoria k, const QByteArray &klucz, const QDate &day);
    // A changed entry's new version takes over the old one's loans.
    bool carryOver(Kategoria k, const QByteArray &stary, const QByteArray &nowy);

    // Brings the book into line with the collections, given every lent
    // entry (the entries at home need not be walked): an open loan stays
    // when an entry of its key is lent to its borrower, and every other open
    // loan (its entry gone, at home or lent to someone else) is closed on a
    // day not known; a lent entry whose key is left without an open loan
    // gets one from a day not known (the first of them, when two entries
    // share a key).
    bool reconcile(const std::vector<Entry> &lent);

    // The open loan of an entry, or none.
    const Loan *open(Kategoria k, const QByteArray &klucz) const;
    // The same for a key's text ending at its first NUL (an entry's text).
    const Loan *openAt(Kategoria k, const char *klucz) const;
    // Every loan of an entry, oldest first.
    std::vector<const Loan *> history(Kategoria k, const QByteArray &klucz) const;
    // Every open loan, in the order the book holds them.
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
    void reindex();
    void index(qsizetype i);
    // The open loans' places. A key of the usual form ("12.jpg", a number
    // below kDense) is found by its number in its category's table, much
    // cheaper than hashing its text; any other by its text.
    static constexpr quint64 kDense = quint64(1) << 20;
    qsizetype findOpen(Kategoria k, const char *klucz, qsizetype n) const;
    qsizetype findOpen(Kategoria k, const QByteArray &klucz) const
    {
        return findOpen(k, klucz.constData(), klucz.size());
    }
    // An open loan's place in m_loans, as the tables keep it; -1: none open.
    using Place = qint32;
    Place &slot(Kategoria k, const QByteArray &klucz);
    void dropOpen(Kategoria k, const QByteArray &klucz);
    template <class F>
    void eachOpen(F &&f); // f(Place &place) for every open loan's place
    Loans m_loans;
    std::array<HugeVector<Place>, kategorie.size()> m_openByNumber; // by number; -1: none
    QHash<Key, Place> m_openByText;
    std::vector<qsizetype> m_doubled; // open loans another open loan of the same disc came after
    HugeBytes m_journal;              // the bytes read loans point into
};

size_t qHash(const LoanBook::Key &key, size_t seed = 0) noexcept;
