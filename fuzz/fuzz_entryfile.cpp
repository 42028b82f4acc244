// SPDX-License-Identifier: GPL-3.0-or-later
// The entry data file reader: any bytes either load or fail with the
// program's error; what loads is written and read back to the same file.
// Entries of equal names change places at every reading (the one read
// later goes in front), so the file comes back after two round trips.

#include "contents/contentstree.h"
#include "fuzzcommon.h"
#include "model/error.h"
#include "model/listamuzyka.h"
#include "storage/linefile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    put("Dane/danemuzyka.dat", data, size);
    Entries first;
    try {
        first.lista.wczytaj("danemuzyka.dat");
    } catch (const PlytomirError &) {
        return 0;
    }
    first.lista.zapisz("again.dat");
    Entries second;
    second.lista.wczytaj("again.dat");
    FUZZ_CHECK(second.lista.ilosc == first.lista.ilosc && second.lista.pozyczone == first.lista.pozyczone);
    FUZZ_CHECK(second.lista.ostatniNumer == first.lista.ostatniNumer);
    second.lista.zapisz("again2.dat");
    Entries third;
    third.lista.wczytaj("again2.dat");
    third.lista.zapisz("again3.dat");
    const QString dane = scratch() + "/Dane/";
    FUZZ_CHECK(LineFile::readAll(dane + "again.dat") == LineFile::readAll(dane + "again3.dat"));
    return 0;
}
