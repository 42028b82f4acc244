// The film data file: records of the description lines, "/", title, picture,
// genre, whereabouts and number of discs, in title order.

#include "model/error.h"
#include "model/listafilmow.h"
#include "storage/datafile.h"
#include "storage/integer.h"

namespace {

const QByteArray kSeparator = QByteArrayLiteral("/");
// A description line that is exactly "/" would read back as the separator;
// it is written with a leading blank instead.
const QByteArray kEscapedSeparator = QByteArrayLiteral(" /");

} // namespace

void listaFilmow::wczytaj(const QString &nazwa)
{
    const QString path = katalogDanych + nazwa;
    wczytajPlikDanych<listaFilmow, film>(*this, path, 5, [&](LineFile::Reader &reader, qsizetype total,
                                                             std::vector<film *> &read) {
        qsizetype p = 0;
        auto line = [&]() {
            if (p >= total)
                throw outOfBounds(p);
            ++p;
            return reader.nextRaw();
        };
        while (p < total) {
            QList<QByteArray> opis;
            for (QByteArray l = line(); l != kSeparator; l = line())
                opis.append(std::move(l));
            QByteArray tytul = line(), zdjecie = line(), rodzaj = line(), gdzie = line();
            const qint32 iloscCD = Integer::parse(line());
            checkFileName(zdjecie, path);
            read.push_back(new film(std::move(tytul), zdjecie, std::move(rodzaj), std::move(gdzie), iloscCD,
                                    std::move(opis)));
            numerZdjecia = std::max(numerZdjecia, Integer::pictureNumber(zdjecie));
        }
    });
}

void listaFilmow::zapisz(const QString &nazwa) const
{
    LineFile::Builder out(rozmiarPliku(96));
    int n = 0;
    for (const film *f = pierwszy; f && n < ilosc; f = f->nastepny, ++n) {
        for (const QByteArray &l : f->opis)
            out.line(l == kSeparator ? kEscapedSeparator : l);
        out.line(kSeparator);
        out.line(f->tytul);
        out.line(f->zdjecie);
        out.line(f->rodzaj);
        out.line(f->gdzie);
        out.number(f->iloscCD);
    }
    LineFile::writeAll(katalogDanych + nazwa, out.finish(), LineFile::Previous::Keep);
}
