// The entry data file of "Muzyka", "Programy", "Gry" and "Inne": seven lines
// per entry (name, picture, description, whereabouts, discs, tree file,
// "tak"/"nie"), in name order.

#include "model/cp1250.h"
#include "model/error.h"
#include "model/listamuzyka.h"
#include "storage/datafile.h"
#include "storage/integer.h"

#include <array>

namespace {

const QByteArray kTak = QByteArrayLiteral("tak");
const QByteArray kNie = QByteArrayLiteral("nie");

} // namespace

void listaMuzyka::wczytaj(const QString &nazwa)
{
    const QString path = katalogDanych + nazwa;
    wczytajPlikDanych<listaMuzyka, muzyka>(*this, path, 7, [&](LineFile::Reader &reader, qsizetype total,
                                                                std::vector<muzyka *> &read) {
        for (qsizetype g = 0; g < total; g += 7) {
            if (g + 6 >= total)
                throw outOfBounds(g + 6);
            std::array<QByteArray, 7> l;
            for (QByteArray &line : l)
                line = reader.nextRaw();
            const qint32 iloscCD = Integer::parse(l[4]);
            checkFileName(l[1], path);
            checkFileName(l[5], path);
            read.push_back(new muzyka(std::move(l[0]), l[1], std::move(l[2]), std::move(l[3]), iloscCD,
                                      std::move(l[5]), l[6]));
            ostatniNumer = std::max(ostatniNumer, Integer::pictureNumber(l[1]));
        }
    });
}

void listaMuzyka::zapisz(const QString &nazwa)
{
    LineFile::Builder out(rozmiarPliku(64));
    biezacy = pierwszy;
    for (int n = 0; biezacy && n < ilosc; biezacy = biezacy->nastepny, ++n) {
        out.line(biezacy->nazwa);
        out.line(biezacy->zdjecie);
        out.line(biezacy->opis);
        out.line(biezacy->gdzie);
        out.number(biezacy->iloscCD);
        out.line(biezacy->plikDrzewa);
        out.line(biezacy->maZawartosc ? kTak : kNie);
    }
    LineFile::writeAll(katalogDanych + nazwa, out.finish(), LineFile::Previous::Keep);
}
