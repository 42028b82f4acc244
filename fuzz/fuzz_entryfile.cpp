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
    GridModel grid;
    ContentsTree tree;
    listaMuzyka lista;
    lista.siatka = &grid;
    lista.drzewo = &tree;
    lista.katalogDanych = scratch() + "/Dane/";
    try {
        lista.wczytaj("danemuzyka.dat");
    } catch (const PlytomirError &) {
        return 0;
    }
    lista.zapisz("again.dat");
    GridModel grid2;
    listaMuzyka again;
    again.siatka = &grid2;
    again.drzewo = &tree;
    again.katalogDanych = lista.katalogDanych;
    again.wczytaj("again.dat");
    FUZZ_CHECK(again.ilosc == lista.ilosc && again.pozyczone == lista.pozyczone);
    FUZZ_CHECK(again.ostatniNumer == lista.ostatniNumer);
    again.zapisz("again2.dat");
    GridModel grid3;
    listaMuzyka third;
    third.siatka = &grid3;
    third.drzewo = &tree;
    third.katalogDanych = lista.katalogDanych;
    third.wczytaj("again2.dat");
    third.zapisz("again3.dat");
    FUZZ_CHECK(LineFile::readAll(lista.katalogDanych + "again.dat") ==
               LineFile::readAll(lista.katalogDanych + "again3.dat"));
    return 0;
}
