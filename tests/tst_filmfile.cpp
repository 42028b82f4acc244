// SPDX-License-Identifier: GPL-3.0-or-later
#include "loadorder.h"
#include "model/error.h"
#include "model/listafilmow.h"
#include "testfiles.h"

#include <QFile>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>

namespace {

// Checks how listaFilmow reads and writes danefilm.dat, and that loading a file leaves the same
// list and grid as adding the films one at a time. A record is any description lines, a "/" line,
// then title, picture, genre, whereabouts and disc count. Each Films has its own temporary folder,
// grid and list, so a test that saves with one and loads with another first copies the bytes
// across. Functions ending in _data supply the rows that the slot of the same name fetches.
struct Films {
    // Declared before lista, so it is destroyed after it: lista keeps a plain pointer to this
    // grid.
    GridModel grid;
    listaFilmow lista;
    QTemporaryDir dir;
    Films()
    {
        lista.siatka = &grid;
        // Both folders end in "/" because file names are appended to them directly, as path()
        // does.
        lista.katalogZdjec = dir.path() + "/";
        lista.katalogDanych = dir.path() + "/";
    }
    QString path() const { return lista.katalogDanych + "danefilm.dat"; }
};

} // namespace

class TestFilmFile : public QObject {
    Q_OBJECT
private slots:
    // The first film has no description, so the file opens with its "/" line. The second film's
    // three description lines, the middle one empty, come before its own "/".
    void writesRecords()
    {
        Films f;
        f.lista.dodaj("Bez opisu", "1.jpg", "dramat", "dom", 1);
        f.lista.dodaj("Z opisem", "2.jpg", "", "Jan", -2, {"jeden", "", "trzy"});
        f.lista.zapisz("danefilm.dat");
        QCOMPARE(fileBytes(f.path()), QByteArray("/\r\nBez opisu\r\n1.jpg\r\ndramat\r\ndom\r\n1\r\n"
                                                 "jeden\r\n\r\ntrzy\r\n/\r\nZ opisem\r\n2.jpg\r\n\r\nJan\r\n-2\r\n"));
        Films g;
        writeBytes(g.path(), fileBytes(f.path()));
        g.lista.wczytaj("danefilm.dat");
        QCOMPARE(g.lista.ilosc, 2);
        // Only "Jan" counts as lent; a film whose whereabouts is "dom" is at home.
        QCOMPARE(g.lista.pozyczone, 1);
        // The highest number among the pictures read, here from "2.jpg".
        QCOMPARE(g.lista.numerZdjecia, 2);
        QCOMPARE(g.lista.element(1)->opis(), (QList<QByteArray>{"jeden", "", "trzy"}));
        QCOMPARE(g.lista.element(1)->iloscCD(), -2);
    }

    // A file the program wrote comes back byte for byte, whatever its size:
    // large catalogues are built in two halves at once and in pieces, and
    // the halves meet where they should.
    // Each record's values are packed over the bytes of the records read
    // before it, the description lines first: whatever the line ends, every
    // value comes back, and a value set later leaves the others as they were.
    void valuesSurvivePacking_data()
    {
        // "bytes" is the file as it is read, "written" what saving the loaded list must give: CR
        // LF line ends, whatever the input used.
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QByteArray>("written");
        const QByteArray a = "/\r\nA\r\n1.jpg\r\ndramat\r\ndom\r\n1\r\n";
        // Starts with the description of B: "jeden", an empty line and " /". The space keeps that
        // third line from being taken for the separator that follows it.
        const QByteArray b = "jeden\r\n\r\n /\r\n/\r\nB\r\n2.jpg\r\n\r\nOla\r\n-3\r\n";
        QByteArray lf = a + b;
        lf.replace("\r\n", "\n");
        const QByteArray longLine(70000, 'y');
        QTest::newRow("CR LF") << a + b << a + b;
        QTest::newRow("LF") << lf << a + b;
        // chopped(2) drops only the final CR LF, so the last count ends with the file itself.
        QTest::newRow("no end after the last line") << a + b.chopped(2) << a + b;
        // A takes 14 bytes with its LF ends, and its genre and whereabouts are empty. B follows
        // with CR LF ends, so one file mixes both kinds.
        QTest::newRow("first record shorter than its values")
            << QByteArray("/\nA\n1.jpg\n\n\n0\n") + b << QByteArray("/\r\nA\r\n1.jpg\r\n\r\n\r\n0\r\n") + b;
        QByteArray lines;
        for (int i = 0; i < 63; ++i)
            lines += QByteArray::number(i) + "\r\n";
        QByteArray edge = a + lines + b;
        // The counts become 62 and 63. The first replacement also turns the description line "1"
        // into "62"; the row still holds because the same bytes serve as input and expected
        // output.
        edge.replace("\r\n1\r\n", "\r\n62\r\n").replace("\r\n-3\r\n", "\r\n63\r\n");
        QTest::newRow("numbers at the edge of one byte") << edge << edge;
        // The 70000 bytes stand before the first "/", so they are the description of A. That is
        // longer than a 16-bit length can express (65535).
        QTest::newRow("long description line") << longLine + "\r\n" + a + b << longLine + "\r\n" + a + b;
    }
    void valuesSurvivePacking()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QByteArray, written);
        Films f;
        writeBytes(f.path(), bytes);
        f.lista.wczytaj("danefilm.dat");
        QCOMPARE(f.lista.ilosc, 2);
        // An empty whereabouts also counts as lent, which the row with the short first record
        // relies on.
        for (int i = 0; i < 2; ++i)
            QCOMPARE(f.lista.element(i)->lent(), f.lista.element(i)->gdzie() != "dom");
        f.lista.zapisz("danefilm.dat", false);
        QCOMPARE(fileBytes(f.path()), written);
        // pozycz is given no film: it lends the selected one. Row 1 is B, so "Ola" (3 bytes) gives
        // way to the longer "Ewa Nowak" (9 bytes), and the second save may differ in that line
        // alone.
        f.grid.setSelectedRow(1);
        f.lista.pozycz("Ewa Nowak");
        f.lista.zapisz("danefilm.dat", false);
        QByteArray changed = written;
        changed.replace("\r\nOla\r\n", "\r\nEwa Nowak\r\n");
        QCOMPARE(fileBytes(f.path()), changed);
    }

    void largeFileRoundTrips_data()
    {
        QTest::addColumn<int>("films");
        QTest::newRow("below the size built on two cores") << 19999;
        QTest::newRow("even, two halves") << 20000;
        // An odd count cannot be split evenly, so one half holds a film more than the other.
        QTest::newRow("odd, two halves") << 40001;
    }
    void largeFileRoundTrips()
    {
        QFETCH(int, films);
        QByteArray bytes;
        for (int i = 0; i < films; ++i) {
            // Padding to six digits makes title order equal file order. Without it "Film 10" would
            // sort before "Film 2" and the saved file could not match the input.
            const QByteArray n = QByteArray::number(i).rightJustified(6, '0');
            // Descriptions, borrowers and counts repeat with periods 3, 7 and 5, so neighbouring
            // records differ in length and content.
            if (i % 3 == 0)
                bytes += "opis " + n + "\r\n\r\n";
            bytes += "/\r\nFilm " + n + "\r\n" + QByteArray::number(i + 1) + ".jpg\r\nrodzaj\r\n" +
                     (i % 7 ? "dom" : "Jan") + "\r\n" + QByteArray::number(i % 5) + "\r\n";
        }
        Films f;
        writeBytes(f.path(), bytes);
        f.lista.wczytaj("danefilm.dat");
        QCOMPARE(f.lista.ilosc, films);
        // Film 0 was lent to "Jan" (0 % 7 is 0). "Ewa" has the same length, so the file size stays
        // equal and the bytes after the name keep their offsets.
        f.lista.pozycz("Ewa"); // one text of the program's own among the file's
        f.lista.zapisz("again.dat");
        const QByteArray again = fileBytes(f.lista.katalogDanych + "again.dat");
        QCOMPARE(again.size(), bytes.size());
        // This form of std::mismatch takes no end for the second range, so the size comparison
        // above must come first. The first difference is at offset 46, after 15 bytes of
        // description, 3 of separator, 13 of title, 7 of picture and 8 of genre.
        const qsizetype differ = std::mismatch(again.begin(), again.end(), bytes.begin()).first - again.begin();
        // The lent film is the first (selected) one: its whereabouts line alone differs.
        QVERIFY(differ < 200);
        QCOMPARE(again.mid(200), bytes.mid(200));
    }

    // A description line of exactly "/" would end the description early on
    // reading; it is written as " /".
    void slashDescriptionLineSurvives()
    {
        Films f;
        f.lista.dodaj("T", "1.jpg", "", "dom", 1, {"a", "/", "b"});
        f.lista.zapisz("danefilm.dat");
        Films g;
        writeBytes(g.path(), fileBytes(f.path()));
        g.lista.wczytaj("danefilm.dat");
        QCOMPARE(g.lista.ilosc, 1);
        // The added space is not removed on reading, so the description comes back as " /" and not
        // as it was given.
        QCOMPARE(g.lista.pierwszy->opis(), (QList<QByteArray>{"a", " /", "b"}));
        QCOMPARE(g.lista.pierwszy->tytul(), QByteArray("T"));
    }

    void reading_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("error");
        QTest::addColumn<int>("films");
        // 0 means that no place is expected. Lines are counted from 1, while the index in "List
        // index out of bounds" counts from 0.
        QTest::addColumn<int>("line"); // named on the error's second line, with the file
        QTest::newRow("empty") << QByteArray() << QString() << 0 << 0;
        // Fewer than five lines are taken as no record at all, without an error. With five, the
        // reader starts on a record and fails at index 5, the missing count, naming the line where
        // the record begins.
        QTest::newRow("four lines") << QByteArray("/\r\nT\r\n1.jpg\r\nx\r\n") << QString() << 0 << 0;
        QTest::newRow("five lines") << QByteArray("/\r\nT\r\n1.jpg\r\nx\r\ndom\r\n")
                                    << QStringLiteral("List index out of bounds (5)") << 0 << 1;
        // With no "/" the search for the end of the description runs through all six lines and
        // fails at index 6.
        QTest::newRow("no separator") << QByteArray("a\r\nb\r\nc\r\nd\r\ne\r\nf\r\n")
                                      << QStringLiteral("List index out of bounds (6)") << 0 << 1;
        QTest::newRow("trailing empty line") << QByteArray("/\r\nT\r\n1.jpg\r\n\r\ndom\r\n1\r\n\r\n")
                                             << QStringLiteral("List index out of bounds (7)") << 1 << 7;
        // The count is converted before the film joins the list, so none is counted. The rows with
        // a bad picture number fail later, when their film is already in.
        QTest::newRow("bad number") << QByteArray("/\r\nT\r\n1.jpg\r\n\r\ndom\r\n1x\r\n")
                                    << QStringLiteral("'1x' is not a valid integer value") << 0 << 6;
        QTest::newRow("placeholder picture after a description")
            << QByteArray("/\r\nA\r\n1.jpg\r\n\r\ndom\r\n1\r\nopis\r\n/\r\nT\r\nbrak.jpg\r\n\r\ndom\r\n1\r\n")
            << QStringLiteral("'brak' is not a valid integer value") << 2 << 10;
        // The number is the text before the dot; with no dot that text is empty, hence the '' in
        // the message.
        QTest::newRow("picture without a dot") << QByteArray("/\r\nT\r\n12\r\n\r\ndom\r\n1\r\n")
                                               << QStringLiteral("'' is not a valid integer value") << 1 << 3;
        // The largest picture number stands in the middle and the titles are out of order, so
        // neither the last number read nor file order would pass. The count " 2" shows that a
        // leading space is accepted.
        QTest::newRow("numbers 3 12 7") << QByteArray("/\r\nc\r\n3.jpg\r\n\r\ndom\r\n1\r\n/\r\na\r\n12.jpg\r\n\r\n"
                                                      "dom\r\n1\r\n/\r\nb\r\n7.jpg\r\n\r\n\r\n 2\r\n")
                                        << QString() << 3 << 0;
    }
    void reading()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, error);
        QFETCH(int, films);
        QFETCH(int, line);
        Films f;
        writeBytes(f.path(), bytes);
        const QString caught = errorOf([&] { f.lista.wczytaj("danefilm.dat"); });
        // The path is known only once the temporary folder exists, so the error's second line is
        // added here and not in the data rows.
        if (line > 0)
            error += QStringLiteral("\nPlik %1, wiersz %2").arg(f.path()).arg(line);
        QCOMPARE(caught, error);
        QCOMPARE(f.lista.ilosc, films);
        QCOMPARE(fileBytes(f.path()), bytes); // reading never writes
        if (QTest::currentDataTag() == QByteArray("numbers 3 12 7")) {
            // The maximum, not the 7 that was read last.
            QCOMPARE(f.lista.numerZdjecia, 12);
            QCOMPARE(f.lista.pozyczone, 1); // the empty whereabouts is lent
            QCOMPARE(f.grid.cell(0, 0), QByteArray("a"));
        }
    }

    // A film's picture name is a name inside the film picture folder, as an
    // entry's is: a crafted data file cannot make Delete, F4 or the view
    // touch a file elsewhere. The file is refused before any film is taken.
    void pictureNamesThatAreNotPlainFileNamesAreRefused_data()
    {
        QTest::addColumn<QByteArray>("picture");
        // The part before the first dot is a valid number here and in the next row, so the number
        // check alone would let both names through.
        QTest::newRow("folder after the number") << QByteArray("1./../../x");
        QTest::newRow("backslash") << QByteArray("2.\\..\\x.jpg");
        QTest::newRow("absolute") << QByteArray("/etc/3.jpg");
        QTest::newRow("dot dot") << QByteArray("..");
        QTest::newRow("empty") << QByteArray();
    }
    void pictureNamesThatAreNotPlainFileNamesAreRefused()
    {
        QFETCH(QByteArray, picture);
        Films f;
        writeBytes(f.path(), "/\r\nDobry\r\n1.jpg\r\n\r\ndom\r\n1\r\n/\r\nZly\r\n" + picture + "\r\n\r\ndom\r\n1\r\n");
        QCOMPARE(errorOf([&] { f.lista.wczytaj("danefilm.dat"); }),
                 QString::fromUtf8("Nieprawidłowa nazwa pliku \"%1\" w pliku %2\nWiersz 9")
                     .arg(QString::fromLatin1(picture), f.path()));
        QCOMPARE(f.lista.ilosc, 1); // the films before it, as with any failing record
        QCOMPARE(f.lista.pierwszy->tytul(), QByteArray("Dobry"));
    }

    void missingFileGivesEmptyCollection()
    {
        Films f;
        f.lista.wczytaj("danefilm.dat");
        QCOMPARE(f.lista.ilosc, 0);
        // A grid without films still reports one row.
        QCOMPARE(f.grid.rows(), 1);
    }

    // Loading gives exactly what adding the films one by one gives: order
    // (equal titles: the later read first), grid rows, selected row, counts;
    // for a file in any order, and for titles that share long beginnings.
    void loadEqualsAddingOneByOne_data()
    {
        QTest::addColumn<QString>("order");
        QTest::addColumn<QByteArray>("prefix");
        // Three orders with two kinds of title give six rows. The long beginning holds bytes above
        // 0x7F, so it is not plain ASCII.
        for (const char *order : {"random", "title", "reverse"}) {
            QTest::newRow(qPrintable(QStringLiteral("%1, short titles").arg(order))) << order << QByteArray();
            QTest::newRow(qPrintable(QStringLiteral("%1, long shared beginnings").arg(order)))
                << order << QByteArray("Najlepsze przeboje lat osiemdziesi\xB9tych, cz\xEA\x9C\xE6 ");
        }
    }
    void loadEqualsAddingOneByOne()
    {
        QFETCH(QString, order);
        QFETCH(QByteArray, prefix);
        // The fixed seed gives the same films on each run, so a failure can be repeated.
        QRandomGenerator rng(7);
        Films source;
        QList<QByteArray> lines;
        struct Rec {
            QByteArray t, p, g, w;
            int n;
        };
        QList<Rec> recs;
        for (int i = 0; i < 300; ++i) {
            // Titles of 0 to 3 bytes after the shared beginning, many equal.
            QByteArray t = prefix;
            // The length is drawn once, from 0 to 3, and each letter comes from a–e or A–C. About
            // a quarter of the films get no letters at all, which gives many equal titles.
            for (int k = int(rng.bounded(4)); k > 0; --k)
                t += char(rng.bounded(2) ? 'a' + rng.bounded(5) : 'A' + rng.bounded(3));
            // The picture number is unique to each film, so it identifies films whose titles are
            // equal.
            Rec r{t, QByteArray::number(i + 1) + ".jpg", QByteArray::number(i), rng.bounded(3) ? "dom" : "Ala",
                  int(rng.bounded(4))};
            recs << r;
        }
        // The sort is stable, so equal titles keep the order they were made in; for "reverse" that
        // order is turned round too.
        if (order != "random")
            std::stable_sort(recs.begin(), recs.end(), [](const Rec &a, const Rec &b) { return a.t < b.t; });
        if (order == "reverse")
            std::reverse(recs.begin(), recs.end());
        for (const Rec &r : recs)
            lines << "/" << r.t << r.p << r.g << r.w << QByteArray::number(r.n);
        Films oneByOne;
        // A spy records only signals sent after it is made, so both are set up before their list
        // gets its first film.
        QSignalSpy spyOne(&oneByOne.grid, &GridModel::selectedRowChanged);
        for (const Rec &r : recs)
            oneByOne.lista.dodaj(r.t, r.p, r.g, r.w, r.n);
        Films loaded;
        QFile file(loaded.path());
        QVERIFY(file.open(QIODevice::WriteOnly));
        for (const QByteArray &l : lines)
            file.write(l + "\r\n");
        file.close();
        QSignalSpy spyLoad(&loaded.grid, &GridModel::selectedRowChanged);
        loaded.lista.wczytaj("danefilm.dat");
        QCOMPARE(loaded.lista.ilosc, oneByOne.lista.ilosc);
        QCOMPARE(loaded.lista.pozyczone, oneByOne.lista.pozyczone);
        QCOMPARE(loaded.lista.numerZdjecia, 300);
        QCOMPARE(loaded.grid.selectedRow(), oneByOne.grid.selectedRow());
        // Only whether the selection changed at all must agree; the number of signals may differ
        // between one load and 300 additions.
        QCOMPARE(spyLoad.isEmpty(), spyOne.isEmpty());
        for (int r = 0; r < oneByOne.grid.rows(); ++r)
            QCOMPARE(loaded.grid.row(r), oneByOne.grid.row(r));
        const film *a = loaded.lista.pierwszy, *b = oneByOne.lista.pierwszy;
        // Walks both lists in step, checking the back links of the loaded one. Both pointers must
        // be null at the end, or one list was longer.
        for (; a && b; a = a->nastepny, b = b->nastepny) {
            QCOMPARE(a->zdjecie(), b->zdjecie());
            QVERIFY(!a->nastepny || a->nastepny->poprzedni == a);
        }
        QVERIFY(!a && !b);
    }

    // The load's order is the order of adding one by one for files in any
    // order, whatever beginnings the titles share.
    void loadOrderIsAddingOrder_data() { loadorder::addRows(); }
    void loadOrderIsAddingOrder()
    {
        QFETCH(QList<QByteArray>, names);
        Films oneByOne;
        QByteArray bytes;
        for (int i = 0; i < names.size(); ++i) {
            // Numbered by position in the input, so comparing pictures compares the order even
            // where names repeat.
            const QByteArray picture = QByteArray::number(i + 1) + ".jpg";
            oneByOne.lista.dodaj(names[i], picture, "", "dom", 1);
            bytes += "/\r\n" + names[i] + "\r\n" + picture + "\r\n\r\ndom\r\n1\r\n";
        }
        Films loaded;
        writeBytes(loaded.path(), bytes);
        loaded.lista.wczytaj("danefilm.dat");
        QCOMPARE(loaded.lista.ilosc, oneByOne.lista.ilosc);
        QList<QByteArray> expected, got;
        for (const film *f = oneByOne.lista.pierwszy; f; f = f->nastepny)
            expected << f->zdjecie().toByteArray();
        int row = 0;
        for (const film *f = loaded.lista.pierwszy; f; f = f->nastepny, ++row) {
            got << f->zdjecie().toByteArray();
            // The grid row must point to the very node found at that place in the list, not just
            // to equal values.
            QCOMPARE(loaded.grid.entry(row), static_cast<const GridEntry *>(f));
        }
        QCOMPARE(got, expected);
        QCOMPARE(loaded.grid.selectedRow(), oneByOne.grid.selectedRow());
    }

    // A film goes before those of the same title, so adding 1 and then 2 lists 2, 1. The file
    // keeps that order, and reading it puts 2 in first and then 1 before it.
    void equalTitlesSwapOnEachRoundTrip()
    {
        Films f;
        f.lista.dodaj("X", "1.jpg", "", "dom", 1);
        f.lista.dodaj("X", "2.jpg", "", "dom", 1);
        QCOMPARE(f.lista.pierwszy->zdjecie(), QByteArray("2.jpg"));
        f.lista.zapisz("danefilm.dat");
        Films g;
        writeBytes(g.path(), fileBytes(f.path()));
        g.lista.wczytaj("danefilm.dat");
        QCOMPARE(g.lista.pierwszy->zdjecie(), QByteArray("1.jpg"));
    }
};

QTEST_GUILESS_MAIN(TestFilmFile)
#include "tst_filmfile.moc"
