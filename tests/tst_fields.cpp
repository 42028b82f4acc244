// SPDX-License-Identifier: GPL-3.0-or-later
// Every field of every kind of entry, from the data file to the grid, back
// to the data file, into the export and into the search.
#include "catalogue/catalogsearch.h"
#include "catalogue/katalog.h"
#include "csvread.h"
#include "export/eksport.h"
#include "testfiles.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

namespace {

// One film or one entry whose field at `line` of the record holds value
// (UTF-8); at line -1 the value is a film's description, its lines (joined
// by CR LF) before the "/".
QByteArray record(Kategoria k, int line, const QByteArray &value)
{
    QList<QByteArray> lines = k == Kategoria::Filmy ? QList<QByteArray>{"/", "A", "1.jpg", "r", "dom", "1"}
                                                    : QList<QByteArray>{"A", "1.jpg", "o", "dom", "1", "1", "nie"};
    if (line < 0)
        lines.prepend(value);
    else
        lines[line] = value;
    return cp1250::fromUnicode(QString::fromUtf8(lines.join("\r\n") + "\r\n"));
}

QString dataFile(Kategoria k)
{
    return k == Kategoria::Filmy ? QStringLiteral("danefilm.dat") : QStringLiteral("danemuzyka.dat");
}

} // namespace

class TestFields : public QObject {
    Q_OBJECT
private slots:
    void everyField_data()
    {
        QTest::addColumn<int>("category");
        QTest::addColumn<int>("line");
        QTest::addColumn<QByteArray>("value"); // UTF-8, as in the file
        QTest::addColumn<int>("column");       // in the grid; -1: not shown
        QTest::addColumn<QString>("header");   // of the CSV column holding value
        QTest::addColumn<QString>("label");    // of the search's hit for value; empty: not searched
        QTest::addColumn<QString>("query");
        const int films = int(Kategoria::Filmy), entries = int(Kategoria::Muzyka);
        QTest::newRow("film: title") << films << 1 << QByteArray("Qzx żółw") << 0 << "Tytuł"
                                     << "nazwa"
                                     << "qzx";
        QTest::newRow("film: picture") << films << 2 << QByteArray("77.jpg") << -1 << "Zdjęcie"
                                       << ""
                                       << "77.jpg";
        QTest::newRow("film: genre") << films << 3 << QByteArray("Qzx dramat") << 1 << "Rodzaj"
                                     << "rodzaj"
                                     << "qzx";
        QTest::newRow("film: whereabouts") << films << 4 << QByteArray("Qzx Kowalski") << 2 << "Gdzie"
                                           << "gdzie"
                                           << "qzx";
        QTest::newRow("film: discs") << films << 5 << QByteArray("77") << -1 << "Ilość CD"
                                     << ""
                                     << "77";
        // A description line " /" stays as it is (a line "/" is written so).
        QTest::newRow("film: description") << films << -1 << QByteArray("Qzx 1\r\n /") << -1 << "Opis"
                                           << "opis"
                                           << "qzx";
        QTest::newRow("entry: name") << entries << 0 << QByteArray("Qzx żółw") << 0 << "Nazwa"
                                     << "nazwa"
                                     << "qzx";
        QTest::newRow("entry: picture") << entries << 1 << QByteArray("77.jpg") << -1 << "Zdjęcie"
                                        << ""
                                        << "77.jpg";
        QTest::newRow("entry: description") << entries << 2 << QByteArray("Qzx, opis") << 1 << "Opis"
                                            << "opis"
                                            << "qzx";
        QTest::newRow("entry: whereabouts") << entries << 3 << QByteArray("Qzx Kowalski") << 2 << "Gdzie"
                                            << "gdzie"
                                            << "qzx";
        QTest::newRow("entry: discs") << entries << 4 << QByteArray("77") << -1 << "Ilość CD"
                                      << ""
                                      << "77";
        QTest::newRow("entry: tree file") << entries << 5 << QByteArray("77") << -1 << "Plik zawartości"
                                          << ""
                                          << "77";
        QTest::newRow("entry: contents mark") << entries << 6 << QByteArray("tak") << -1 << "Zawartość"
                                              << ""
                                              << "tak";
    }

    // The value read from its line shows in its grid column only, is written
    // back where it was (the file byte for byte), stands in the export under
    // its header, and is found by the search under its label when searched.
    void everyField()
    {
        QFETCH(int, category);
        QFETCH(int, line);
        QFETCH(QByteArray, value);
        QFETCH(int, column);
        QFETCH(QString, header);
        QFETCH(QString, label);
        QFETCH(QString, query);
        const Kategoria k = Kategoria(category);
        QTemporaryDir dir;
        for (const char *d : {"Dane", "Images", "Imagesmuzyka", "Imagesprogramy", "Imagesgry", "Imagesinne", "Danemuzy",
                              "Daneprogramy", "Danegry", "Daneinne"})
            QVERIFY(QDir(dir.path()).mkdir(d));
        const QString file = dir.filePath("Dane/" + dataFile(k));
        const QByteArray bytes = record(k, line, value);
        writeBytes(file, bytes);
        Katalog katalog;
        katalog.wczytaj(dir.path());

        const QString shown = QString::fromUtf8(value);
        const GridModel &grid = k == Kategoria::Filmy ? katalog.filmGrid : katalog.grid(k);
        for (int c = 0; c < grid.columnCount(); ++c)
            QCOMPARE(cp1250::toUnicode(grid.cell(c, 0)) == shown, c == column);

        QFile::remove(file);
        if (k == Kategoria::Filmy)
            katalog.filmy.zapisz(dataFile(k), false);
        else
            katalog.lista(k).zapisz(dataFile(k), false);
        QCOMPARE(fileBytes(file), bytes);

        const QList<QStringList> csv = parseCsv(Eksport::csv(katalog, k));
        QCOMPARE(csv.size(), 2);
        QVERIFY2(csv[0].contains(header), qPrintable(csv[0].join(',')));
        QCOMPARE(csv[1].value(csv[0].indexOf(header)), shown);

        CatalogSearch search(katalog);
        QStringList labels;
        search.find(
            SearchQuery(query),
            [&](const CatalogHit &hit, const CatalogSearch::NodePath *) {
            if (hit.kategoria == k && hit.field != HitField::Node)
                labels << QString::fromLatin1(CatalogSearch::fieldLabel(hit.field));
            },
            [](Kategoria, const muzyka &, const QString &) {});
        QCOMPARE(labels, label.isEmpty() ? QStringList() : QStringList{label});
    }
};

QTEST_GUILESS_MAIN(TestFields)
#include "tst_fields.moc"
