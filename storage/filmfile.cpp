// SPDX-License-Identifier: GPL-3.0-or-later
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
    wczytajPlikDanych(*this, path, 5, [&](CieteLinie &lines, Wczytane &read) {
        qsizetype length = 0;
        qsizetype start = 1; // the record's first line, counted from 1
        auto line = [&]() {
            // An incomplete record is placed at its first line.
            if (lines.atEnd())
                throw outOfBounds(lines.taken()).atLine(start);
            return lines.next(length);
        };
        while (!lines.atEnd()) {
            start = lines.taken() + 1;
            const char *first = nullptr;
            qint32 count = 0;
            for (const char *l = line(); !(length == 1 && l[0] == '/'); l = line()) {
                if (!first)
                    first = l;
                ++count;
            }
            const char *tytul = line();
            const qsizetype tytulLength = length;
            const char *zdjecie = line();
            const qsizetype zdjecieLength = length;
            const char *rodzaj = line();
            const char *gdzie = line();
            const char *liczba = line();
            // The number of discs is the line taken last, the picture three before it.
            const qsizetype liczbaLine = lines.taken(), zdjecieLine = liczbaLine - 3;
            const qint32 iloscCD = naWierszu(liczbaLine, [&] { return Integer::parse(liczba, length); });
            naWierszu(zdjecieLine, [&] { checkFileName(QByteArray::fromRawData(zdjecie, zdjecieLength), path); });
            read.dodaj(utworz(Tekst::widok(tytul), Tekst::widok(zdjecie), Tekst::widok(rodzaj), Tekst::widok(gdzie),
                              iloscCD, Linie::widok(first, count)),
                       tytul, tytulLength);
            numerZdjecia = std::max(
                numerZdjecia, naWierszu(zdjecieLine, [&] { return Integer::pictureNumber(zdjecie, zdjecieLength); }));
        }
    });
}

void listaFilmow::zapisz(const QString &nazwa, bool zachowajPoprzednia) const
{
    // The file goes out piece by piece as it is built: the disk writes one
    // piece while the next is made.
    LineFile::writeAll(
        katalogDanych + nazwa,
        [this](LineFile::Builder &out) {
        // Texts go in as bytes and length: no QByteArray is made for each.
        auto text = [&out](const Tekst &t) { out.line(t.constData(), t.size()); };
        int n = 0;
        for (const film *f = pierwszy; f && n < ilosc; f = f->nastepny, ++n) {
            for (const QByteArray &l : f->opis)
                out.line(l == kSeparator ? kEscapedSeparator : l);
            out.line(kSeparator);
            text(f->tytul);
            text(f->zdjecie);
            text(f->rodzaj);
            text(f->gdzie);
            out.number(f->iloscCD);
        }
        },
        zachowajPoprzednia ? LineFile::Previous::Keep : LineFile::Previous::Drop);
}
