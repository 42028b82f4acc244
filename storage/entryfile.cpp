// SPDX-License-Identifier: GPL-3.0-or-later
// The entry data file of "Muzyka", "Programy", "Gry" and "Inne": seven lines
// per entry (name, picture, description, whereabouts, discs, tree file,
// "tak"/"nie"), in name order.

#include "model/cp1250.h"
#include "model/error.h"
#include "model/listamuzyka.h"
#include "storage/datafile.h"
#include "storage/integer.h"

#include <cstring>

void badFileName(const char *name, qsizetype length, const QString &dataFile)
{
    throw PlytomirError::aboutFile(QStringLiteral("Nieprawid\u0142owa nazwa pliku \"%1\" w pliku %2")
                                       .arg(cp1250::toUnicode(QByteArray::fromRawData(name, length)), dataFile),
                                   dataFile, PlytomirError::FileInText::Named);
}

namespace {

const QByteArray kTak = QByteArrayLiteral("tak");
const QByteArray kNie = QByteArrayLiteral("nie");

} // namespace

void listaMuzyka::wczytaj(const QString &nazwa)
{
    takeIn(parseFile(nazwa));
}

listaMuzyka::FileReading listaMuzyka::parseFile(const QString &nazwa)
{
    const QString path = katalogDanych + nazwa;
    return readDataFile(*this, path, 7, [&](SplitLines &lines, Parsed &read, RecordPacker &packer) {
        for (qsizetype g = 0; !lines.atEnd(); g += 7) {
            const char *l[7];
            qsizetype n[7];
            for (int i = 0; i < 7; ++i) {
                // An incomplete group is placed at its first line.
                if (lines.atEnd())
                    throw outOfBounds(g + 6).atLine(g + 1);
                l[i] = lines.next(n[i]);
            }
            // Lines counted from 1: the group's line i is line g + i + 1.
            const qint32 iloscCD = locatedAtLine(g + 5, [&] { return Integer::parse(l[4], n[4]); });
            locatedAtLine(g + 2, [&] { checkFileName(l[1], n[1], path); });
            locatedAtLine(g + 6, [&] { checkFileName(l[5], n[5], path); });
            const bool tak = n[6] == 3 && memcmp(l[6], "tak", 3) == 0;
            // The lines' bytes move as they are packed: nothing reads them after.
            const quint8 lent = packed::lentMark(l[3], n[3]);
            char header[packed::kMostBytes];
            const size_t headerSize = packed::writeNumber(header, iloscCD, quint8((tak ? packed::kMark : 0) | lent));
            packer.start(l[0], headerSize);
            packer.bytes(header, headerSize);
            for (const int i : {0, 1, 2, 3, 5})
                packer.text(l[i], n[i]);
            muzyka *e = makeEntry(packer.finish(l[6] + n[6]));
            read.dodaj(e, e->nazwa().constData(), n[0], lent != 0);
            const Tekst zdjecie = e->zdjecie();
            ostatniNumer = std::max(
                ostatniNumer, locatedAtLine(g + 2, [&] { return Integer::pictureNumber(zdjecie.constData(), n[1]); }));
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
        // Texts go in as bytes and length: no QByteArray is made for each.
        auto text = [&out](const Tekst &t) { out.line(t.constData(), t.size()); };
        biezacy = pierwszy;
        for (int n = 0; biezacy && n < ilosc; biezacy = biezacy->nastepny, ++n) {
            text(biezacy->nazwa());
            text(biezacy->zdjecie());
            text(biezacy->opis());
            text(biezacy->gdzie());
            out.number(biezacy->iloscCD());
            text(biezacy->plikDrzewa());
            out.line(biezacy->maZawartosc() ? kTak : kNie);
        }
        },
        zachowajPoprzednia ? LineFile::Previous::Keep : LineFile::Previous::Drop, przedZamiana);
}
