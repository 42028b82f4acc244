// SPDX-License-Identifier: GPL-3.0-or-later
// The film data file: records of the description lines, "/", title, picture,
// genre, whereabouts and number of discs, in title order.

#include "model/error.h"
#include "model/listafilmow.h"
#include "storage/datafile.h"
#include "storage/integer.h"

#include <exception>
#include <thread>

namespace {

const QByteArray kSeparator = QByteArrayLiteral("/");
// A description line that is exactly "/" would read back as the separator;
// it is written with a leading blank instead.
const QByteArray kEscapedSeparator = QByteArrayLiteral(" /");

// From this many films on, the second half of the file is built on another
// core while the first half is built and goes out to the disk.
constexpr int kBothCoresFrom = 20000;

void zapiszFilm(LineFile::Builder &out, const film *f)
{
    // Texts go in as bytes and length: no QByteArray is made for each.
    auto text = [&out](const Tekst &t) { out.line(t.constData(), t.size()); };
    for (const QByteArray &l : f->opis())
        out.line(l == kSeparator ? kEscapedSeparator : l);
    out.line(kSeparator);
    text(f->tytul());
    text(f->zdjecie());
    text(f->rodzaj());
    text(f->gdzie());
    out.number(f->iloscCD());
}

} // namespace

void listaFilmow::wczytaj(const QString &nazwa)
{
    takeIn(parseFile(nazwa));
}

listaFilmow::FileReading listaFilmow::parseFile(const QString &nazwa)
{
    const QString path = katalogDanych + nazwa;
    return readDataFile(*this, path, 5, [&](SplitLines &lines, Parsed &read, RecordPacker &packer) {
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
            const qsizetype rodzajLength = length;
            const char *gdzie = line();
            const qsizetype gdzieLength = length;
            const char *liczba = line();
            // The number of discs is the line taken last, the picture three before it.
            const qsizetype liczbaLine = lines.taken(), zdjecieLine = liczbaLine - 3;
            const qint32 iloscCD = locatedAtLine(liczbaLine, [&] { return Integer::parse(liczba, length); });
            locatedAtLine(zdjecieLine, [&] { checkFileName(zdjecie, zdjecieLength, path); });
            // The lines' bytes move as they are packed: nothing reads them after.
            const quint8 lent = packed::lentMark(gdzie, gdzieLength);
            char header[2 * packed::kMostBytes];
            const size_t discs = packed::writeNumber(header, iloscCD, lent);
            const size_t headerSize = discs + packed::writeNumber(header + discs, count);
            packer.start(first ? first : tytul, headerSize);
            packer.bytes(header, headerSize);
            // Each line's successor is found before the line moves.
            const char *l = first;
            for (qint32 i = 0; i < count; ++i) {
                const size_t n = strlen(l);
                const char *next = l + n + 1;
                if (*next == '\n')
                    ++next;
                packer.text(l, qsizetype(n));
                l = next;
            }
            packer.text(tytul, tytulLength);
            packer.text(zdjecie, zdjecieLength);
            packer.text(rodzaj, rodzajLength);
            packer.text(gdzie, gdzieLength);
            film *f = makeEntry(packer.finish(liczba + length));
            read.dodaj(f, f->tytul().constData(), tytulLength, lent != 0);
            const Tekst obraz = f->zdjecie();
            numerZdjecia = std::max(numerZdjecia, locatedAtLine(zdjecieLine, [&] {
                                        return Integer::pictureNumber(obraz.constData(), zdjecieLength);
                                    }));
        }
    });
}

void listaFilmow::zapisz(const QString &nazwa, bool zachowajPoprzednia,
                         const std::function<void(const QByteArray &)> &przedZamiana) const
{
    // The file goes out piece by piece as it is built: the disk writes one
    // piece while the next is made.
    LineFile::writeAll(
        katalogDanych + nazwa,
        [this](LineFile::Builder &out) {
        // The grid holds the film of every row, so the second half's first
        // film is at hand.
        const int polowa = ilosc >= kBothCoresFrom && siatka ? ilosc / 2 : ilosc;
        QByteArray druga;
        std::exception_ptr bladDrugiej;
        std::thread watek;
        if (polowa < ilosc) {
            const auto *od = static_cast<const film *>(siatka->entry(polowa));
            const int ile = ilosc - polowa;
            watek = std::thread([od, ile, &druga, &bladDrugiej] {
                try {
                    LineFile::Builder b(qsizetype(ile) * 128);
                    int m = 0;
                    for (const film *f = od; f && m < ile; f = f->nastepny, ++m)
                        zapiszFilm(b, f);
                    druga = b.finish();
                } catch (...) {
                    bladDrugiej = std::current_exception();
                }
            });
        }
        // Whatever stops the first half, the second is waited for.
        struct Czekaj {
            std::thread &w;
            ~Czekaj()
            {
                if (w.joinable())
                    w.join();
            }
        } czekaj{watek};
        int n = 0;
        for (const film *f = pierwszy; f && n < polowa; f = f->nastepny, ++n)
            zapiszFilm(out, f);
        if (watek.joinable()) {
            watek.join();
            if (bladDrugiej)
                std::rethrow_exception(bladDrugiej);
            out.lines(druga);
        }
        },
        zachowajPoprzednia ? LineFile::Previous::Keep : LineFile::Previous::Drop, przedZamiana);
}
