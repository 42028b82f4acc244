// SPDX-License-Identifier: GPL-3.0-or-later
// The entry data file of "Muzyka", "Programy", "Gry" and "Inne": a record
// per entry (the entry's fields, model/fields.h), in name order.

#include "model/cp1250.h"
#include "model/error.h"
#include "model/listamuzyka.h"
#include "storage/datafile.h"
#include "storage/integer.h"
#include "storage/records.h"

void badFileName(const char *name, qsizetype length, const QString &dataFile)
{
    throw PlytomirError::aboutFile(QStringLiteral("Nieprawid\u0142owa nazwa pliku \"%1\" w pliku %2")
                                       .arg(cp1250::toUnicode(QByteArray::fromRawData(name, length)), dataFile),
                                   dataFile, PlytomirError::FileInText::Named);
}

void listaMuzyka::wczytaj(const QString &nazwa)
{
    takeIn(parseFile(nazwa));
}

listaMuzyka::FileReading listaMuzyka::parseFile(const QString &nazwa)
{
    const QString path = katalogDanych + nazwa;
    return readDataFile(*this, path, records::minimumLines<muzyka>(),
                        [&](SplitLines &lines, Parsed &read, RecordPacker &packer) {
        while (!lines.atEnd()) {
            records::Read r = records::readRecord<muzyka>(lines, packer, path);
            muzyka *e = makeEntry(std::move(r.block));
            read.dodaj(e, e->sortKey().constData(), r.sortKeyLength, r.lent);
            const Tekst zdjecie = e->zdjecie();
            ostatniNumer = std::max(ostatniNumer, locatedAtLine(r.pictureLine, [&] {
                                        return Integer::pictureNumber(zdjecie.constData(), r.pictureLength);
                                    }));
        }
    });
}

void listaMuzyka::zapisz(const QString &nazwa, bool zachowajPoprzednia,
                         const std::function<void(const QByteArray &)> &przedZamiana)
{
    // The file goes out piece by piece as it is built: the disk writes one
    // piece while the next is made.
    LineFile::writeAll(
        katalogDanych + nazwa,
        [this](LineFile::Builder &out) {
        biezacy = pierwszy;
        for (int n = 0; biezacy && n < ilosc; biezacy = biezacy->nastepny, ++n)
            records::writeRecord(out, *biezacy);
        },
        zachowajPoprzednia ? LineFile::Previous::Keep : LineFile::Previous::Drop, przedZamiana);
}
