// SPDX-License-Identifier: GPL-3.0-or-later
// The film import list: any list either imports or fails with the program's
// error, with the counts in step with the films added.

#include "fuzzcommon.h"
#include "model/error.h"
#include "model/listafilmow.h"

#include <QImage>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const bool pictures = [] {
        QImage img(4, 3, QImage::Format_RGB32);
        img.fill(Qt::red);
        return img.save(scratch() + "/bmp/a.bmp", "BMP");
    }();
    FUZZ_CHECK(pictures);
    const QString list = put("lista.txt", data, size);
    GridModel grid;
    listaFilmow lista;
    lista.siatka = &grid;
    lista.katalogZdjec = scratch() + "/Images/";
    try {
        lista.importuj(list, scratch() + "/bmp/");
    } catch (const PlytomirError &) {
    }
    int lent = 0, count = 0;
    for (const film *f = lista.pierwszy; f; f = f->nastepny, ++count)
        lent += f->gdzie() != "dom";
    FUZZ_CHECK(count == lista.ilosc && lent == lista.pozyczone);
    return 0;
}
