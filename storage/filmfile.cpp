// SPDX-License-Identifier: GPL-3.0-or-later
// The film data file: a record per film (the film's fields, model/fields.h:
// the description lines, "/", then one line a field), in title order.

#include "model/error.h"
#include "model/listafilmow.h"
#include "storage/datafile.h"
#include "storage/integer.h"
#include "storage/records.h"

#include <exception>
#include <thread>

namespace {

// From this many films on, the second half of the file is built on another
// core while the first half is built and goes out to the disk.
constexpr int kBothCoresFrom = 20000;

} // namespace

void listaFilmow::wczytaj(const QString &nazwa)
{
    takeIn(parseFile(nazwa));
}

listaFilmow::FileReading listaFilmow::parseFile(const QString &nazwa)
{
    const QString path = katalogDanych + nazwa;
    return readDataFile(*this, path, records::minimumLines<film>(),
                        [&](SplitLines &lines, Parsed &read, RecordPacker &packer) {
        while (!lines.atEnd()) {
            records::Read r = records::readRecord<film>(lines, packer, path);
            film *f = makeEntry(std::move(r.block));
            read.dodaj(f, f->sortKey().constData(), r.sortKeyLength, r.lent);
            const Tekst obraz = f->zdjecie();
            numerZdjecia = std::max(numerZdjecia, locatedAtLine(r.pictureLine, [&] {
                                        return Integer::pictureNumber(obraz.constData(), r.pictureLength);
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
        const int half = ilosc >= kBothCoresFrom && siatka ? ilosc / 2 : ilosc;
        QByteArray second;
        std::exception_ptr secondFailed;
        std::thread builder;
        if (half < ilosc) {
            const auto *from = static_cast<const film *>(siatka->entry(half));
            const int count = ilosc - half;
            builder = std::thread([from, count, &second, &secondFailed] {
                try {
                    LineFile::Builder b(qsizetype(count) * 128);
                    int m = 0;
                    for (const film *f = from; f && m < count; f = f->nastepny, ++m)
                        records::writeRecord(b, *f);
                    second = b.finish();
                } catch (...) {
                    secondFailed = std::current_exception();
                }
            });
        }
        // Whatever stops the first half, the second is waited for.
        struct Join {
            std::thread &t;
            ~Join()
            {
                if (t.joinable())
                    t.join();
            }
        } join{builder};
        int n = 0;
        for (const film *f = pierwszy; f && n < half; f = f->nastepny, ++n)
            records::writeRecord(out, *f);
        if (builder.joinable()) {
            builder.join();
            if (secondFailed)
                std::rethrow_exception(secondFailed);
            out.lines(second);
        }
        },
        zachowajPoprzednia ? LineFile::Previous::Keep : LineFile::Previous::Drop, przedZamiana);
}
