// SPDX-License-Identifier: GPL-3.0-or-later
#include "contents/contentstree.h"
#include "model/error.h"
#include "model/listamuzyka.h"
#include "model/messages.h"
#include "testfiles.h"

#include <QAbstractItemModelTester>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>

namespace {

struct Shown : PictureDisplay {
    QString path;
    void showPicture(const QString &p) override { path = p; }
};

// A collection with its picture and tree folders; every entry added gets a
// picture file and a tree file of its own (root and one child).
struct Entries {
    QTemporaryDir dir;
    GridModel grid;
    ContentsTree tree;
    QAbstractItemModelTester gridTester{&grid, QAbstractItemModelTester::FailureReportingMode::QtTest};
    QAbstractItemModelTester treeTester{&tree, QAbstractItemModelTester::FailureReportingMode::QtTest};
    listaMuzyka lista;
    Entries()
    {
        QDir(dir.path()).mkdir("img");
        QDir(dir.path()).mkdir("drz");
        lista.siatka = &grid;
        lista.drzewo = &tree;
        lista.katalogZdjec = dir.path() + "/img/";
        lista.katalogDrzew = dir.path() + "/drz/";
        lista.katalogDanych = dir.path() + "/";
    }
    void add(const QByteArray &name, const QByteArray &gdzie = "dom")
    {
        const QByteArray n = QByteArray::number(++lista.ostatniNumer);
        writeBytes(lista.katalogZdjec + n + ".jpg", "jpg");
        writeBytes(lista.katalogDrzew + n, name + "\r\n\t" + name + ".mp3\r\n");
        lista.dodaj(name, n + ".jpg", "opis " + name, gdzie, 1, n, "tak");
    }
    // The names of the entries the collection keeps as lent, and of those
    // a walk finds lent, each sorted.
    std::pair<QList<QByteArray>, QList<QByteArray>> lent() const
    {
        QList<QByteArray> kept, walked;
        for (const muzyka *m : lista.lent())
            kept << m->nazwa().toByteArray();
        for (const muzyka *m = lista.pierwszy; m; m = m->nastepny)
            if (m->gdzie() != "dom")
                walked << m->nazwa().toByteArray();
        std::sort(kept.begin(), kept.end());
        std::sort(walked.begin(), walked.end());
        return {kept, walked};
    }
    QList<QByteArray> names() const
    {
        QList<QByteArray> out;
        for (int r = 0; r < grid.rows(); ++r)
            out << grid.cell(0, r);
        return out;
    }
};

} // namespace

class TestEntryCollection : public QObject {
    Q_OBJECT
private slots:
    void nameOrderAndSelection()
    {
        Entries e;
        e.add("abc");
        QCOMPARE(e.grid.rows(), 1);
        e.add("ABC");
        e.add("zebra");
        e.add("\xAF"
              "aba"); // Żaba after zebra
        QCOMPARE(e.names(), (QList<QByteArray>{"ABC", "abc", "zebra",
                                               "\xAF"
                                               "aba"}));
        e.grid.setSelectedRow(1);
        QSignalSpy spy(&e.grid, &GridModel::selectedRowChanged);
        e.add("abc"); // goes in front of its namesake, which stays selected
        QCOMPARE(e.grid.selectedRow(), 2);
        QCOMPARE(e.lista.element(2)->plikDrzewa(), QByteArray("1"));
        QCOMPARE(spy.size(), 1);
        e.add("zz"); // at the bottom: no change of selection
        QCOMPARE(spy.size(), 1);
        QCOMPARE(e.grid.cell(1, 1), QByteArray("opis abc"));
        QVERIFY(!e.lista.element(e.lista.ilosc));
        QCOMPARE(e.lista.biezacy, e.lista.pierwszy);
    }

    void deletionShowsTheNeighbour_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QByteArray>("neighbour");
        QTest::addColumn<int>("selectedAfter");
        QTest::newRow("first") << 0 << QByteArray("B") << 0;
        QTest::newRow("middle") << 1 << QByteArray("C") << 1;
        QTest::newRow("last") << 2 << QByteArray("B") << 1;
    }
    void deletionShowsTheNeighbour()
    {
        QFETCH(int, row);
        QFETCH(QByteArray, neighbour);
        QFETCH(int, selectedAfter);
        Entries e;
        Shown image;
        e.add("A", "Jan");
        e.add("B");
        e.add("C");
        e.grid.setSelectedRow(row);
        const muzyka *gone = e.lista.element(row);
        const QString pic = e.lista.picturePathOf(gone), treeFile = e.lista.treePath(gone);
        e.lista.usun(&image);
        QCOMPARE(e.grid.selectedRow(), selectedAfter);
        const muzyka *shown = e.lista.element(selectedAfter);
        QCOMPARE(shown->nazwa(), neighbour);
        QCOMPARE(image.path, e.lista.picturePathOf(shown));
        QCOMPARE(e.tree.nodeCount(), 2); // the neighbour's whole tree
        QCOMPARE(e.tree.text(e.tree.firstNode()), neighbour);
        QVERIFY(!QFile::exists(pic));
        QVERIFY(!QFile::exists(treeFile));
        QCOMPARE(e.lista.ilosc, 2);
        QCOMPARE(e.lista.pozyczone, row == 0 ? 0 : 1);
    }

    void deletingTheOnlyEntry()
    {
        Entries e;
        Shown image;
        image.path = "kept";
        e.add("A");
        e.tree.addRoot("A");
        e.lista.usun(&image);
        QCOMPARE(image.path, QStringLiteral("kept"));
        QVERIFY(e.tree.isEmpty());
        QCOMPARE(e.grid.rows(), 1);
        QCOMPARE(e.names(), (QList<QByteArray>{""}));
        QCOMPARE(e.lista.ilosc, 0);
        QCOMPARE(QDir(e.lista.katalogDrzew).entryList(QDir::Files), QStringList());
        e.lista.usun(&image); // empty: nothing
    }

    // Delete asks nothing, so the entry's picture and tree file go to the
    // desktop's trash, where they can be restored; where there is no
    // desktop they are removed, and nothing is made in the current folder.
    // A relative XDG_DATA_HOME is not the desktop's (its rules ignore it):
    // the trash is the one under ~/.local/share. A desktop whose trash
    // cannot be used (here: "Trash" is a file) removes the files and says
    // so once in the run.
    void deletedFilesGoToTheTrash_data()
    {
        QTest::addColumn<QString>("desktop");
        QTest::newRow("desktop") << "absolute";
        QTest::newRow("no desktop") << "none";
        QTest::newRow("relative XDG_DATA_HOME") << "relative";
        QTest::newRow("trash unusable") << "unusable";
    }
    void deletedFilesGoToTheTrash()
    {
        QFETCH(QString, desktop);
        struct Said : MessageSink {
            QStringList messages;
            void message(const QString &text) override { messages << text; }
            void fileError(const QString &text, const QString &) override { messages << text; }
        } said;
        QTemporaryDir home;
        const QString data = home.filePath(".local/share");
        QVERIFY(QDir().mkpath(data));
        if (desktop == "unusable")
            writeBytes(data + "/Trash", "not a folder");
        const QByteArray was = qgetenv("XDG_DATA_HOME"), wasHome = qgetenv("HOME");
        qputenv("HOME", QFile::encodeName(home.path()));
        qputenv("XDG_DATA_HOME", desktop == "relative" ? QByteArray("share")
                                 : desktop == "none"   ? QFile::encodeName(home.filePath("none"))
                                                       : QFile::encodeName(data));
        Messages::setSink(&said);
        Entries e;
        const QString previous = QDir::currentPath();
        QDir::setCurrent(e.dir.path());
        e.add("A");
        e.add("B");
        e.add("C");
        const QByteArray tree = fileBytes(e.lista.katalogDrzew + "1");
        e.grid.setSelectedRow(0);
        e.lista.usun(nullptr);
        e.grid.setSelectedRow(0);
        e.lista.usun(nullptr); // a second deletion says nothing more
        QDir::setCurrent(previous);
        Messages::setSink(nullptr);
        qputenv("XDG_DATA_HOME", was);
        qputenv("HOME", wasHome);
        QCOMPARE(QDir(e.lista.katalogZdjec).entryList(QDir::Files), QStringList{"3.jpg"});
        QCOMPARE(QDir(e.lista.katalogDrzew).entryList(QDir::Files), QStringList{"3"});
        QCOMPARE(QDir(e.dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList({"drz", "img"}));
        if (desktop == "absolute" || desktop == "relative") {
            QCOMPARE(fileBytes(data + "/Trash/files/1.jpg"), QByteArray("jpg"));
            QCOMPARE(fileBytes(data + "/Trash/files/1"), tree);
            QVERIFY(QFile::exists(data + "/Trash/info/1.jpg.trashinfo"));
            QVERIFY(QFile::exists(data + "/Trash/files/2.jpg"));
        } else if (desktop == "none") {
            QCOMPARE(QDir(data).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
        }
        if (desktop == "unusable") {
            QCOMPARE(said.messages.size(), 1);
            QVERIFY2(said.messages[0].contains("kosza") && said.messages[0].contains(data),
                     qPrintable(said.messages[0]));
        } else {
            QCOMPARE(said.messages, QStringList());
        }
    }

    // Two entries that name the same picture or tree file (a data file
    // edited by hand): Delete of one leaves the files the other still names,
    // and the last one's Delete takes them.
    void deletionLeavesFilesAnotherEntryNames_data()
    {
        QTest::addColumn<bool>("samePicture");
        QTest::addColumn<bool>("sameTree");
        QTest::newRow("picture") << true << false;
        QTest::newRow("tree file") << false << true;
        QTest::newRow("both") << true << true;
    }
    void deletionLeavesFilesAnotherEntryNames()
    {
        QFETCH(bool, samePicture);
        QFETCH(bool, sameTree);
        Entries e;
        e.add("A");
        e.add("C");
        if (!samePicture)
            writeBytes(e.lista.katalogZdjec + "3.jpg", "jpg");
        if (!sameTree)
            writeBytes(e.lista.katalogDrzew + "3", "B\r\n");
        e.lista.dodaj("B", samePicture ? "1.jpg" : "3.jpg", "", "dom", 1, sameTree ? "1" : "3", "tak");
        e.grid.setSelectedRow(0);
        e.lista.usun(nullptr);
        QCOMPARE(e.names(), (QList<QByteArray>{"B", "C"}));
        QCOMPARE(QFile::exists(e.lista.katalogZdjec + "1.jpg"), samePicture);
        QCOMPARE(QFile::exists(e.lista.katalogDrzew + "1"), sameTree);
        e.lista.usun(nullptr);
        QCOMPARE(e.names(), (QList<QByteArray>{"C"}));
        QCOMPARE(QDir(e.lista.katalogZdjec).entryList(QDir::Files), QStringList{"2.jpg"});
        QCOMPARE(QDir(e.lista.katalogDrzew).entryList(QDir::Files), QStringList{"2"});
    }

    // The neighbour's tree file is missing: the deletion still ends completely
    // and the reading error is passed on.
    void deletionWithAnUnreadableNeighbour()
    {
        Entries e;
        e.add("A");
        e.add("B");
        QFile::remove(e.lista.katalogDrzew + "2");
        e.grid.setSelectedRow(0);
        QCOMPARE(errorOf([&] { e.lista.usun(nullptr); }), "Cannot open file " + e.lista.katalogDrzew + "2");
        QCOMPARE(e.lista.ilosc, 1);
        QCOMPARE(e.names(), (QList<QByteArray>{"B"}));
        QVERIFY(!QFile::exists(e.lista.katalogZdjec + "1.jpg"));
        QVERIFY(!QFile::exists(e.lista.katalogDrzew + "1"));
        QVERIFY(e.tree.isEmpty());
    }

    void lendingAndTypeAhead()
    {
        Entries e;
        e.add("Abba");
        e.add("aBc");
        e.add("\xB3"
              "za"); // łza
        e.lista.pozycz("Ola");
        QCOMPARE(e.lista.pozyczone, 1);
        e.lista.pozycz("Ela"); // already lent
        QCOMPARE(e.lista.pozyczone, 1);
        e.lista.pozycz("dom");
        QCOMPARE(e.lista.pozyczone, 0);
        e.lista.oddaj();
        QCOMPARE(e.lista.pozyczone, 0);
        QCOMPARE(e.grid.cell(2, 0), QByteArray("dom"));
        e.lista.szukaj("AB");
        QCOMPARE(e.grid.selectedRow(), 0);
        e.lista.szukaj("ABC");
        QCOMPARE(e.grid.selectedRow(), 1);
        e.lista.szukaj("\xA3"); // Ł
        QCOMPARE(e.grid.selectedRow(), 2);
        e.lista.szukaj("X");
        QCOMPARE(e.grid.selectedRow(), 2);
    }

    // The lent entries the collection keeps apart (what the loans read at
    // start instead of walking every entry) follow the load, adding, lending,
    // returning, deleting and freeing.
    void lentEntriesFollowEveryStep()
    {
        Entries e;
        writeBytes(e.lista.katalogDanych + "danemuzyka.dat",
                   crlf({"Cisza", "1.jpg", "",    "Ola",  "1",     "1", "tak", "Burza", "2.jpg", "",   "dom",
                         "1",     "2",     "tak", "Arka", "3.jpg", "",  "Ela", "1",     "3",     "tak"}));
        e.lista.wczytaj("danemuzyka.dat");
        const auto check = [&](const QList<QByteArray> &names) {
            const auto [kept, walked] = e.lent();
            QCOMPARE(walked, names);
            QCOMPARE(kept, names);
            QCOMPARE(e.lista.pozyczone, qint32(names.size()));
        };
        check({"Arka", "Cisza"});
        e.add("Dom", "Iza"); // selected: Arka, Burza, Cisza, Dom
        check({"Arka", "Cisza", "Dom"});
        e.grid.setSelectedRow(1);
        e.lista.pozycz("Jan");
        check({"Arka", "Burza", "Cisza", "Dom"});
        e.lista.pozycz("Ewa"); // lent again: still once
        check({"Arka", "Burza", "Cisza", "Dom"});
        e.grid.setSelectedRow(0);
        e.lista.oddaj();
        check({"Burza", "Cisza", "Dom"});
        e.grid.setSelectedRow(2);
        Shown image;
        e.lista.usun(&image);
        check({"Burza", "Dom"});
        e.lista.releaseAll();
        check({});
    }
};

QTEST_GUILESS_MAIN(TestEntryCollection)
#include "tst_entrycollection.moc"
