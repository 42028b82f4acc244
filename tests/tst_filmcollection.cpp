// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/listafilmow.h"

#include <QAbstractItemModelTester>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Checks that a film list, the grid that shows it, its counters and its picture files stay in step
// as films are added, lent, returned, searched for and deleted. Films wires a list to a grid and a
// temporary directory, and its add creates a picture file before it enters the film. Lending and
// deletion act on the grid's selected row, so the tests select a row first where it matters. Shown
// keeps the last picture path it was given, which tells what a deletion put on display.
struct Shown : PictureDisplay {
    QString path;
    void showPicture(const QString &p) override { path = p; }
};

// The order of the members matters: the tester needs a constructed grid, and the list, which
// points to the grid, is destroyed before it. The tester reports a breach of the item model's
// rules as a failure of the running test.
struct Films {
    GridModel grid;
    QAbstractItemModelTester tester{&grid, QAbstractItemModelTester::FailureReportingMode::QtTest};
    listaFilmow lista;
    QTemporaryDir dir;
    Films()
    {
        lista.siatka = &grid;
        // The slash is needed because file names are appended directly to this path.
        lista.katalogZdjec = dir.path() + "/";
        lista.katalogDanych = dir.path() + "/";
    }
    void add(const QByteArray &title, const QByteArray &gdzie = "dom")
    {
        // The number is raised before use, so the films of a fresh list get 1.jpg, 2.jpg and so on
        // in order of adding, whatever row they land in. The tests name pictures by these numbers.
        const QByteArray pic = QByteArray::number(++lista.numerZdjecia) + ".jpg";
        QFile f(lista.katalogZdjec + QString::fromLatin1(pic));
        f.open(QIODevice::WriteOnly);
        lista.dodaj(title, pic, "g", gdzie, 1);
    }
    // Follows the list's own links, while column reads the grid; comparing both with one expected
    // order shows that they agree.
    QList<QByteArray> titles() const
    {
        QList<QByteArray> out;
        for (const film *f = lista.pierwszy; f; f = f->nastepny)
            out << f->tytul().toByteArray();
        return out;
    }
    QList<QByteArray> column(int c) const
    {
        QList<QByteArray> out;
        for (int r = 0; r < grid.rows(); ++r)
            out << grid.cell(c, r);
        return out;
    }
};

} // namespace

class TestFilmCollection : public QObject {
    Q_OBJECT
private slots:
    void titleOrder_data()
    {
        QTest::addColumn<QList<QByteArray>>("added");
        QTest::addColumn<QList<QByteArray>>("order");
        using L = QList<QByteArray>;
        // Plain byte order: B is 0x42, a is 0x61 and b is 0x62.
        QTest::newRow("case: upper before lower") << L{"b", "a", "B"} << L{"B", "a", "b"};
        // 0xAF must compare as an unsigned byte, since as a negative char it would come before Z.
        // The literal is split because the letters a and b after \xAF would be read as further hex
        // digits.
        QTest::newRow("polish after ascii") << L{"\xAF"
                                                 "aba",
                                                 "zebra", "Zebra"}
                                            << L{"Zebra", "zebra",
                                                 "\xAF"
                                                 "aba"};
        QTest::newRow("prefix first") << L{"abc", "ab", "a"} << L{"a", "ab", "abc"};
    }
    void titleOrder()
    {
        QFETCH(QList<QByteArray>, added);
        QFETCH(QList<QByteArray>, order);
        Films f;
        for (const QByteArray &t : added)
            f.add(t);
        QCOMPARE(f.titles(), order);
        QCOMPARE(f.column(0), order);
        QCOMPARE(f.lista.ilosc, order.size());
    }

    void equalTitleGoesAbove()
    {
        Films f;
        f.add("X", "dom");
        f.add("X", "Jan");
        // Column 2 holds the whereabouts, which tell the two equal titles apart.
        QCOMPARE(f.column(2), (QList<QByteArray>{"Jan", "dom"}));
        QCOMPARE(f.lista.pozyczone, 1);
    }

    void selectionStaysOnItsFilm_data()
    {
        QTest::addColumn<int>("selected");
        QTest::addColumn<QByteArray>("added");
        QTest::addColumn<int>("selectedAfter");
        QTest::addColumn<int>("changes");
        // Ab lands at row 1 between A and B, so the selected C moves from row 2 to 3 and the
        // change is signalled once.
        QTest::newRow("above the selection") << 2 << QByteArray("Ab") << 3 << 1;
        QTest::newRow("below the selection") << 0 << QByteArray("Bb") << 0 << 0;
        // The new B goes above the equal one, pushing the selected B from row 1 to 2.
        QTest::newRow("at the selected row") << 1 << QByteArray("B") << 2 << 1;
        QTest::newRow("at the end") << 2 << QByteArray("D") << 2 << 0;
    }
    void selectionStaysOnItsFilm()
    {
        QFETCH(int, selected);
        QFETCH(QByteArray, added);
        QFETCH(int, selectedAfter);
        QFETCH(int, changes);
        Films f;
        f.add("A");
        f.add("B");
        f.add("C");
        f.grid.setSelectedRow(selected);
        // Read before the insertion, to check afterwards that the selection still stands on the
        // same title.
        const QByteArray was = f.grid.cell(0, selected);
        QSignalSpy spy(&f.grid, &GridModel::selectedRowChanged);
        f.add(added);
        QCOMPARE(f.grid.selectedRow(), selectedAfter);
        QCOMPARE(f.grid.cell(0, selectedAfter), was);
        QCOMPARE(spy.size(), changes);
    }

    void lendingCounts()
    {
        Films f;
        f.add("A", "Dom"); // not "dom": lent
        QCOMPARE(f.lista.pozyczone, 1);
        f.add("B");
        f.grid.setSelectedRow(1);
        f.lista.pozycz("Ewa");
        QCOMPARE(f.grid.cell(2, 1), QByteArray("Ewa"));
        QCOMPARE(f.lista.pozyczone, 2);
        f.lista.pozycz("Jan"); // lent again to another: no change in count
        QCOMPARE(f.lista.pozyczone, 2);
        f.lista.oddaj();
        QCOMPARE(f.grid.cell(2, 1), QByteArray("dom"));
        QCOMPARE(f.lista.pozyczone, 1);
        f.lista.oddaj(); // already home
        QCOMPARE(f.lista.pozyczone, 1);
        // An empty name differs from "dom", and only "dom" counts as home, so the count rises from
        // 1 to 2.
        f.lista.pozycz(""); // lent to nobody still counts
        QCOMPARE(f.lista.pozyczone, 2);
        f.lista.usun(nullptr);
        QCOMPARE(f.lista.pozyczone, 1);
        // An index equal to the count is one past the last film and must give null.
        QVERIFY(!f.lista.element(f.lista.ilosc));
    }

    void deleting()
    {
        Films f;
        Shown image;
        image.path = "before";
        f.add("A");
        f.add("B");
        f.add("C");
        f.grid.setSelectedRow(2); // the last: the one before it is shown
        f.lista.usun(&image);
        QCOMPARE(f.titles(), (QList<QByteArray>{"A", "B"}));
        QCOMPARE(f.grid.rows(), 2);
        QCOMPARE(f.grid.selectedRow(), 1);
        // Pictures follow the order of adding, so 2.jpg belongs to B, the film now selected.
        QCOMPARE(image.path, f.lista.katalogZdjec + "2.jpg");
        QVERIFY(!QFile::exists(f.lista.katalogZdjec + "3.jpg"));
        f.grid.setSelectedRow(0); // the first: the one after it is shown
        f.lista.usun(&image);
        QCOMPARE(image.path, f.lista.katalogZdjec + "2.jpg");
        QCOMPARE(f.grid.selectedRow(), 0);
        // A marker: it survives only if deleting the last film shows no other picture.
        image.path = "kept";
        f.lista.usun(&image); // the only film
        QCOMPARE(image.path, QStringLiteral("kept"));
        // An emptied grid keeps one blank row, so the number of films must be taken from ilosc,
        // not from rows.
        QCOMPARE(f.grid.rows(), 1);
        QCOMPARE(f.column(0), (QList<QByteArray>{""}));
        QCOMPARE(f.lista.ilosc, 0);
        QVERIFY(!QFile::exists(f.lista.katalogZdjec + "2.jpg"));
        f.lista.usun(&image); // empty: nothing happens
        QCOMPARE(f.lista.ilosc, 0);
    }

    // Two films that name the same picture (a data file edited by hand):
    // Delete of one leaves the picture, that of the last takes it.
    void deletionLeavesAPictureAnotherFilmNames()
    {
        Films f;
        f.add("A");
        // Entered directly instead of through add, which would create a picture file of its own.
        f.lista.dodaj("B", "1.jpg", "g", "dom", 1);
        f.grid.setSelectedRow(0);
        f.lista.usun(nullptr);
        QCOMPARE(f.titles(), (QList<QByteArray>{"B"}));
        QVERIFY(QFile::exists(f.lista.katalogZdjec + "1.jpg"));
        f.lista.usun(nullptr);
        QCOMPARE(f.lista.ilosc, 0);
        QVERIFY(!QFile::exists(f.lista.katalogZdjec + "1.jpg"));
    }

    // A deleted film's picture goes to the desktop's trash.
    void deletedPictureGoesToTheTrash()
    {
        QTemporaryDir data;
        const QByteArray was = qgetenv("XDG_DATA_HOME");
        // Points the trash of the desktop at a temporary directory, so that the test can look into
        // it and leaves the user's own alone.
        qputenv("XDG_DATA_HOME", QFile::encodeName(data.path()));
        Films f;
        f.add("A");
        f.lista.usun(nullptr);
        // Restored ahead of the checks, because a failing QVERIFY returns at once and would leave
        // the variable changed for later tests.
        qputenv("XDG_DATA_HOME", was);
        QVERIFY(!QFile::exists(f.lista.katalogZdjec + "1.jpg"));
        QVERIFY(QFile::exists(data.filePath("Trash/files/1.jpg")));
        QVERIFY(QFile::exists(data.filePath("Trash/info/1.jpg.trashinfo")));
    }

    void typeAhead()
    {
        Films f;
        // Sorted by bytes the rows are Alfa, Stop, sTar and the title that starts with 0xBF, at
        // rows 0 to 3.
        for (const char *t : {"Alfa", "sTar", "Stop",
                              "\xBF"
                              "aba"})
            f.add(t);
        // Both Stop and sTar match when case is ignored; the upper row wins. One more letter then
        // leaves only sTar.
        f.lista.szukaj("ST");
        QCOMPARE(f.grid.cell(0, f.grid.selectedRow()), QByteArray("Stop"));
        f.lista.szukaj("STA");
        QCOMPARE(f.grid.cell(0, f.grid.selectedRow()), QByteArray("sTar"));
        f.lista.szukaj("\xAF"); // Ż matches ż
        QCOMPARE(f.grid.selectedRow(), 3);
        // No title matches, so the selection stays at the row found before.
        f.lista.szukaj("QQ");
        QCOMPARE(f.grid.selectedRow(), 3);
    }
};

QTEST_GUILESS_MAIN(TestFilmCollection)
#include "tst_filmcollection.moc"
