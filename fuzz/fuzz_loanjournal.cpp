// SPDX-License-Identifier: GPL-3.0-or-later
// The loan journal: any bytes either read as loans, which are written back
// and read again unchanged, or fail with the program's error at a line.

#include "fuzzcommon.h"
#include "model/error.h"
#include "storage/loanjournal.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    Loans loans;
    try {
        loans = LoanJournal::parse(bytes);
    } catch (const PlytomirError &e) {
        FUZZ_CHECK(e.line() >= 1);
        return 0;
    }
    const QByteArray written = LoanJournal::build(loans);
    const Loans again = LoanJournal::parse(written);
    FUZZ_CHECK(again.size() == loans.size());
    for (size_t i = 0; i < loans.size(); ++i) {
        const Loan &a = loans[i], &b = again[i];
        FUZZ_CHECK(a.kategoria == b.kategoria && a.klucz == b.klucz && a.komu == b.komu && a.od == b.od &&
                   a.otwarta == b.otwarta && a.zwrot == b.zwrot);
    }
    FUZZ_CHECK(LoanJournal::build(again) == written);
    return 0;
}
