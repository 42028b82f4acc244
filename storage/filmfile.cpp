// The film data file: records of the description lines, "/", title, picture,
// genre, whereabouts and number of discs, in title order.

#include "model/error.h"
#include "model/listafilmow.h"
#include "storage/integer.h"
#include "storage/linefile.h"

#include <QFileInfo>

namespace {

const QByteArray kSeparator = QByteArrayLiteral("/");
// A description line that is exactly "/" would read back as the separator;
// it is written with a leading blank instead.
const QByteArray kEscapedSeparator = QByteArrayLiteral(" /");

PlytomirError outOfBounds(qsizetype index)
{
    return PlytomirError(QStringLiteral("List index out of bounds (%1)").arg(index));
}

} // namespace

void listaFilmow::wczytaj(const QString &nazwa)
{
    const QString path = katalogDanych + nazwa;
    if (!QFileInfo(path).isFile())
        return;
    QByteArray data = LineFile::readAll(path);
    const qsizetype total = LineFile::count(data);
    if (total < 5)
        return;

    // The texts point into the file's bytes, which the collection keeps: a
    // large catalogue then costs little more memory than its file.
    LineFile::Reader reader(data);
    qsizetype p = 0;
    auto line = [&]() {
        if (p >= total)
            throw outOfBounds(p);
        ++p;
        return reader.nextRaw();
    };

    std::vector<film *> read;
    try {
        while (p < total) {
            QList<QByteArray> opis;
            for (QByteArray l = line(); l != kSeparator; l = line())
                opis.append(std::move(l));
            QByteArray tytul = line(), zdjecie = line(), rodzaj = line(), gdzie = line();
            const qint32 iloscCD = Integer::parse(line());
            read.push_back(new film(std::move(tytul), zdjecie, std::move(rodzaj), std::move(gdzie), iloscCD,
                                    std::move(opis)));
            numerZdjecia = std::max(numerZdjecia, Integer::pictureNumber(zdjecie));
        }
    } catch (...) {
        zachowaj(std::move(data));
        wstawWszystkie(std::move(read));
        throw;
    }
    zachowaj(std::move(data));
    wstawWszystkie(std::move(read));
}

void listaFilmow::zapisz(const QString &nazwa) const
{
    LineFile::Builder out(qsizetype(ilosc) * 96);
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
    LineFile::writeAll(katalogDanych + nazwa, out.finish());
}
