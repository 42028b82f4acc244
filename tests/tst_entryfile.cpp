// SPDX-License-Identifier: GPL-3.0-or-later
#include "contents/contentstree.h"
#include "loadorder.h"
#include "model/error.h"
#include "model/listamuzyka.h"
#include "storage/datafile.h"
#include "testfiles.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Joins a collection to its own grid, tree and temporary folder, so two of these in one test act
// like two separate runs of the program. The tests put bytes at path(), load them with wczytaj,
// then compare the list or the bytes zapisz writes back. The collection holds plain pointers to
// the models, so it is declared last: members are destroyed in reverse order, and it goes while
// the models still exist.
struct Entries {
    QTemporaryDir dir;
    GridModel grid;
    ContentsTree tree;
    listaMuzyka lista;
    Entries()
    {
        lista.siatka = &grid;
        lista.drzewo = &tree;
        // The slash at the end is needed, because path() joins the file name straight on.
        lista.katalogDanych = dir.path() + "/";
    }
    QString path() const { return lista.katalogDanych + "danemuzyka.dat"; }
};

QByteArray group(const QByteArray &name, const QByteArray &pic, const QByteArray &gdzie = "dom",
                 const QByteArray &count = "1", const QByteArray &tree = "1", const QByteArray &mark = "tak")
{
    return name + "\r\n" + pic + "\r\nopis\r\n" + gdzie + "\r\n" + count + "\r\n" + tree + "\r\n" + mark + "\r\n";
}

} // namespace

// Pins the data file's format from both sides: the exact bytes written, and what is read, refused
// or kept when the bytes are unusual.
class TestEntryFile : public QObject {
    Q_OBJECT
private slots:
    // The entries are added as "Muzyka filmowa", "Bez" and come out as "Bez", "Muzyka filmowa", so
    // the file holds the sorted order, not the order of adding.
    void roundTrip()
    {
        Entries a;
        a.lista.dodaj("Muzyka filmowa", "3.jpg",
                      "sk\xB3"
                      "adanka",
                      "dom", 2, "3", "tak");
        a.lista.dodaj("Bez", "4.jpg", "", "", -1, "4", "nie");
        a.lista.zapisz("danemuzyka.dat");
        QCOMPARE(fileBytes(a.path()), QByteArray("Bez\r\n4.jpg\r\n\r\n\r\n-1\r\n4\r\nnie\r\n"
                                                 "Muzyka filmowa\r\n3.jpg\r\nsk\xB3"
                                                 "adanka\r\ndom\r\n2\r\n3\r\ntak\r\n"));
        Entries b;
        // The second collection has a temporary folder of its own, so the bytes are carried over
        // before it can load them.
        writeBytes(b.path(), fileBytes(a.path()));
        b.lista.wczytaj("danemuzyka.dat");
        QCOMPARE(b.lista.ilosc, 2);
        // "Bez" has an empty place, and whatever differs from "dom" counts as lent.
        QCOMPARE(b.lista.pozyczone, 1);
        // The highest picture number, from 4.jpg, which new entries count on from.
        QCOMPARE(b.lista.ostatniNumer, 4);
        QCOMPARE(b.lista.element(0)->iloscCD(), -1);
        QVERIFY(!b.lista.element(0)->maZawartosc());
        QVERIFY(b.lista.element(1)->maZawartosc());
        // A collection without entries is written as no bytes at all, with no header or lone line
        // end.
        Entries empty;
        empty.lista.zapisz("danemuzyka.dat");
        QCOMPARE(fileBytes(empty.path()), QByteArray());
    }

    // Each row gives the state left after the load as well as its error, since a load that fails
    // part way keeps the entries it had already added.
    void reading_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("error");
        QTest::addColumn<int>("entries");
        QTest::addColumn<int>("lastNumber");
        QTest::addColumn<int>("line"); // named on the error's second line, with the file
        // Cutting 5 bytes takes off "tak" and its CR LF. Six lines make no whole record, and the
        // file is expected to read as empty, without an error.
        QTest::newRow("six lines") << group("a", "1.jpg").left(group("a", "1.jpg").size() - 5) << QString() << 0 << 0
                                   << 0;
        // The picture's number ends at the first dot, so 12.5.jpg gives 12.
        QTest::newRow("seven lines") << group("a", "12.5.jpg") << QString() << 1 << 12 << 0;
        QTest::newRow("unsorted file") << group("b", "2.jpg") + group("a", "7.jpg") << QString() << 2 << 7 << 0;
        // Nine lines are one record and two lines over. The 13 in the message is the index, from
        // 0, of the seventh line the second record would need (2 * 7 - 1); the line told is 8,
        // where that record starts.
        QTest::newRow("incomplete last group") << group("a", "1.jpg") + "b\r\n2.jpg\r\n"
                                               << QStringLiteral("List index out of bounds (13)") << 1 << 1 << 8;
        QTest::newRow("blank before the count") << group("a", "1.jpg", "dom", " 3") << QString() << 1 << 1 << 0;
        // The last number stays 0 although the picture is 1.jpg: a count that cannot be read stops
        // the record before its picture number is taken.
        QTest::newRow("empty count") << group("a", "1.jpg", "dom", "")
                                     << QStringLiteral("'' is not a valid integer value") << 0 << 0 << 5;
        QTest::newRow("count with letters")
            << group("a", "1.jpg", "dom", "3x") << QStringLiteral("'3x' is not a valid integer value") << 0 << 0 << 5;
        QTest::newRow("picture without a number in the second group")
            << group("a", "1.jpg") + group("b", "brak.jpg") << QStringLiteral("'brak' is not a valid integer value")
            << 2 << 1 << 9;
        // One more than 2147483647, the largest signed 32-bit value.
        QTest::newRow("count out of range")
            << group("a", "1.jpg", "dom", "2147483648") << QStringLiteral("'2147483648' is not a valid integer value")
            << 0 << 0 << 5;
    }
    void reading()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, error);
        QFETCH(int, entries);
        QFETCH(int, lastNumber);
        QFETCH(int, line);
        Entries e;
        writeBytes(e.path(), bytes);
        const QString caught = errorOf([&] { e.lista.wczytaj("danemuzyka.dat"); });
        if (line > 0)
            error += QStringLiteral("\nPlik %1, wiersz %2").arg(e.path()).arg(line);
        QCOMPARE(caught, error);
        QCOMPARE(e.lista.ilosc, entries);
        QCOMPARE(e.lista.ostatniNumer, lastNumber);
        // Loading must leave the file as it was, also when it stops at an error; otherwise the
        // user's data would be cut down to the part that was read.
        QCOMPARE(fileBytes(e.path()), bytes);
        if (entries == 2)
            QCOMPARE(e.grid.cell(0, 0), QByteArray("a"));
    }

    // Each record's values are packed over the bytes of the records read
    // before it: whatever the line ends, every value comes back, the first
    // record's too when it has fewer bytes than its packed values, and a
    // value set later leaves the others as they were.
    void valuesSurvivePacking_data()
    {
        // "written" is what saving must give back. It differs from "bytes" where the load accepts
        // a looser form than the one saved.
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QByteArray>("written");
        const QByteArray a = "a\r\n1.jpg\r\nopis\r\ndom\r\n1\r\nt1\r\ntak\r\n";
        const QByteArray b = "b\r\n2.jpg\r\n\r\nOla\r\n-12\r\nt2\r\nnie\r\n";
        QByteArray lf = a + b;
        lf.replace("\r\n", "\n");
        const QByteArray longText(70000, 'x');
        QTest::newRow("CR LF") << a + b << a + b;
        // Lone LF line ends are accepted, but the file is saved with CR LF.
        QTest::newRow("LF") << lf << a + b;
        QTest::newRow("no end after the last line") << a + b.chopped(2) << a + b;
        // The first record takes just 15 bytes, line ends included, the tightest case for packing
        // in place. Its empty mark is not "tak", so it is saved as "nie".
        QTest::newRow("first record shorter than its values")
            << QByteArray("a\n1.jpg\n\n\n0\nt\n\n") + b << QByteArray("a\r\n1.jpg\r\n\r\n\r\n0\r\nt\r\nnie\r\n") + b;
        QByteArray edge = a + b;
        // The line ends in the patterns keep the change to the two count lines; 1.jpg and t1 also
        // hold a 1 but do not match.
        edge.replace("\r\n1\r\n", "\r\n62\r\n").replace("\r\n-12\r\n", "\r\n63\r\n");
        QTest::newRow("counts at the edge of one byte") << edge << edge;
        // 70000 bytes do not fit a 16-bit length, and two such texts stand in one record, so a
        // length cut short would show in the values after it.
        QTest::newRow("long texts") << a + "b" + longText + "\r\n2.jpg\r\n" + longText + "\r\nOla\r\n3\r\nt2\r\nnie\r\n"
                                    << a + "b" + longText + "\r\n2.jpg\r\n" + longText +
                                           "\r\nOla\r\n3\r\nt2\r\nnie\r\n";
    }
    void valuesSurvivePacking()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QByteArray, written);
        Entries e;
        writeBytes(e.path(), bytes);
        e.lista.wczytaj("danemuzyka.dat");
        QCOMPARE(e.lista.ilosc, 2);
        // The lent mark kept with an entry must agree with its place, also for the empty place in
        // the short record's row.
        for (int i = 0; i < 2; ++i)
            QCOMPARE(e.lista.element(i)->lent(), e.lista.element(i)->gdzie() != "dom");
        e.lista.zapisz("danemuzyka.dat", false);
        QCOMPARE(fileBytes(e.path()), written);
        // pozycz works on the entry of the selected row, so the second record has to be selected
        // first.
        e.grid.setSelectedRow(1);
        // Nine bytes take the place of the three of "Ola", so the new value cannot simply be
        // written over the old one without reaching its neighbours.
        e.lista.pozycz("Ewa Nowak");
        e.lista.element(1)->setMaZawartosc(true);
        // Setting the contents mark must not disturb the lent state set just before.
        QVERIFY(e.lista.element(1)->lent());
        e.lista.zapisz("danemuzyka.dat", false);
        QByteArray changed = written;
        changed.replace("\r\nOla\r\n", "\r\nEwa Nowak\r\n");
        // The last "nie" is the second record's mark. Searching from the end matters in the row
        // where the first record is saved with "nie" too.
        changed.replace(changed.lastIndexOf("nie\r\n"), 3, "tak");
        QCOMPARE(fileBytes(e.path()), changed);
    }

    // The entry read later goes in front of an equal name: equal names change
    // places at every reading, and come back after two.
    void equalNamesSwapOnEachReading()
    {
        // The file order 1, 2, 3 becomes 3, 2, 1 in the list, as each new X goes in front. That is
        // saved, and the second load turns it back into 1, 2, 3.
        Entries a;
        writeBytes(a.path(), group("X", "1.jpg") + group("X", "2.jpg") + group("X", "3.jpg"));
        a.lista.wczytaj("danemuzyka.dat");
        QCOMPARE(a.lista.element(0)->zdjecie(), QByteArray("3.jpg"));
        a.lista.zapisz("danemuzyka.dat");
        Entries b;
        writeBytes(b.path(), fileBytes(a.path()));
        b.lista.wczytaj("danemuzyka.dat");
        QCOMPARE(b.lista.element(0)->zdjecie(), QByteArray("1.jpg"));
    }

    // The load's order is the order of adding one by one for files in any
    // order, whatever beginnings the names share.
    void loadOrderIsAddingOrder_data() { loadorder::addRows(); }
    // Builds the same entries twice, once through dodaj and once through the file, and compares
    // the order of the two linked lists.
    void loadOrderIsAddingOrder()
    {
        QFETCH(QList<QByteArray>, names);
        Entries oneByOne;
        QByteArray bytes;
        for (int i = 0; i < names.size(); ++i) {
            // The position in the input is used as tree file name. It identifies an entry in the
            // comparison even where names repeat.
            const QByteArray n = QByteArray::number(i + 1);
            oneByOne.lista.dodaj(names[i], n + ".jpg", "", "dom", 1, n, "nie");
            bytes += group(names[i], n + ".jpg", "dom", "1", n, "nie");
        }
        Entries loaded;
        writeBytes(loaded.path(), bytes);
        loaded.lista.wczytaj("danemuzyka.dat");
        QCOMPARE(loaded.lista.ilosc, oneByOne.lista.ilosc);
        QList<QByteArray> expected, got;
        for (const muzyka *m = oneByOne.lista.pierwszy; m; m = m->nastepny)
            expected << m->plikDrzewa().toByteArray();
        int row = 0;
        for (const muzyka *m = loaded.lista.pierwszy; m; m = m->nastepny, ++row) {
            got << m->plikDrzewa().toByteArray();
            // The grid's rows must follow the linked list and show the very same objects, not just
            // equal names. The cast compares both sides as pointers to the base type.
            QCOMPARE(loaded.grid.entry(row), static_cast<const GridEntry *>(m));
        }
        QCOMPARE(got, expected);
        // The load must also leave the same row selected as adding one by one does.
        QCOMPARE(loaded.grid.selectedRow(), oneByOne.grid.selectedRow());
    }

    // The mark is compared byte for byte: other letter case or a blank at the end already means no
    // contents.
    void contentsMarkIsExactlyTak_data()
    {
        QTest::addColumn<QByteArray>("mark");
        QTest::addColumn<bool>("contents");
        QTest::newRow("tak") << QByteArray("tak") << true;
        QTest::newRow("TAK") << QByteArray("TAK") << false;
        QTest::newRow("tak and a blank") << QByteArray("tak ") << false;
        QTest::newRow("nie") << QByteArray("nie") << false;
    }
    void contentsMarkIsExactlyTak()
    {
        QFETCH(QByteArray, mark);
        QFETCH(bool, contents);
        Entries e;
        writeBytes(e.path(), group("a", "1.jpg", "dom", "1", "1", mark));
        e.lista.wczytaj("danemuzyka.dat");
        QCOMPARE(e.lista.pierwszy->maZawartosc(), contents);
    }

    // A NUL byte ends a data file's text wherever it stands: the lines
    // before it are read (the one it cuts short up to it), and its line is
    // told, whether the lines are counted first or only taken.
    void nulByteEndsTheText_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArrayList>("lines");
        QTest::addColumn<qsizetype>("nulLine");
        // Takes the size explicitly, because a QByteArray made from a bare pointer would stop at
        // the first NUL. The 1 taken off is the terminator that sizeof counts in a literal.
        const auto bytes = [](const char *p, size_t n) { return QByteArray(p, qsizetype(n) - 1); };
// A macro, since sizeof needs the literal itself; inside a function it would give the size of a
// pointer. In the texts, do not let a digit from 0 to 7 follow \0, or the compiler reads both as
// one octal escape.
#define TEXT(s) bytes(s, sizeof s)
        // A nulLine of 0 means that the text has no NUL; lines are counted from 1.
        QTest::newRow("none") << TEXT("a\r\nb\r\n") << QByteArrayList{"a", "b"} << qsizetype(0);
        // Nothing stands before the NUL, so no line is handed out, not even an empty one.
        QTest::newRow("first byte") << TEXT("\0a\r\n") << QByteArrayList{} << qsizetype(1);
        QTest::newRow("inside a line") << TEXT("a\0b\r\nc\r\n") << QByteArrayList{"a"} << qsizetype(1);
        QTest::newRow("after CR LF") << TEXT("a\r\n\0b\r\n") << QByteArrayList{"a"} << qsizetype(2);
        QTest::newRow("after a lone CR") << TEXT("a\r\0\nb") << QByteArrayList{"a"} << qsizetype(2);
        QTest::newRow("after LF") << TEXT("a\n\0") << QByteArrayList{"a"} << qsizetype(2);
        QTest::newRow("last line, no end") << TEXT("a\r\nb\0") << QByteArrayList{"a", "b"} << qsizetype(2);
        QTest::newRow("after an empty line") << TEXT("a\r\r\nb\0c") << QByteArrayList{"a", "", "b"} << qsizetype(3);
        // The NUL comes after 32 bytes of the line, so a search that looks at several bytes at a
        // time has to find it too.
        QTest::newRow("far into a long line") << TEXT("0123456789abcdefghijklmnopqrstuv\0w\r\nx")
                                              << QByteArrayList{"0123456789abcdefghijklmnopqrstuv"} << qsizetype(1);
        QTest::newRow("long lines before it")
            << TEXT("0123456789abcdefghij\r\n0123456789abcdefghij\r\n\0")
            << QByteArrayList{"0123456789abcdefghij", "0123456789abcdefghij"} << qsizetype(3);
#undef TEXT
    }
    void nulByteEndsTheText()
    {
        QFETCH(QByteArray, text);
        QFETCH(QByteArrayList, lines);
        QFETCH(qsizetype, nulLine);
        for (const bool countedFirst : {false, true}) {
            // Calling data() detaches this copy from the shared row, so whatever is done to the
            // buffer does not reach the text of the second pass.
            QByteArray bytes = text; // a NUL follows the last byte, as read
            SplitLines split(bytes.data(), bytes.size());
            if (countedFirst) {
                // True for this many lines and false for one more: together the two checks fix the
                // count without taking a line.
                QVERIFY(split.atLeast(lines.size()));
                QVERIFY(!split.atLeast(lines.size() + 1));
            }
            QByteArrayList taken;
            // next() fills in the length, and the line is copied by that length instead of being
            // read up to a terminator.
            for (qsizetype length; !split.atEnd();) {
                const char *line = split.next(length);
                taken << QByteArray(line, length);
            }
            QCOMPARE(taken, lines);
            QCOMPARE(split.nulLine(), nulLine);
        }
    }

    // Picture and tree-file names are names inside the category's folders:
    // a data file cannot make the program touch a file elsewhere.
    void namesThatAreNotPlainFileNamesAreRefused_data()
    {
        QTest::addColumn<QByteArray>("picture");
        QTest::addColumn<QByteArray>("treeFile");
        QTest::newRow("picture with a folder") << QByteArray("../../etc/1.jpg") << QByteArray("1");
        QTest::newRow("picture with a backslash") << QByteArray("..\\1.jpg") << QByteArray("1");
        QTest::newRow("tree file with a folder") << QByteArray("1.jpg") << QByteArray("/etc/passwd");
        // Has no slash, yet as a path it means the parent folder, so looking for separators alone
        // would let it through.
        QTest::newRow("tree file dot dot") << QByteArray("1.jpg") << QByteArray("..");
        QTest::newRow("tree file dot") << QByteArray("1.jpg") << QByteArray(".");
        QTest::newRow("empty picture") << QByteArray() << QByteArray("1");
        QTest::newRow("empty tree file") << QByteArray("1.jpg") << QByteArray();
    }
    void namesThatAreNotPlainFileNamesAreRefused()
    {
        QFETCH(QByteArray, picture);
        QFETCH(QByteArray, treeFile);
        Entries e;
        writeBytes(e.path(), group("a", picture, "dom", "1", treeFile));
        const QString caught = errorOf([&] { e.lista.wczytaj("danemuzyka.dat"); });
        // Each row has one bad name, so this tells which of the two the message must quote, and
        // with it the line: 2 for the picture, 6 for the tree file.
        const bool pictureRefused = picture.isEmpty() || picture.contains('/') || picture.contains('\\');
        QCOMPARE(caught, QString::fromUtf8("Nieprawidłowa nazwa pliku \"%1\" w pliku %2\nWiersz %3")
                             .arg(QString::fromLatin1(pictureRefused ? picture : treeFile), e.path())
                             .arg(pictureRefused ? 2 : 6));
        // The names are checked before the entry joins the list, so a refused record leaves
        // nothing behind.
        QCOMPARE(e.lista.ilosc, 0);
    }
};

// Runs with a core application, without a GUI one, so the test needs no display.
QTEST_GUILESS_MAIN(TestEntryFile)
#include "tst_entryfile.moc"
