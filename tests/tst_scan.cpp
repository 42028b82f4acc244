// SPDX-License-Identifier: GPL-3.0-or-later
#include "contents/contentstree.h"
#include "contents/scan.h"
#include "model/error.h"
#include "model/gridmodel.h"
#include "model/listamuzyka.h"
#include "storage/linefile.h"
#include "unlistablefolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>

namespace {

QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// A collection bound to its grid and tree view, as a tab binds it.
struct Category {
    explicit Category(const QString &treeFolder)
    {
        lista.siatka = &grid;
        lista.drzewo = &tree;
        lista.katalogDrzew = treeFolder;
    }
    GridModel grid;
    ContentsTree tree;
    listaMuzyka lista;
};

// A watch that comes up at once and counts what it is asked to do; it stops
// the scan at its first refresh when told to.
struct CountingWatch : ScanWatch {
    explicit CountingWatch(bool stopFirst = false) : ScanWatch(0, 10), stopAtOnce(stopFirst) {}
    bool stopAtOnce;
    int shownCount = 0, refreshCount = 0, hiddenCount = 0;
    void shown() override { ++shownCount; }
    void refresh() override
    {
        ++refreshCount;
        if (stopAtOnce)
            stop();
    }
    void hidden() override { ++hiddenCount; }
};

} // namespace

class TestScan : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_dir;
    QString m_disc;

    void makeFile(const QString &relative)
    {
        QFile f(m_disc + relative);
        QVERIFY2(f.open(QIODevice::WriteOnly), qPrintable(relative));
    }

private slots:
    void initTestCase()
    {
        m_disc = m_dir.filePath("disc") + '/';
        QDir d;
        for (const char *folder : {"A", "B/deep", "empty", "folder.mp3", ".hidden"})
            QVERIFY(d.mkpath(m_disc + folder));
        for (const char *file : {"A/a.MP3", "B/inner.mp3", "B/deep/d.mp3", "folder.mp3/song.mp3", ".hidden/x.mp3",
                                 ".h.mp3", "Y.MP3", "[live].mp3", "x.mp3", "y.txt", "\u20ACuro.mp3", "\u4E2D.mp3"})
            makeFile(QString::fromUtf8(file));
        // A way back to the disc's root from inside it.
        QVERIFY(QFile::link("..", m_disc + "B/up"));
    }

    // The tree file holds the root text, then the subfolders and the matching
    // files of each folder in the order of their name bytes; the view keeps
    // the scanned tree while the collection has no entry.
    void scan_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QByteArray>("mask");
        QTest::addColumn<int>("depth");
        QTest::addColumn<QByteArrayList>("lines");
        QTest::addColumn<bool>("found");
        const QByteArray root = "P\xB3yta";
        const QByteArrayList folders1{"\tA", "\tB", "\tempty", "\tfolder.mp3"};
        const QByteArrayList files1{"\tY.MP3", "\t[live].mp3", "\tx.mp3", "\t\x80uro.mp3", "\t?.mp3"};
        QTest::newRow("depth 1") << "disc" << QByteArray("*.mp3") << 1 << QByteArrayList{root} + folders1 + files1
                                 << true;
        QTest::newRow("depth 2") << "disc" << QByteArray("*.mp3") << 2
                                 << QByteArrayList{root,           "\tA",         "\t\ta.MP3",     "\tB",
                                                   "\t\tdeep",     "\t\tup",      "\t\tinner.mp3", "\tempty",
                                                   "\tfolder.mp3", "\t\tsong.mp3"} +
                                        files1
                                 << true;
        QTest::newRow("no limit; a link back to an ancestor is not entered")
            << "disc" << QByteArray("*.mp3") << 9999
            << QByteArrayList{root,     "\tA",           "\t\ta.MP3", "\tB",          "\t\tdeep",    "\t\t\td.mp3",
                              "\t\tup", "\t\tinner.mp3", "\tempty",   "\tfolder.mp3", "\t\tsong.mp3"} +
                   files1
            << true;
        QTest::newRow("empty mask: folders only")
            << "disc" << QByteArray() << 9999
            << QByteArrayList{root, "\tA", "\tB", "\t\tdeep", "\t\tup", "\tempty", "\tfolder.mp3"} << true;
        QTest::newRow("? is one character, not one byte")
            << "disc" << QByteArray("?.MP3") << 1
            << QByteArrayList{root} + folders1 + QByteArrayList{"\tY.MP3", "\tx.mp3", "\t?.mp3"} << true;
        QTest::newRow("[ is a plain character")
            << "disc" << QByteArray("[live]*") << 1 << QByteArrayList{root} + folders1 + QByteArrayList{"\t[live].mp3"}
            << true;
        QTest::newRow("a semicolon does not split the mask")
            << "disc" << QByteArray("*.txt;*.mp3") << 1 << QByteArrayList{root} + folders1 << true;
        QTest::newRow("depth 0") << "disc" << QByteArray("*.mp3") << 0 << QByteArrayList{root} << false;
        QTest::newRow("negative depth") << "disc" << QByteArray("*.mp3") << -1 << QByteArrayList{root} << false;
        QTest::newRow("no folder") << "/" << QByteArray("*.mp3") << 9999 << QByteArrayList{root} << false;
        QTest::newRow("missing folder") << "brak" << QByteArray("*.mp3") << 9999 << QByteArrayList{root} << false;
        QTest::newRow("folder without a match")
            << "disc/empty" << QByteArray("*") << 9999 << QByteArrayList{root} << false;
    }
    // The same with the walk on a thread of its own, watched all along: the
    // same tree, node for node.
    void scan()
    {
        QFETCH(QString, folder);
        QFETCH(QByteArray, mask);
        QFETCH(int, depth);
        QFETCH(QByteArrayList, lines);
        QFETCH(bool, found);
        const QString path = folder == "/" ? folder : m_dir.filePath(folder) + '/';

        for (const bool watched : {false, true}) {
            Category c(m_dir.path() + '/');
            c.tree.addRoot("stary");
            CountingWatch watch;
            const bool answer = watched ? skanuj(c.lista, "P\xB3yta", path, "7", mask, depth, watch).value()
                                        : skanuj(c.lista, "P\xB3yta", path, "7", mask, depth);
            QCOMPARE(answer, found);
            QCOMPARE(fileBytes(m_dir.filePath("7")), LineFile::join(lines));
            c.tree.save(m_dir.filePath("view"));
            QCOMPARE(fileBytes(m_dir.filePath("view")), LineFile::join(lines));
            QCOMPARE(watch.hiddenCount, watch.shownCount);
            if (watched)
                QCOMPARE(watch.folders() + watch.files(), lines.size() - 1);
            QFile::remove(m_dir.filePath("7"));
        }
    }

    // Symbolic links to folders: a folder is listed once in a scan, a link
    // to a folder inside the scanned one stands as its name alone, so loops
    // and fan-outs of links end. Each row makes its folders ("x/"), files
    // and links ("l -> target") in a folder of its own, and scans "disc"
    // there, with the mask "*.mp3" and no limit, plainly and watched.
    void links_data()
    {
        QTest::addColumn<QStringList>("made");
        QTest::addColumn<QByteArrayList>("lines");
        QTest::newRow("a loop of links inside the scanned folder")
            << QStringList{"disc/a/", "disc/b/", "disc/a/x.mp3", "disc/a/doB -> ../b", "disc/b/doA -> ../a"}
            << QByteArrayList{"Nowa", "\ta", "\t\tdoB", "\t\tx.mp3", "\tb", "\t\tdoA"};
        QTest::newRow("a loop of links through folders outside")
            << QStringList{"o1/", "o2/", "o1/y.mp3", "disc/out -> ../o1", "o1/next -> ../o2", "o2/back -> ../o1"}
            << QByteArrayList{"Nowa", "\tout", "\t\tnext", "\t\t\tback", "\t\ty.mp3"};
        QTest::newRow("a fan-out of links to one folder, twice over")
            << QStringList{"disc/",
                           "m/",
                           "n/",
                           "n/s.mp3",
                           "disc/l0 -> ../m",
                           "disc/l1 -> ../m",
                           "disc/l2 -> ../m",
                           "m/k0 -> ../n",
                           "m/k1 -> ../n",
                           "m/k2 -> ../n"}
            << QByteArrayList{"Nowa", "\tl0", "\t\tk0", "\t\t\ts.mp3", "\t\tk1", "\t\tk2", "\tl1", "\tl2"};
        QTest::newRow("links to a folder inside: its contents at its own place")
            << QStringList{"disc/real/", "disc/real/s.mp3", "disc/a -> real", "disc/z -> ./real"}
            << QByteArrayList{"Nowa", "\ta", "\treal", "\t\ts.mp3", "\tz"};
        QTest::newRow("a link to the scanned folder's parent")
            << QStringList{"disc/sub/", "other/", "other/o.mp3", "disc/sub/up -> ../.."}
            << QByteArrayList{"Nowa", "\tsub", "\t\tup", "\t\t\tdisc", "\t\t\tother", "\t\t\t\to.mp3"};
    }
    void links()
    {
        QFETCH(QStringList, made);
        QFETCH(QByteArrayList, lines);
        QTemporaryDir dir;
        for (const QString &m : made) {
            const QString path = dir.filePath(m.section(" -> ", 0, 0));
            QVERIFY(QDir().mkpath(m.endsWith('/') ? path : QFileInfo(path).path()));
            if (m.contains(" -> "))
                QVERIFY(QFile::link(m.section(" -> ", 1), path));
            else if (!m.endsWith('/'))
                QVERIFY(QFile(path).open(QIODevice::WriteOnly));
        }
        for (const bool watched : {false, true}) {
            Category c(dir.path() + '/');
            CountingWatch watch;
            const QString disc = dir.filePath("disc") + '/';
            QVERIFY(watched ? skanuj(c.lista, "Nowa", disc, "1", "*.mp3", 9999, watch).value()
                            : skanuj(c.lista, "Nowa", disc, "1", "*.mp3", 9999));
            QCOMPARE(fileBytes(dir.filePath("1")), LineFile::join(lines));
        }
    }

    // A stopped scan leaves nothing: no tree file, the view as it was.
    void stopLeavesNoTrace()
    {
        Category c(m_dir.path() + '/');
        c.tree.addRoot("stary");
        scanFolderHook = [] { QThread::msleep(30); };
        CountingWatch watch(true);
        const std::optional<bool> answer = skanuj(c.lista, "Nowa", m_disc, "9", "*.mp3", 9999, watch);
        scanFolderHook = nullptr;

        QVERIFY(!answer);
        QCOMPARE(watch.shownCount, 1);
        QCOMPARE(watch.hiddenCount, 1);
        QVERIFY(watch.folders() < 4);
        QVERIFY(!QFile::exists(m_dir.filePath("9")));
        QCOMPARE(c.tree.nodeCount(), 1);
        QCOMPARE(c.tree.text(c.tree.firstNode()), QByteArray("stary"));
    }

    // The end of the session ends every event loop, the scan's too: the walk
    // stops with it, and the scan leaves nothing, as a stop does.
    void sessionEndStopsTheScan()
    {
        Category c(m_dir.path() + '/');
        c.tree.addRoot("stary");
        scanFolderHook = [] { QThread::msleep(50); };
        CountingWatch watch;
        std::optional<bool> answer = false;
        // The scan as a handler of the program's event loop, which the end
        // of the session tells to end.
        QTimer::singleShot(0, [&] { answer = skanuj(c.lista, "Nowa", m_disc, "9", "*.mp3", 9999, watch); });
        QTimer::singleShot(120, [] { QCoreApplication::exit(0); });
        QCoreApplication::exec();
        scanFolderHook = nullptr;

        QVERIFY(!answer);
        QVERIFY(watch.stopped());
        QCOMPARE(watch.hiddenCount, 1);
        QVERIFY(watch.folders() < 4);
        QVERIFY(!QFile::exists(m_dir.filePath("9")));
        QCOMPARE(c.tree.nodeCount(), 1);
        QCOMPARE(c.tree.text(c.tree.firstNode()), QByteArray("stary"));
    }

    // Folders that cannot be read are counted and become nodes without
    // children; the scan goes on. A missing folder is not counted.
    void unreadableFolders_data()
    {
        QTest::addColumn<bool>("unlistable");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<int>("unreadable");
        QTest::newRow("a folder that cannot be listed") << true << "long" << 1;
        QTest::newRow("every folder read") << false << "long" << 0;
        QTest::newRow("missing folder") << false << "brak" << 0;
    }
    void unreadableFolders()
    {
        QFETCH(bool, unlistable);
        QFETCH(QString, folder);
        QFETCH(int, unreadable);
        QTemporaryDir dir;
        QDir(dir.path()).mkdir("long");
        QFile file(dir.filePath("long/z.mp3"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        std::optional<UnlistableFolder> chain;
        if (unlistable)
            chain.emplace(dir.filePath("long"));

        Category c(dir.path() + '/');
        CountingWatch watch;
        QCOMPARE(skanuj(c.lista, "Nowa", dir.filePath(folder) + '/', "1", "*.mp3", 9999, watch), folder == "long");
        QCOMPARE(watch.unreadable(), unreadable);
        QCOMPARE(watch.folders(), chain ? chain->levels() : 0);
        // Files come after the folders as ever.
        QVERIFY(fileBytes(dir.filePath("1")).endsWith(folder == "long" ? "\tz.mp3\r\n" : "Nowa\r\n"));
        chain.reset();
    }

    // With an entry at the grid's selected row the view shows that entry's
    // root alone again; the scanned tree is only in the new tree file, also
    // when that file cannot be written.
    void selectedEntryComesBack_data()
    {
        QTest::addColumn<QByteArray>("contents");
        QTest::addColumn<bool>("writable");
        QTest::newRow("entry with contents") << QByteArray("tak") << true;
        QTest::newRow("entry without contents") << QByteArray("nie") << true;
        QTest::newRow("tree folder missing") << QByteArray("tak") << false;
    }
    void selectedEntryComesBack()
    {
        QFETCH(QByteArray, contents);
        QFETCH(bool, writable);
        const QString treeFolder = m_dir.path() + (writable ? "/" : "/brak/");
        Category c(treeFolder);
        c.lista.dodaj("Zebra \xAF", "1.jpg", "opis", "dom", 1, "1", contents);
        QCOMPARE(c.grid.selectedRow(), 0);

        try {
            QVERIFY(skanuj(c.lista, "Nowa", m_disc + "A/", "8", "*.mp3", 9999));
            QVERIFY(writable);
            QCOMPARE(fileBytes(treeFolder + "8"), QByteArray("Nowa\r\n\ta.MP3\r\n"));
        } catch (const PlytomirError &e) {
            QVERIFY(!writable);
            QCOMPARE(e.message(), "Cannot create file " + treeFolder + "8\n" + LineFile::systemReason(ENOENT));
        }
        QCOMPARE(c.tree.nodeCount(), 1);
        QCOMPARE(c.tree.text(c.tree.firstNode()), QByteArray("Zebra \xAF"));
        QCOMPARE(c.tree.hasChildrenMark(c.tree.firstNode()), contents == "tak");
    }
};

QTEST_GUILESS_MAIN(TestScan)
#include "tst_scan.moc"
