// SPDX-License-Identifier: GPL-3.0-or-later
#include "catalogue/loanbook.h"

#include "storage/integer.h"

#include <algorithm>
#include <cstring>

// The category is mixed into the hash, so equal texts of two categories do not share one.
size_t qHash(const LoanBook::Key &key, size_t seed) noexcept
{
    return qHash(key.klucz, seed) ^ size_t(key.kategoria);
}

namespace {

// The number of a key of the form "12.jpg" (digits without a leading zero,
// so that the number gives back the very text).
bool numberOf(const char *p, qsizetype size, quint64 &n)
{
    // For "12.jpg" the size 6 leaves 2 digits, and n goes 1, then 12. "0.jpg" passes, "012.jpg"
    // does not. The digit count is tested first, so an empty key is never read, and 15 digits
    // cannot overflow n.
    const qsizetype digits = size - 4;
    if (digits < 1 || digits > 15 || (p[0] == '0' && digits > 1) || memcmp(p + digits, ".jpg", 4) != 0)
        return false;
    n = 0;
    for (qsizetype i = 0; i < digits; ++i) {
        if (p[i] < '0' || p[i] > '9')
            return false;
        n = n * 10 + quint64(p[i] - '0');
    }
    return true;
}

} // namespace

// Gives the loan's place in m_loans, or -1. numberOf and kDense pick the table here, in slot() and
// in dropOpen() by the same test, so a key is always sought where it was put.
qsizetype LoanBook::findOpen(Kategoria k, const char *klucz, qsizetype size) const
{
    if (quint64 n; numberOf(klucz, size, n) && n < kDense) {
        const std::vector<Place> &places = m_openByNumber[size_t(k)];
        return n < places.size() ? places[size_t(n)] : -1;
    }
    if (m_openByText.isEmpty())
        return -1;
    // The key only borrows the caller's bytes for the lookup; nothing is stored.
    return m_openByText.value(Key{k, QByteArray::fromRawData(klucz, size)}, -1);
}

// Makes a place of -1 for a key not yet known, which the caller must fill: openLoans() takes each
// place of the text table as a real one. The reference holds only until a table next changes.
LoanBook::Place &LoanBook::slot(Kategoria k, const QByteArray &klucz)
{
    if (quint64 n; numberOf(klucz.constData(), klucz.size(), n) && n < kDense) {
        std::vector<Place> &places = m_openByNumber[size_t(k)];
        // At least doubling keeps rising numbers cheap: with 100 places, number 100 makes 200,
        // while number 500 makes 501.
        if (n >= places.size())
            places.resize(std::max<size_t>(size_t(n) + 1, places.size() * 2), -1);
        return places[size_t(n)];
    }
    auto it = m_openByText.find(Key{k, klucz});
    if (it == m_openByText.end())
        it = m_openByText.insert(Key{k, klucz}, -1);
    return *it;
}

// A numbered key keeps its place, set to -1; a text key leaves its table altogether.
void LoanBook::dropOpen(Kategoria k, const QByteArray &klucz)
{
    if (quint64 n; numberOf(klucz.constData(), klucz.size(), n) && n < kDense) {
        std::vector<Place> &places = m_openByNumber[size_t(k)];
        if (n < places.size())
            places[size_t(n)] = -1;
    } else {
        m_openByText.remove(Key{k, klucz});
    }
}

// The function may close a loan by setting the place it is given to -1. It must not add keys,
// since the tables are being walked.
template <class F>
void LoanBook::eachOpen(F &&f)
{
    for (std::vector<Place> &places : m_openByNumber)
        for (Place &place : places)
            if (place >= 0)
                f(place);
    for (auto it = m_openByText.begin(); it != m_openByText.end();) {
        if (*it >= 0)
            f(*it);
        if (*it < 0)
            it = m_openByText.erase(it);
        else
            ++it;
    }
}

// Expects loans in rising order of place, which is what makes the later of two open ones win.
void LoanBook::index(qsizetype i)
{
    const Loan &l = m_loans[size_t(i)];
    if (!l.otwarta)
        return;
    // The later of two open loans of one disc counts; the earlier is for
    // reconcile() to close.
    Place &place = slot(l.kategoria, l.klucz);
    // The earlier place must be noted before it is overwritten, as no table leads to it
    // afterwards.
    if (place >= 0)
        m_doubled.push_back(place);
    place = Place(i);
}

void LoanBook::reindex()
{
    // Each table as long as its largest number needs, made at once: grown
    // as the loans come, it would double past that.
    std::array<size_t, kategorie.size()> sizes{};
    // Only open loans count here: with "3.jpg" and "40.jpg" open in a category, its table gets 41
    // places.
    for (const Loan &l : m_loans) {
        if (quint64 n; l.otwarta && numberOf(l.klucz.constData(), l.klucz.size(), n) && n < kDense) {
            size_t &size = sizes[size_t(l.kategoria)];
            size = std::max(size, size_t(n) + 1);
        }
    }
    for (size_t k = 0; k < sizes.size(); ++k)
        m_openByNumber[k].assign(sizes[k], -1);
    m_openByText.clear();
    m_doubled.clear();
    for (qsizetype i = 0; i < qsizetype(m_loans.size()); ++i)
        index(i);
}

void LoanBook::read(const QString &path)
{
    try {
        m_cutAtLine = LoanJournal::readInto(path, m_journal, m_loans);
    } catch (...) {
        // A failed read leaves an empty book, not one half filled, and the caller still gets the
        // error.
        clear();
        throw;
    }
    reindex();
}

void LoanBook::clear()
{
    m_loans.clear();
    m_journal = HugeBytes();
    m_cutAtLine = 0;
    // With no loans left this empties both tables and the list of doubled loans.
    reindex();
}

bool LoanBook::lend(Kategoria k, const QByteArray &klucz, const QByteArray &komu, const QDate &day)
{
    if (komu == "dom")
        return giveBack(k, klucz, day);
    // Lending again to the same borrower changes nothing, so the first day stays.
    if (const Loan *l = open(k, klucz); l && l->komu == komu)
        return false;
    // The old loan must end before the new one is indexed: later, the lookup by key would find and
    // close the new one. Both carry the same day.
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
    const qsizetype open = findOpen(k, stary);
    // Closed loans move too, so the entry's whole history follows it to the new key. Places in
    // m_loans do not change, so the open one found above still holds.
    for (Loan &l : m_loans) {
        if (l.kategoria == k && l.klucz == stary) {
            l.klucz = own;
            changed = true;
        }
    }
    if (open >= 0) {
        dropOpen(k, stary);
        slot(k, own) = open;
    }
    return changed;
}

LoanBook::SetApart LoanBook::setApart(Kategoria k, const QByteArray &klucz, const QDate &day)
{
    // The open loan's place is taken before giveBack() drops it from the table; bringBack() needs
    // it to open that loan again. It is -1 when the disc was at home.
    SetApart apart{k, QByteArray(klucz.constData(), klucz.size()), {}, findOpen(k, klucz)};
    giveBack(k, klucz, day);
    const QByteArray key = QByteArray(LoanJournal::kUsuniety) + klucz;
    for (size_t i = 0; i < m_loans.size(); ++i) {
        Loan &l = m_loans[i];
        if (l.kategoria == k && l.klucz == klucz) {
            // Under the prefixed key the loans no longer match, so a later entry with the same
            // number starts without them.
            l.klucz = key;
            apart.places.push_back(qsizetype(i));
        }
    }
    return apart;
}

// Relies on the places noted by setApart(), which stay right as loans are only appended.
bool LoanBook::bringBack(const SetApart &apart)
{
    bool changed = false;
    for (qsizetype i : apart.places) {
        if (size_t(i) < m_loans.size()) {
            m_loans[size_t(i)].klucz = apart.klucz;
            changed = true;
        }
    }
    // An ended of -1 becomes a huge size_t and fails the first test. If the key has got another
    // open loan meanwhile, the old one stays closed.
    if (size_t(apart.ended) < m_loans.size() && findOpen(apart.kategoria, apart.klucz) < 0) {
        Loan &l = m_loans[size_t(apart.ended)];
        l.otwarta = true;
        l.zwrot = QDate();
        // Comes after the key and the open mark are restored, because index() reads both.
        index(apart.ended);
        changed = true;
    }
    return changed;
}

bool LoanBook::setApartAbove(const Highest &highest)
{
    bool changed = false;
    for (Loan &l : m_loans) {
        const std::optional<qint32> &top = highest[size_t(l.kategoria)];
        // A category without a highest number is left alone.
        if (!top)
            continue;
        // The entry number as the data files' readers take it from a
        // picture's name: the whole number before its first "." (a key of
        // the usual form read at once).
        std::optional<qint64> n;
        if (quint64 usual; numberOf(l.klucz.constData(), l.klucz.size(), usual)) {
            n = qint64(usual);
        } else if (const qsizetype dot = l.klucz.indexOf('.'); dot >= 0) {
            if (const std::optional<qint32> v = Integer::tryParse(QByteArray::fromRawData(l.klucz.constData(), dot)))
                n = *v;
        }
        // With a highest of 40, "40.jpg" stays and "41.jpg" is set apart; a key with no number
        // stays too.
        if (!n || *n <= *top)
            continue;
        if (l.otwarta) {
            // Must run before the key gets its prefix, since the table knows the loan by the old
            // key. The day of return is left unknown.
            dropOpen(l.kategoria, l.klucz);
            l.otwarta = false;
            l.zwrot = QDate();
        }
        l.klucz = QByteArray(LoanJournal::kUsuniety) + l.klucz;
        changed = true;
    }
    return changed;
}

// Brings the open loans in line with the entries that are lent: closes those no entry bears out,
// then opens the ones lacking. Days it cannot know stay null. True means the journal has changed.
bool LoanBook::reconcile(const LentEntries &lent, const std::array<bool, kategorie.size()> &readInPart)
{
    bool changed = !m_doubled.empty();
    for (qsizetype i : m_doubled) {
        m_loans[size_t(i)].otwarta = false;
        m_loans[size_t(i)].zwrot = QDate();
    }
    m_doubled.clear();
    // An open loan stays when an entry of its key is lent to its borrower;
    // a lent entry whose loan is not its borrower's, or that has none, waits
    // until the loans not kept are closed.
    std::vector<bool> kept(m_loans.size(), false);
    std::vector<const Entry *> waiting;
    for (const std::vector<Entry> &entries : lent) {
        for (const Entry &e : entries) {
            // The open loans are as they were when an entry was looked up
            // ahead: the loans closed above were in no table.
            const qsizetype i = e.kept == Entry::kNotLooked ? keptBy(e) : e.kept;
            if (i >= 0)
                kept[size_t(i)] = true;
            else
                waiting.push_back(&e);
        }
    }
    eachOpen([&](Place &place) {
        // In a category read in part, the entry may be among those not read, so its loan stays
        // open.
        if (kept[size_t(place)] || readInPart[size_t(m_loans[size_t(place)].kategoria)])
            return;
        Loan &l = m_loans[size_t(place)];
        l.otwarta = false;
        l.zwrot = QDate();
        place = -1;
        changed = true;
    });
    // If "7.jpg" is open to A but its entry is lent to B, the loan to A was closed above and one
    // to B is added here. Of two waiting entries with one key, only the first adds a loan.
    for (const Entry *e : waiting) {
        if (findOpen(e->kategoria, e->klucz.data(), e->klucz.size()) >= 0)
            continue; // another entry of the key has it
        m_loans.push_back({e->kategoria, e->klucz.toByteArray(), e->gdzie.toByteArray(), QDate(), true, QDate()});
        index(qsizetype(m_loans.size()) - 1);
        changed = true;
    }
    return changed;
}

// The pointer goes into m_loans and may dangle once a loan is added.
const Loan *LoanBook::open(Kategoria k, const QByteArray &klucz) const
{
    const qsizetype i = findOpen(k, klucz);
    return i < 0 ? nullptr : &m_loans[size_t(i)];
}

const Loan *LoanBook::openAt(Kategoria k, const char *klucz) const
{
    // A key of the usual form has its end found on the way, unmeasured.
    qsizetype size = 0;
    // For "12.jpg" the count stops at 2 and the size becomes 6. Other texts are measured by
    // strlen, so the key must end in a NUL.
    while (size < 16 && klucz[size] >= '0' && klucz[size] <= '9')
        ++size;
    size = memcmp(klucz + size, ".jpg", 5) == 0 ? size + 4 : qsizetype(strlen(klucz));
    const qsizetype i = findOpen(k, klucz, size);
    return i < 0 ? nullptr : &m_loans[size_t(i)];
}

// Walks the whole book, closed loans included, and gives them in the order they stand in it.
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
    std::vector<qsizetype> places;
    for (const std::vector<Place> &byNumber : m_openByNumber)
        for (Place place : byNumber)
            if (place >= 0)
                places.push_back(place);
    for (Place place : m_openByText)
        places.push_back(place);
    // The tables yield places by category and number, then in hash order; sorting restores the
    // order of the book.
    std::sort(places.begin(), places.end());
    std::vector<const Loan *> out;
    out.reserve(places.size());
    for (qsizetype place : places)
        out.push_back(&m_loans[size_t(place)]);
    return out;
}

qint64 LoanBook::daysOut(const Loan &l, const QDate &today)
{
    const QDate od = known(l.od, today);
    // A disc lent today gives 0, so -1 is free to mean a day not known.
    return od.isValid() ? od.daysTo(today) : -1;
}
