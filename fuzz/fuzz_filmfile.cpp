// SPDX-License-Identifier: GPL-3.0-or-later
// The film data file reader: any bytes either load or fail with the
// program's error; what loads is written and read back to the same films.

#include "fuzzcommon.h"
#include "model/error.h"
#include "model/listafilmow.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    put("Dane/danefilm.dat", data, size);
    Films first;
    listaFilmow &lista = first.lista;
    try {
        lista.wczytaj("danefilm.dat");
    } catch (const PlytomirError &) {
        return 0;
    }
    FUZZ_CHECK(first.grid.rows() == std::max(1, int(lista.ilosc)));
    lista.zapisz("again.dat");
    Films second;
    listaFilmow &again = second.lista;
    again.wczytaj("again.dat");
    FUZZ_CHECK(again.ilosc == lista.ilosc && again.pozyczone == lista.pozyczone);
    FUZZ_CHECK(again.numerZdjecia == lista.numerZdjecia);
    return 0;
}
