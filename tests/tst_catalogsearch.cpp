// SPDX-License-Identifier: GPL-3.0-or-later
#include "catalogue/catalogsearch.h"
#include "catalogue/katalog.h"
#include "model/cp1250.h"
#include "smallcatalogue.h"

#include <QTest>
#include <functional>
#include <optional>
#include <random>

namespace {

// The small catalogue with "Gry" and "Inne" filled: a disc whose name is in
// its folders and files, names with and without Polish letters, a tree file
// with a level jump, one that is missing and one no entry names yet.
struct Catalogue : SmallCatalogue {
    Katalog katalog;
    CatalogSearch search{katalog};
    QStringList errors;

    // more writes files of its own before the catalogue is read.
    explicit Catalogue(const std::function<void(Catalogue &)> &more = {})
    {
        writeBytes(path("Dane/danegry.dat"), crlf({"Iksy - Pomoc", "7.jpg", "", "dom", "1", "7", "tak"}));
        writeBytes(path("Danegry/7"), crlf({"Iksy - Pomoc", "\tPomoc!", "\t\t01 Pomoc.mp3", "\t\t02 Inne.mp3",
                                            "\tŁódź.txt", "\tLodz.txt"}));
        writeBytes(path("Dane/daneinne.dat"),
                   crlf({"Zepsute", "8.jpg", "", "dom", "1", "8", "tak", "Brak", "9.jpg", "", "dom", "1", "9", "tak"}));
        writeBytes(path("Daneinne/8"), crlf({"Zepsute", "\tdobry zolw", "\t\t\tzły zolw"}));
        writeBytes(path("Danegry/8"), crlf({"Sierota", "\tzolw abba.mp3"}));
        if (more)
            more(*this);
        katalog.wczytaj(path());
    }

    // The index built and in place, as the window has it once ready.
    void buildIndex()
    {
        QObject context;
        bool ready = false;
        search.buildIndex(&context, [&] { ready = true; });
        QTRY_VERIFY(ready);
    }

    QStringList find(const QString &text) { return find(search, text); }
    QStringList find(CatalogSearch &engine, const QString &text)
    {
        QStringList out;
        errors.clear();
        engine.find(
            SearchQuery(text),
            [&](const CatalogHit &hit, const CatalogSearch::NodePath *) {
            out << QStringLiteral("%1|%2|%3")
                       .arg(QLatin1String(opis(hit.kategoria).nazwa), cp1250::toUnicode(engine.disc(hit)),
                            cp1250::toUnicode(engine.place(hit)));
            },
            [&](Kategoria k, const muzyka &m, const QString &) {
            errors << QStringLiteral("%1|%2").arg(QLatin1String(opis(k).nazwa), cp1250::toUnicode(m.nazwa().view()));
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
        c.buildIndex();
        QCOMPARE(c.find(query), hits);
    }

    // A tree file that cannot be read, or that a level jump breaks, is told
    // once; the hits before the bad line stand and the other discs are searched.
    void badTreeFilesAreToldAndPassedOver()
    {
        Catalogue c;
        QCOMPARE(c.find("zolw").last(), "Inne|Zepsute|Zepsute/dobry zolw");
        QCOMPARE(c.errors, (QStringList{"Inne|Brak", "Inne|Zepsute"}));
        c.buildIndex();
        QCOMPARE(c.find("zolw").last(), "Inne|Zepsute|Zepsute/dobry zolw");
        QCOMPARE(c.errors, (QStringList{"Inne|Brak", "Inne|Zepsute"}));
    }

    // Kept trees follow what the program writes: a tree written again (an
    // edit, the same size even) is read again.
    void keptTreesFollowTheirFiles()
    {
        Catalogue c;
        c.search.setKeepTrees(true);
        QCOMPARE(c.find("pomoc.mp3").size(), 1);
        ContentsTree &tree = c.katalog.gryTree;
        tree.load(c.path("Danegry/7"));
        tree.setText(tree.nodeAt(2), "01 Zorro.mp3");
        tree.save(c.path("Danegry/7"));
        QCOMPARE(c.find("pomoc.mp3"), QStringList{});
        QCOMPARE(c.find("zorro"), QStringList{"Gry|Iksy - Pomoc|Iksy - Pomoc/Pomoc!/01 Zorro.mp3"});
        tree.setText(tree.nodeAt(2), "01 Zorrn.mp3");
        tree.save(c.path("Danegry/7"));
        QCOMPARE(c.find("zorro"), QStringList{});
    }

    // Another program changes a tree file (a node renamed or removed, lines
    // put above a hit, a file come for an entry that had none): the next
    // search answers from the files as they are, as the command line's walk
    // does, whether from the index or from the trees kept until it is built;
    // a node found before is found in its file by its path, at its new
    // place, or not at all.
    void outsideChangesAreFollowed_data()
    {
        QTest::addColumn<bool>("index");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("node"); // where "Pomoc!/01 Pomoc.mp3" stands now; -1: nowhere
        for (const bool index : {false, true}) {
            const QString how = index ? ", the index" : ", the trees kept";
            QTest::newRow(qPrintable("node renamed" + how))
                << index << "Danegry/7"
                << crlf({"Iksy - Pomoc", "\tPomoc!", "\t\t01 Zorro.mp3", "\t\t02 Inne.mp3", "\tŁódź.txt", "\tLodz.txt"})
                << -1;
            QTest::newRow(qPrintable("node removed" + how))
                << index << "Danegry/7"
                << crlf({"Iksy - Pomoc", "\tPomoc!", "\t\t02 Inne.mp3", "\tŁódź.txt", "\tLodz.txt"}) << -1;
            QTest::newRow(qPrintable("lines inserted above" + how))
                << index << "Danegry/7"
                << crlf({"Iksy - Pomoc", "\tA", "\t\tpomoc a.mp3", "\tPomoc!", "\t\t01 Pomoc.mp3", "\t\t02 Inne.mp3",
                         "\tŁódź.txt", "\tLodz.txt"})
                << 4;
            QTest::newRow(qPrintable("a file come for an entry" + how))
                << index << "Danegry/9" << crlf({"Nowa", "\tpomoc nowa.mp3"}) << 2;
        }
    }
    void outsideChangesAreFollowed()
    {
        QFETCH(bool, index);
        QFETCH(QString, file);
        QFETCH(QByteArray, bytes);
        QFETCH(int, node);
        Catalogue c([](Catalogue &files) {
            writeBytes(files.path("Dane/danegry.dat"), crlf({"Iksy - Pomoc", "7.jpg", "", "dom", "1", "7", "tak",
                                                             "Nowa", "9.jpg", "", "dom", "1", "9", "tak"}));
        });
        if (index)
            c.buildIndex();
        else
            c.search.setKeepTrees(true);
        const QStringList before = c.find("pomoc");
        QVERIFY(before.contains("Gry|Iksy - Pomoc|Iksy - Pomoc/Pomoc!/01 Pomoc.mp3"));
        const std::optional<std::vector<QByteArray>> path = c.search.nodeTexts(
            CatalogHit{Kategoria::Gry, HitField::Node, 0, 2});
        QCOMPARE(path, std::optional(std::vector<QByteArray>{"Iksy - Pomoc", "Pomoc!", "01 Pomoc.mp3"}));
        // A moment later, as another program's write comes: a file's times
        // are kept to a few milliseconds.
        QTest::qSleep(20);
        writeBytes(c.path(file), bytes);
        CatalogSearch plain(c.katalog);
        const QStringList after = c.find(plain, "pomoc");
        QVERIFY(after != before);
        QCOMPARE(c.find("pomoc"), after);
        QCOMPARE(CatalogSearch::nodeAt(c.path("Danegry/7"), *path), node);
    }

    // The engine goes, or the window the index was for, at any point of the
    // build (reading the trees, copying the fields, taking them in): nothing
    // waits for ever, the window that went is not told, and the engine's
    // index is put in place, begun again if it had to stop.
    void aBuildEndsAtAnyPoint_data()
    {
        QTest::addColumn<int>("passes");
        for (int passes : {0, 1, 2, 3, 6})
            QTest::newRow(qPrintable(QString::number(passes))) << passes;
    }
    void aBuildEndsAtAnyPoint()
    {
        QFETCH(int, passes);
        Catalogue c;
        {
            CatalogSearch engine(c.katalog);
            QObject context;
            engine.buildIndex(&context, [] {});
            for (int i = 0; i < passes; ++i)
                QCoreApplication::processEvents();
        }
        auto window = std::make_unique<QObject>();
        c.search.buildIndex(window.get(), [] { QFAIL("ready for a window that went"); });
        for (int i = 0; i < passes; ++i)
            QCoreApplication::processEvents();
        window.reset();
        QCoreApplication::processEvents();
        QObject context;
        c.search.buildIndex(&context, {});
        QTRY_VERIFY(c.search.indexReady());
        QCOMPARE(c.find("sierota"), QStringList{});
        QCOMPARE(c.find("dobry"), QStringList{"Inne|Zepsute|Zepsute/dobry zolw"});
    }

    // A tree file no entry named when the index was built is read once a
    // new entry names it.
    void aTreeFileNamedLaterIsSearched()
    {
        Catalogue c;
        c.buildIndex();
        QCOMPARE(c.find("sierota"), QStringList{});
        c.katalog.gry.dodaj("Sierota", "8.jpg", "", "dom", 1, "8", "tak");
        QCOMPARE(c.find("sierota"), (QStringList{"Gry|Sierota|nazwa: Sierota", "Gry|Sierota|Sierota"}));
        QCOMPARE(c.find("abba.mp3"), QStringList{"Gry|Sierota|Sierota/zolw abba.mp3"});
    }

    // Every character of the code page typed alone: the index's count, from
    // the start and from a cursor within the fields and the trees, and its
    // hits are those of a plain walk.
    void oneCharacterQueriesAsAPlainWalk()
    {
        Catalogue c;
        c.buildIndex();
        CatalogSearch plain(c.katalog);
        for (int byte = 1; byte < 256; ++byte) {
            const QString text = cp1250::toUnicode(QByteArray(1, char(byte)));
            const SearchQuery query(text);
            const std::vector<CatalogHit> expected = plain.findAll(query);
            // The first step's hits found, the rest counted from where they stop.
            for (qsizetype step = 1; step <= qsizetype(expected.size()) + 1; ++step) {
                c.search.start(SearchQuery()); // not narrowed: found and counted afresh
                QCOMPARE(c.search.start(query, step), qsizetype(expected.size()));
                QCOMPARE(c.search.allHits(), expected);
            }
        }
    }

    // Texts far from the commonest: runs longer than sixteen bytes, two that
    // differ only past their sixteenth, runs across the 64-byte words of a
    // text's bits, every kind of blank within a line, lone CR and LF line
    // ends, a NUL ending the file. The index answers as a plain walk does.
    void unusualTextsAsAPlainWalk_data()
    {
        QTest::addColumn<QString>("query");
        for (const char *query :
             {"abcdefghijklmnopq", "klmnopQRSTV", "mnopqrstuvwxyz0123456789.MP3", "ijklmnopqrstuvwx",
              "siedemnascieznak1", "qqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqq", "gleboko tab",
              "x y", "z w", "ukryte", "dlugie nazwy", "rrrrrrrrrrrrrrrrrrrr q"})
            QTest::newRow(query) << QString::fromLatin1(query);
    }
    void unusualTextsAsAPlainWalk()
    {
        QFETCH(QString, query);
        Catalogue c;
        writeBytes(c.path("Danegry/9"), QByteArray("Dlugie nazwy\r\n"
                                                   "\tabcdefghijklmnopqrstuvwxyz0123456789.mp3\r\n"
                                                   "\tabcdefghijklmnopQRSTU.mp3\n"
                                                   "\tabcdefghijklmnopQRSTV.mp3\n"
                                                   "\tx\x0By  z\xA0w \r"
                                                   "\t\tsiedemnascieznak1 ") +
                                            QByteArray(70, 'q') + "\r\n\t\t\tgleboko\ttab \r\n" + QByteArray(1, '\0') +
                                            "\tukryte\r\n");
        c.katalog.gry.dodaj("Dlugie nazwy " + QByteArray(20, 'r') + " abcdefghijklmnopqrstuvwxyz", "9.jpg",
                            QByteArray(90, 'q'), "dom", 1, "9", "tak");
        c.buildIndex();
        CatalogSearch plain(c.katalog);
        const SearchQuery q(query);
        QCOMPARE(c.search.findAll(q), plain.findAll(q));
        QCOMPARE(c.search.start(q, 2), qsizetype(plain.findAll(q).size()));
    }

    // Many tree files, read by both of the build's threads, with words some
    // share and some hold alone: the hits and the paths the index gives are
    // those of a plain walk.
    void manyTreesAsAPlainWalk_data()
    {
        QTest::addColumn<QString>("query");
        for (const char *query : {"wspolne", "sam17", "sam6 wspolne", "plik", "mp3 wspolne", "katalog3 sam4", "e"})
            QTest::newRow(query) << QString::fromLatin1(query);
    }
    void manyTreesAsAPlainWalk()
    {
        QFETCH(QString, query);
        Catalogue c([](Catalogue &files) {
            QByteArray entries;
            for (int file = 10; file < 90; ++file) {
                const QByteArray n = QByteArray::number(file), alone = "sam" + n;
                entries += "Plyta " + n + "\r\n" + n + ".jpg\r\n\r\ndom\r\n1\r\n" + n + "\r\ntak\r\n";
                QByteArray tree = "Plyta " + n + " " + alone + "\r\n";
                for (int folder = 0; folder < 6; ++folder) {
                    tree += "\tkatalog" + QByteArray::number(folder) + " wspolne\r\n";
                    for (int leaf = 0; leaf < 5; ++leaf)
                        tree += "\t\tplik" + QByteArray::number(leaf) + ".mp3 " +
                                (leaf % 2 ? alone : "wspolne " + alone) + "\r\n";
                }
                writeBytes(files.path("Danegry/" + QString::number(file)), tree);
            }
            writeBytes(files.path("Dane/danegry.dat"), entries);
        });
        const QStringList plain = c.find(query);
        QVERIFY(!plain.isEmpty());
        c.buildIndex();
        QCOMPARE(c.find(query), plain);
    }

    // The index built in the background, then kept through random edits the
    // program makes (entries added, deleted, lent and returned, films added,
    // tree nodes added and renamed and the tree file written), answers
    // every query as a plain walk over the catalogue and its files does.
    void indexAnswersAsAPlainWalk_data()
    {
        QTest::addColumn<unsigned>("seed");
        for (unsigned seed : {1u, 2u, 3u, 4u})
            QTest::newRow(qPrintable(QString::number(seed))) << seed;
    }
    void indexAnswersAsAPlainWalk()
    {
        QFETCH(unsigned, seed);
        Catalogue c;
        QObject context;
        bool ready = false;
        c.search.buildIndex(&context, [&] { ready = true; });
        std::mt19937 rng(seed);
        const QList<QByteArray> words{"zolw",     cp("Żółw"), "pomoc", "abba", "mp3", "Iksy",
                                      cp("łódź"), "dom",      "x",     "3",    "."};
        const auto pick = [&](int n) { return int(rng() % unsigned(n)); };
        const auto text = [&] { return words[pick(int(words.size()))] + ' ' + words[pick(int(words.size()))]; };
        const Kategoria entryCategories[] = {Kategoria::Muzyka, Kategoria::Programy, Kategoria::Gry, Kategoria::Inne};
        for (int step = 0; step < 120; ++step) {
            if (step == 40)
                QTRY_VERIFY(ready); // the first steps ran while it was being built
            const Kategoria k = entryCategories[pick(4)];
            listaMuzyka &lista = c.katalog.lista(k);
            ContentsTree &tree = c.katalog.tree(k);
            const int row = lista.ilosc ? pick(lista.ilosc) : 0;
            muzyka *e = lista.element(row);
            switch (pick(7)) {
            case 0: { // a new entry, its tree file written by the tab's tree or already there
                const QByteArray n = QByteArray::number(++lista.ostatniNumer);
                tree.clear();
                ContentsTree::Node *root = tree.addRoot(text());
                tree.addChild(tree.addChild(root, text()), text());
                if (pick(3))
                    tree.save(lista.katalogDrzew + QString::fromLatin1(n));
                lista.dodaj(tree.text(root), n + ".jpg", text(), "dom", 1, n, "tak");
                break;
            }
            case 1: // deleted
                if (e) {
                    c.katalog.grid(k).setSelectedRow(row);
                    try {
                        lista.usun(nullptr);
                    } catch (const PlytomirError &) {
                    }
                }
                break;
            case 2: // lent or returned
                if (e) {
                    c.katalog.grid(k).setSelectedRow(row);
                    lista.pozycz(pick(2) ? QByteArray("dom") : text());
                }
                break;
            case 3:
            case 4: // a node renamed, added or deleted, the file written at once
                if (e) {
                    try {
                        tree.load(lista.treePath(e));
                    } catch (const PlytomirError &) {
                        break;
                    }
                    if (tree.isEmpty())
                        break;
                    ContentsTree::Node *node = tree.nodeAt(pick(tree.nodeCount()));
                    const int how = pick(3);
                    if (how == 0)
                        tree.setText(node, text());
                    else if (how == 1 || node == tree.firstNode())
                        tree.addChild(node, text());
                    else
                        tree.deleteNode(node);
                    tree.save(lista.treePath(e));
                }
                break;
            case 5: // a film
                c.katalog.filmy.dodaj(text(), "1.jpg", text(), pick(2) ? QByteArray("dom") : text(), 1, {text()});
                break;
            default: // a tree file written twice within a moment
                if (e && !tree.isEmpty()) {
                    tree.setText(tree.firstNode(), text());
                    tree.save(lista.treePath(e));
                }
                break;
            }
            // Typed letter by letter, one word or two: each letter narrows
            // the hits of the text before it, all found, or counted and
            // found only as far as the list was looked at (a few at a time).
            const QString typed = cp1250::toUnicode(pick(2) ? words[pick(int(words.size()))] : text());
            const bool lazily = pick(2);
            for (qsizetype n = pick(2) ? typed.size() : 1; n <= typed.size(); ++n) {
                const SearchQuery query(typed.left(n));
                CatalogSearch plain(c.katalog);
                const std::vector<CatalogHit> expected = plain.findAll(query);
                if (lazily) {
                    QCOMPARE(c.search.start(query, 1 + pick(3)), qsizetype(expected.size()));
                    const int seen = pick(int(expected.size()) + 1);
                    for (int i = 0; i < seen; ++i) {
                        const CatalogHit *hit = c.search.hitAt(i);
                        QVERIFY(hit);
                        QCOMPARE(*hit, expected[size_t(i)]);
                    }
                    QVERIFY(!c.search.hitAt(qsizetype(expected.size())));
                    if (n == typed.size())
                        QCOMPARE(c.search.allHits(), expected);
                } else {
                    QCOMPARE(c.search.findAll(query), expected);
                }
                QCOMPARE(c.search.places(expected), plain.places(expected));
            }
        }
    }
};

QTEST_GUILESS_MAIN(TestCatalogSearch)
#include "tst_catalogsearch.moc"
