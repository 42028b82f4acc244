// SPDX-License-Identifier: GPL-3.0-or-later
#include "storage/loanjournal.h"

#include "model/error.h"
#include "storage/linefile.h"

#include <QFile>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace LoanJournal {

namespace {

bool categoryOf(const char *p, qsizetype n, Kategoria &k)
{
    for (const OpisKategorii &o : kategorie) {
        if (qsizetype(strlen(o.nazwa)) == n && memcmp(o.nazwa, p, size_t(n)) == 0) {
            k = o.kategoria;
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

PlytomirError bad(const char *what, qsizetype line)
{
    return PlytomirError(QString::fromUtf8("Nieprawidłowy zapis wypożyczenia: %1").arg(QString::fromUtf8(what)))
        .atLine(line);
}

} // namespace

std::vector<Loan> parse(const QByteArray &bytes)
{
    std::vector<Loan> loans;
    // A loan takes some 30 bytes or more: room for all at once, never moved.
    loans.reserve(size_t(bytes.size() / 24));
    LineFile::Reader r(bytes);
    Kategoria last = Kategoria::Filmy;
    const char *lastName = opis(last).nazwa;
    qsizetype lastSize = qsizetype(strlen(lastName));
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
        if (got < kWierszyNaWpis)
            throw bad("wpis urwany w połowie", first);
        Loan l;
        // Most loans name the category of the one before.
        if (f[0].n == lastSize && memcmp(f[0].p, lastName, size_t(lastSize)) == 0) {
            l.kategoria = last;
        } else {
            if (!categoryOf(f[0].p, f[0].n, l.kategoria))
                throw bad("nieznana kategoria", first);
            last = l.kategoria;
            lastName = opis(last).nazwa;
            lastSize = qsizetype(strlen(lastName));
        }
        l.klucz = QByteArray::fromRawData(f[1].p, f[1].n);
        l.komu = QByteArray::fromRawData(f[2].p, f[2].n);
        if (!dayOf(f[3].p, f[3].n, l.od))
            throw bad("data wypożyczenia", first + 3);
        l.otwarta = f[4].n == 0;
        if (!l.otwarta && !dayOf(f[4].p, f[4].n, l.zwrot))
            throw bad("data zwrotu", first + 4);
        loans.push_back(std::move(l));
    }
    return loans;
}

std::vector<Loan> read(const QString &path, QByteArray &bytes)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0 && errno == ENOENT)
        return {};
    bytes = LineFile::readAll(path);
    try {
        return parse(bytes);
    } catch (const PlytomirError &e) {
        throw e.located(path);
    }
}

QByteArray dayText(const QDate &day)
{
    return day.isValid() ? day.toString(Qt::ISODate).toLatin1() : QByteArrayLiteral("?");
}

QByteArray build(const std::vector<Loan> &loans)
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

void write(const QString &path, const std::vector<Loan> &loans, bool keepPrevious)
{
    LineFile::writeAll(path, build(loans), keepPrevious ? LineFile::Previous::Keep : LineFile::Previous::Drop);
}

} // namespace LoanJournal
