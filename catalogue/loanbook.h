// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The loans of the catalogue in memory: the journal's records in the order
// they happened, with the open loan of every disc and the history of every
// disc found at once. The collections' whereabouts stay the truth about who
// has what; the book adds when, and what came before.

#include "model/tekst.h"
#include "storage/loanjournal.h"

#include <QHash>
#include <algorithm>
#include <array>
#include <optional>
#include <vector>

class LoanBook {
public:
    // A lent entry as the collections have it, for reconcile(): its texts
    // are read during the call only.
    struct Entry {
        static constexpr qsizetype kNotLooked = -2;
        Kategoria kategoria;
        QByteArrayView klucz; // views of the entry's texts
        QByteArrayView gdzie;
        qsizetype kept = kNotLooked; // keptBy(), when looked up ahead
    };
    // The open loan an entry keeps: its key's open loan when that is the
    // entry's borrower's; -1 when none. Reads the book only, so that the
    // entries may be looked up ahead, beside other reading, as long as the
    // book does not change until reconcile().
    qsizetype keptBy(const Entry &e) const
    {
        const qsizetype i = findOpen(e.kategoria, e.klucz.data(), e.klucz.size());
        return i >= 0 && e.gdzie == QByteArrayView(m_loans[size_t(i)].komu) ? i : -1;
    }

    const Loans &loans() const { return m_loans; }
    // Reads the journal at a path in place of the loans held (a missing file
    // is an empty journal), reusing the room of the journal read before: the
    // loans' texts point into the bytes read, valid until the book reads
    // again or is cleared. Errors name the file and, for a bad record, its
    // line; the book is then empty.
    void read(const QString &path);
    void clear();
    // The line of the journal read where a NUL byte ended its text (the
    // loans after it were not read); 0 when none did.
    qsizetype cutAtLine() const { return m_cutAtLine; }

    // The entry lent to a name on a day: "dom" returns it; the borrower who
    // has it already keeps the loan as it is; another borrower's loan is
    // closed and a new one opened. Each answers whether the book changed.
    bool lend(Kategoria k, const QByteArray &klucz, const QByteArray &komu, const QDate &day);
    bool giveBack(Kategoria k, const QByteArray &klucz, const QDate &day);
    // A changed entry's new version takes over the old one's loans.
    bool carryOver(Kategoria k, const QByteArray &stary, const QByteArray &nowy);

    // A deleted entry's loans are set apart: its open loan ends on the day
    // given, and each of its loans takes its key after LoanJournal::kUsuniety,
    // so that an entry given the number again (after a restart, once the
    // entries above it are gone too) starts without them. What was set
    // apart, for an undo.
    struct SetApart {
        Kategoria kategoria = Kategoria::Filmy;
        QByteArray klucz;
        std::vector<qsizetype> places; // in loans()
        qsizetype ended = -1;          // the open loan the deletion ended
    };
    SetApart setApart(Kategoria k, const QByteArray &klucz, const QDate &day);
    // The undo of a deletion: the loans set apart take their key again, and
    // the loan the deletion ended is open again. Answers whether the book
    // changed.
    bool bringBack(const SetApart &apart);
    // At start, given each category's highest picture number (its next entry
    // gets the one after): the loans of a key numbered above it are those of
    // entries no longer there (deleted by an earlier run or another program)
    // and are set apart, an open one closed on a day not known. A category
    // given no number is left as it is. Answers whether the book changed.
    using Highest = std::array<std::optional<qint32>, kategorie.size()>;
    bool setApartAbove(const Highest &highest);

    // Brings the book into line with the collections, given every lent
    // entry (the entries at home need not be walked): an open loan stays
    // when an entry of its key is lent to its borrower, and every other open
    // loan (its entry gone, at home or lent to someone else) is closed on a
    // day not known; a lent entry whose key is left without an open loan
    // gets one from a day not known (the first of them, when two entries
    // share a key). The open loans of a category read only in part are
    // left open: their entries may stand in the part not read.
    // Every lent entry by category, each in its collection's order.
    using LentEntries = std::array<std::vector<Entry>, kategorie.size()>;
    bool reconcile(const LentEntries &lent, const std::array<bool, kategorie.size()> &readInPart = {});

    // The open loan of an entry, or none.
    const Loan *open(Kategoria k, const QByteArray &klucz) const;
    // The same for a key's text ending at its first NUL (an entry's text).
    const Loan *openAt(Kategoria k, const char *klucz) const;
    // Every loan of an entry, oldest first.
    std::vector<const Loan *> history(Kategoria k, const QByteArray &klucz) const;
    // Every open loan, in the order the book holds them.
    std::vector<const Loan *> openLoans() const;

    // A day of the journal as the catalogue shows it by a day: one after
    // that day (a clock set wrong, a slip of the hand) is not known.
    static QDate known(const QDate &day, const QDate &today) { return day <= today ? day : QDate(); }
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
    // By number; -1: none. A table is a few hundred KB, in 4 KB pages rather
    // than a 2 MB page cleared whole for it.
    std::array<std::vector<Place>, kategorie.size()> m_openByNumber;
    QHash<Key, Place> m_openByText;
    std::vector<qsizetype> m_doubled; // open loans another open loan of the same disc came after
    HugeBytes m_journal;              // the bytes read loans point into
    qsizetype m_cutAtLine = 0;
};

// Appends a collection's lent entries, in the order it keeps them, for
// LoanBook::reconcile(); with a book, each looked up in it ahead. The
// entries and their texts lie anywhere in memory: the entries are fetched
// two blocks ahead, their texts one block ahead.
template <class E>
void appendLentEntries(const std::vector<E *> &lent, Kategoria k, std::vector<LoanBook::Entry> &out,
                       const LoanBook *book = nullptr)
{
    constexpr size_t kBlock = 32;
    const size_t count = lent.size();
    out.reserve(out.size() + count);
    for (size_t i = 0; i < std::min(count, 2 * kBlock); ++i)
        __builtin_prefetch(lent[i]);
    for (size_t i = 0; i < std::min(count, kBlock); ++i)
        __builtin_prefetch(lent[i]->texts());
    for (size_t from = 0; from < count; from += kBlock) {
        const size_t to = std::min(count, from + kBlock);
        for (size_t i = from + 2 * kBlock; i < std::min(count, to + 2 * kBlock); ++i)
            __builtin_prefetch(lent[i]);
        for (size_t i = from + kBlock; i < std::min(count, to + kBlock); ++i)
            __builtin_prefetch(lent[i]->texts());
        for (size_t i = from; i < to; ++i) {
            LoanBook::Entry &e = out.emplace_back(LoanBook::Entry{k, {}, {}});
            lent[i]->zdjecieIGdzie(e.klucz, e.gdzie);
            if (book)
                e.kept = book->keptBy(e);
        }
    }
}

size_t qHash(const LoanBook::Key &key, size_t seed = 0) noexcept;
