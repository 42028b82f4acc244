// SPDX-License-Identifier: GPL-3.0-or-later
#include "storage/loanjournal.h"

#include "model/error.h"
#include "storage/linefile.h"

#include <QFile>
#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace LoanJournal {

namespace {

// The categories' names with their lengths, measured once.
struct CategoryName {
    const char *p;
    qsizetype n;
};

const std::array<CategoryName, kategorie.size()> &categoryNames()
{
    static const std::array<CategoryName, kategorie.size()> names = [] {
        std::array<CategoryName, kategorie.size()> out{};
        for (const OpisKategorii &o : kategorie)
            out[size_t(o.kategoria)] = {o.nazwa, qsizetype(strlen(o.nazwa))};
        return out;
    }();
    return names;
}

bool categoryOf(const char *p, qsizetype n, Kategoria &k)
{
    const auto &names = categoryNames();
    for (size_t i = 0; i < names.size(); ++i) {
        if (names[i].n == n && memcmp(names[i].p, p, size_t(n)) == 0) {
            k = Kategoria(i);
            return true;
        }
    }
    return false;
}

// "YYYY-MM-DD" exactly, a real day; "?" is a day not known.
bool dayOf(const char *p, qsizetype n, QDate &day)
{
    if (n == 1 && *p == '?') {
        day = QDate();
        return true;
    }
    if (n != 10 || p[4] != '-' || p[7] != '-')
        return false;
    int parts[3] = {0, 0, 0};
    const int starts[3] = {0, 5, 8}, lengths[3] = {4, 2, 2};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < lengths[i]; ++j) {
            const char c = p[starts[i] + j];
            if (c < '0' || c > '9')
                return false;
            parts[i] = parts[i] * 10 + (c - '0');
        }
    day = QDate(parts[0], parts[1], parts[2]);
    return day.isValid();
}

// Days repeat from loan to loan: the last text read and its day are kept,
// and a text equal to it is not converted again.
class Days {
public:
    bool of(const char *p, qsizetype n, QDate &day)
    {
        if (n == 10 && m_known && memcmp(p, m_text, 10) == 0) {
            day = m_day;
            return true;
        }
        if (!dayOf(p, n, day))
            return false;
        if (n == 10) {
            memcpy(m_text, p, 10);
            m_day = day;
            m_known = true;
        }
        return true;
    }

private:
    char m_text[10] = {};
    QDate m_day;
    bool m_known = false;
};

PlytomirError bad(const char *what, qsizetype line)
{
    return PlytomirError(QString::fromUtf8("Nieprawidłowy zapis wypożyczenia: %1").arg(QString::fromUtf8(what)))
        .atLine(line);
}

} // namespace

qsizetype parseInto(const QByteArray &bytes, Loans &loans)
{
    loans.clear();
    // A loan takes some 30 bytes or more: room for all at once, never moved.
    loans.reserve(size_t(bytes.size() / 24));
    const auto &names = categoryNames();
    LineFile::Reader r(bytes);
    // Counted only where a NUL byte ended the text.
    const qsizetype nulLine = r.nulLine();
    Kategoria last = Kategoria::Filmy;
    Days od, zwrot;
    qsizetype line = 0;
    struct Field {
        const char *p;
        qsizetype n;
    };
    Field f[kWierszyNaWpis];
    while (!r.atEnd()) {
        const qsizetype first = line + 1;
        int got = 0;
        for (; got < kWierszyNaWpis && !r.atEnd(); ++got) {
            f[got].p = r.position();
            f[got].n = r.skip();
            ++line;
        }
        // A record the NUL cuts (or ends without its last line's end) is not
        // read: what it held is not known.
        if (nulLine > 0 && nulLine < first + kWierszyNaWpis)
            break;
        if (got < kWierszyNaWpis)
            throw bad("wpis urwany w połowie", first);
        Loan &l = loans.emplace_back();
        // Most loans name the category of the one before.
        const CategoryName &lastName = names[size_t(last)];
        if (f[0].n == lastName.n && memcmp(f[0].p, lastName.p, size_t(lastName.n)) == 0) {
            l.kategoria = last;
        } else {
            if (!categoryOf(f[0].p, f[0].n, l.kategoria))
                throw bad("nieznana kategoria", first);
            last = l.kategoria;
        }
        l.klucz = QByteArray::fromRawData(f[1].p, f[1].n);
        l.komu = QByteArray::fromRawData(f[2].p, f[2].n);
        if (!od.of(f[3].p, f[3].n, l.od))
            throw bad("data wypożyczenia", first + 3);
        l.otwarta = f[4].n == 0;
        if (!l.otwarta && !zwrot.of(f[4].p, f[4].n, l.zwrot))
            throw bad("data zwrotu", first + 4);
    }
    return nulLine;
}

Loans parse(const QByteArray &bytes)
{
    Loans loans;
    parseInto(bytes, loans);
    return loans;
}

namespace {

QByteArray viewOf(const QByteArray &bytes)
{
    return bytes;
}

QByteArray viewOf(const HugeBytes &bytes)
{
    return QByteArray::fromRawData(bytes.data(), qsizetype(bytes.size()));
}

[[noreturn]] void cannotOpen(const QString &path, const QString &reason)
{
    throw PlytomirError::withPath("Cannot open file %1", path, reason);
}

// Whether a journal stands under the name: none only where nothing does.
// What cannot be read as one throws with the system's reason.
bool journalThere(const QString &path)
{
    const QByteArray native = QFile::encodeName(path);
    struct stat st {};
    if (::lstat(native.constData(), &st) != 0) {
        if (errno == ENOENT)
            return false;
        cannotOpen(path, LineFile::systemReason(errno));
    }
    if (S_ISLNK(st.st_mode) && ::stat(native.constData(), &st) != 0) {
        if (errno != ENOENT)
            cannotOpen(path, LineFile::systemReason(errno));
        // A write would follow the link out of the catalogue and make the
        // file it names.
        QByteArray target(PATH_MAX, Qt::Uninitialized);
        const ssize_t n = ::readlink(native.constData(), target.data(), size_t(target.size()));
        target.truncate(std::max<ssize_t>(n, 0));
        cannotOpen(path, LineFile::linkToNothing(target));
    }
    if (S_ISDIR(st.st_mode))
        cannotOpen(path, LineFile::systemReason(EISDIR));
    if (!S_ISREG(st.st_mode))
        cannotOpen(path, QString::fromUtf8("To nie jest zwykły plik"));
    const int fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        cannotOpen(path, LineFile::systemReason(errno));
    ::close(fd);
    return true;
}

template <class Bytes>
qsizetype readJournal(const QString &path, Bytes &bytes, Loans &loans)
{
    loans.clear();
    if (!journalThere(path)) {
        bytes = Bytes();
        return 0;
    }
    LineFile::readInto(path, bytes);
    try {
        return parseInto(viewOf(bytes), loans);
    } catch (const PlytomirError &e) {
        loans.clear();
        throw e.located(path);
    }
}

} // namespace

qsizetype readInto(const QString &path, QByteArray &bytes, Loans &loans)
{
    return readJournal(path, bytes, loans);
}

qsizetype readInto(const QString &path, HugeBytes &bytes, Loans &loans)
{
    return readJournal(path, bytes, loans);
}

Loans read(const QString &path, QByteArray &bytes)
{
    Loans loans;
    readInto(path, bytes, loans);
    return loans;
}

QByteArray dayText(const QDate &day)
{
    return day.isValid() ? day.toString(Qt::ISODate).toLatin1() : QByteArrayLiteral("?");
}

QByteArray build(const Loans &loans)
{
    LineFile::Builder b(qsizetype(loans.size()) * 48 + 64);
    for (const Loan &l : loans) {
        b.line(QByteArray(opis(l.kategoria).nazwa));
        b.line(l.klucz);
        b.line(l.komu);
        b.line(dayText(l.od));
        b.line(l.otwarta ? QByteArray() : dayText(l.zwrot));
    }
    return b.finish();
}

void write(const QString &path, const Loans &loans, bool keepPrevious,
           const std::function<void(const QByteArray &)> &beforeReplace)
{
    LineFile::writeAll(path, build(loans), keepPrevious ? LineFile::Previous::Keep : LineFile::Previous::Drop,
                       beforeReplace);
}

} // namespace LoanJournal
