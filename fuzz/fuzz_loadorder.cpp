// SPDX-License-Identifier: GPL-3.0-or-later
// The order of a load: names taken from the input, written in that order as
// a film data file and as an entry data file, load in the order that adding
// them one by one gives (name order, of equal names the later read first).
//
// The input is records ended by LF. A record's first byte is how many bytes
// of the name before it the name begins with, the rest is its own tail; so
// names that share long beginnings, equal names and names that end where
// others go on take few input bytes. A CR or NUL in a tail, which no line of
// a data file holds, is read as "R" or "0".

#include "contents/contentstree.h"
#include "fuzzcommon.h"
#include "model/listafilmow.h"
#include "model/listamuzyka.h"

#include <QList>

namespace {

QList<QByteArray> names(const uint8_t *data, size_t size)
{
    QList<QByteArray> out;
    QByteArray previous;
    const uint8_t *end = data + size;
    for (const uint8_t *p = data; p < end && out.size() < 5000;) {
        const uint8_t *e = static_cast<const uint8_t *>(memchr(p, '\n', size_t(end - p)));
        if (!e)
            e = end;
        QByteArray name;
        if (p < e) {
            name = previous.left(*p);
            for (const uint8_t *c = p + 1; c < e; ++c)
                name += *c == '\r' ? 'R' : *c == 0 ? '0' : char(*c);
        }
        out << name;
        previous = name;
        p = e + 1;
    }
    return out;
}

// The entries in list order, each by its key; the grid's rows and the
// links back checked on the way.
template <class Lista, class Key>
QList<QByteArray> order(const Lista &lista, Key key)
{
    QList<QByteArray> out;
    int n = 0;
    for (auto *e = lista.pierwszy; e; e = e->nastepny, ++n) {
        FUZZ_CHECK(lista.siatka->entry(n) == e);
        FUZZ_CHECK(!e->nastepny || e->nastepny->poprzedni == e);
        out << key(e);
    }
    FUZZ_CHECK(n == lista.ilosc);
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QList<QByteArray> read = names(data, size);
    QByteArray filmBytes, entryBytes;
    Films filmsOneByOne;
    Entries entriesOneByOne;
    for (int i = 0; i < read.size(); ++i) {
        const QByteArray n = QByteArray::number(i + 1);
        filmBytes += "/\r\n" + read[i] + "\r\n" + n + ".jpg\r\n\r\ndom\r\n1\r\n";
        entryBytes += read[i] + "\r\n" + n + ".jpg\r\n\r\ndom\r\n1\r\n" + n + "\r\nnie\r\n";
        filmsOneByOne.lista.dodaj(read[i], n + ".jpg", "", "dom", 1);
        entriesOneByOne.lista.dodaj(read[i], n + ".jpg", "", "dom", 1, n, "nie");
    }
    put("Dane/danefilm.dat", reinterpret_cast<const uint8_t *>(filmBytes.constData()), size_t(filmBytes.size()));
    put("Dane/danemuzyka.dat", reinterpret_cast<const uint8_t *>(entryBytes.constData()), size_t(entryBytes.size()));

    Films films;
    films.lista.wczytaj("danefilm.dat");
    auto picture = [](const film *f) { return f->zdjecie().toByteArray(); };
    FUZZ_CHECK(order(films.lista, picture) == order(filmsOneByOne.lista, picture));
    FUZZ_CHECK(films.grid.selectedRow() == filmsOneByOne.grid.selectedRow());

    Entries entries;
    entries.lista.wczytaj("danemuzyka.dat");
    auto treeFile = [](const muzyka *m) { return m->plikDrzewa().toByteArray(); };
    FUZZ_CHECK(order(entries.lista, treeFile) == order(entriesOneByOne.lista, treeFile));
    FUZZ_CHECK(entries.grid.selectedRow() == entriesOneByOne.grid.selectedRow());
    return 0;
}
