// SPDX-License-Identifier: GPL-3.0-or-later
#include "contents/catalogsearch.h"
#include "model/cp1250.h"
#include "model/katalog.h"
#include "smallcatalogue.h"

#include <QTest>

namespace {

// The small catalogue with "Gry" and "Inne" filled: a disc whose name is in
// its folders and files, names with and without Polish letters, a tree file
// with a level jump and one that is missing.
struct Catalogue : SmallCatalogue {
    Katalog katalog;
    CatalogSearch search{katalog};
    QStringList errors;

    Catalogue()
    {
        writeBytes(path("Dane/danegry.dat"), crlf({"Iksy - Pomoc", "7.jpg", "", "dom", "1", "7", "tak"}));
        writeBytes(path("Danegry/7"), crlf({"Iksy - Pomoc", "\tPomoc!", "\t\t01 Pomoc.mp3", "\t\t02 Inne.mp3",
                                            "\tŁódź.txt", "\tLodz.txt"}));
        writeBytes(path("Dane/daneinne.dat"),
                   crlf({"Zepsute", "8.jpg", "", "dom", "1", "8", "tak", "Brak", "9.jpg", "", "dom", "1", "9", "tak"}));
        writeBytes(path("Daneinne/8"), crlf({"Zepsute", "\tdobry zolw", "\t\t\tzły zolw"}));
        katalog.wczytaj(path());
    }

    QStringList find(const QString &text)
    {
        QStringList out;
        errors.clear();
        search.find(
            SearchQuery(text),
            [&](const CatalogHit &hit, const CatalogSearch::NodePath *) {
            out << QStringLiteral("%1|%2|%3")
                       .arg(QLatin1String(opis(hit.kategoria).nazwa), cp1250::toUnicode(search.disc(hit)),
                            cp1250::toUnicode(search.place(hit)));
            },
            [&](Kategoria k, const muzyka &m, const QString &) {
            errors << QStringLiteral("%1|%2").arg(QLatin1String(opis(k).nazwa), cp1250::toUnicode(m.nazwa));
        });
        return out;
    }
};

} // namespace

class TestCatalogSearch : public QObject {
    Q_OBJECT
private slots:
    void matchingRules_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("hits");
        QTest::newRow("the disc's name does not list its files")
            << "iksy pomoc"
            << QStringList{"Gry|Iksy - Pomoc|nazwa: Iksy - Pomoc", "Gry|Iksy - Pomoc|Iksy - Pomoc",
                           "Gry|Iksy - Pomoc|Iksy - Pomoc/Pomoc!", "Gry|Iksy - Pomoc|Iksy - Pomoc/Pomoc!/01 Pomoc.mp3"};
        QTest::newRow("words in any order, on the path")
            << "exe edytor" << QStringList{"Programy|Edytor|Edytor/bin/edytor.exe"};
        QTest::newRow("base letters find Polish ones, in every category, in order")
            << "ZOLW"
            << QStringList{"Filmy|Żółw & <Ninja>|nazwa: Żółw & <Ninja>",
                           "Muzyka|Muzyka filmowa|Muzyka filmowa/CD1/ŻÓŁW i ja.mp3", "Programy|Edytor|Edytor/żółw.txt",
                           "Inne|Zepsute|Zepsute/dobry zolw"};
        QTest::newRow("a Polish letter matches only itself")
            << "żółw"
            << QStringList{"Filmy|Żółw & <Ninja>|nazwa: Żółw & <Ninja>",
                           "Muzyka|Muzyka filmowa|Muzyka filmowa/CD1/ŻÓŁW i ja.mp3", "Programy|Edytor|Edytor/żółw.txt"};
        QTest::newRow("lodz") << "lodz"
                              << QStringList{"Gry|Iksy - Pomoc|Iksy - Pomoc/Łódź.txt",
                                             "Gry|Iksy - Pomoc|Iksy - Pomoc/Lodz.txt"};
        QTest::newRow("łódź") << "ŁÓDŹ" << QStringList{"Gry|Iksy - Pomoc|Iksy - Pomoc/Łódź.txt"};
        QTest::newRow("grid order, fields before the tree")
            << "abba"
            << QStringList{"Muzyka|Abba|nazwa: Abba", "Muzyka|Abba|Abba", "Muzyka|abba|nazwa: abba",
                           "Muzyka|abba|abba"};
        QTest::newRow("whereabouts") << "źdźbło" << QStringList{"Filmy|Alfa|gdzie: Kasia Źdźbło"};
        QTest::newRow("film description lines, one hit each")
            << "LINIA"
            << QStringList{"Filmy|Żółw & <Ninja>|opis: Pierwsza linia, z przecinkiem",
                           "Filmy|Żółw & <Ninja>|opis: Druga \"linia\""};
        QTest::newRow("entry description and genre") << "pop" << QStringList{"Muzyka|abba|opis: pop"};
        QTest::newRow("every word in one field") << "pop abba" << QStringList{};
        QTest::newRow("inside words") << "ani dzie"
                                      << QStringList{"Filmy|Żółw & <Ninja>|rodzaj: Animacja 'dla dzieci'"};
        QTest::newRow("no word") << " \t " << QStringList{};
        QTest::newRow("a character no text holds") << "abba ☃" << QStringList{};
        QTest::newRow("indentation never matches") << "\t" << QStringList{};
    }
    void matchingRules()
    {
        QFETCH(QString, query);
        QFETCH(QStringList, hits);
        Catalogue c;
        QCOMPARE(c.find(query), hits);
    }

    // A tree file that cannot be read, or that a level jump breaks, is told
    // once; the hits before the bad line stand and the other discs are searched.
    void badTreeFilesAreToldAndPassedOver()
    {
        Catalogue c;
        QCOMPARE(c.find("zolw").last(), "Inne|Zepsute|Zepsute/dobry zolw");
        QCOMPARE(c.errors, (QStringList{"Inne|Brak", "Inne|Zepsute"}));
    }

    // Kept trees are the files as they stand now: a tree written again (an
    // edit, the same size even) is read again.
    void keptTreesFollowTheirFiles()
    {
        Catalogue c;
        c.search.setKeepTrees(true);
        QCOMPARE(c.find("pomoc.mp3").size(), 1);
        writeBytes(c.path("Danegry/7"), crlf({"Iksy - Pomoc", "\tPomoc!", "\t\t01 Zorro.mp3"}));
        QCOMPARE(c.find("pomoc.mp3"), QStringList{});
        QCOMPARE(c.find("zorro"), QStringList{"Gry|Iksy - Pomoc|Iksy - Pomoc/Pomoc!/01 Zorro.mp3"});
        writeBytes(c.path("Danegry/7"), crlf({"Iksy - Pomoc", "\tPomoc!", "\t\t01 Zorrn.mp3"}));
        QCOMPARE(c.find("zorro"), QStringList{});
    }
};

QTEST_GUILESS_MAIN(TestCatalogSearch)
#include "tst_catalogsearch.moc"
