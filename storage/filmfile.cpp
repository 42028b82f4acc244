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
    const QByteArray data = LineFile::readAll(path);
    const qsizetype total = LineFile::count(data);
    if (total < 5)
        return;

    static const QByteArray dom = QByteArrayLiteral("dom");
    LineFile::Reader reader(data);
    qsizetype p = 0;
    auto line = [&]() {
        if (p >= total)
            throw outOfBounds(p);
        ++p;
        QByteArray l = reader.next();
        return l == dom ? dom : l; // shares the one "dom"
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
        wstawWszystkie(std::move(read));
        throw;
    }
    wstawWszystkie(std::move(read));
}

void listaFilmow::zapisz(const QString &nazwa) const
{
    QByteArray out;
    qsizetype size = 0;
    for (const film *f = pierwszy; f; f = f->nastepny) {
        size += f->tytul.size() + f->zdjecie.size() + f->rodzaj.size() + f->gdzie.size() + 24;
        for (const QByteArray &l : f->opis)
            size += l.size() + 3;
    }
    out.reserve(size);
    int n = 0;
    for (const film *f = pierwszy; f && n < ilosc; f = f->nastepny, ++n) {
        for (const QByteArray &l : f->opis)
            LineFile::appendLine(out, l == kSeparator ? kEscapedSeparator : l);
        LineFile::appendLine(out, kSeparator);
        LineFile::appendLine(out, f->tytul);
        LineFile::appendLine(out, f->zdjecie);
        LineFile::appendLine(out, f->rodzaj);
        LineFile::appendLine(out, f->gdzie);
        LineFile::appendLine(out, QByteArray::number(f->iloscCD));
    }
    LineFile::writeAll(katalogDanych + nazwa, out);
}
