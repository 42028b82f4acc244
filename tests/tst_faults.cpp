// SPDX-License-Identifier: GPL-3.0-or-later
// The catalogue under faults of the disk: a full file system and one that
// became read-only keep the old data file whole and report the file; once
// the fault is gone the next close writes everything. Large files load.

#include "catalogue/katalog.h"
#include "contents/contentstree.h"
#include "model/error.h"
#include "testfiles.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <unistd.h>

namespace {

// Writes a changed catalogue to a tmpfs that is too small or read-only, then again after the
// repair, and loads large film and tree files. SmallDisk mounts the file system on its temporary
// directory, and remount alters it in place, so the fault strikes after the catalogue was opened
// and before it is written. closeError turns the outcome of writing into text to compare. Without
// root nothing is mounted and the fault rows are skipped.
bool mountOptions(const QString &dir, const QStringList &options)
{
    return QProcess::execute("mount", QStringList{"-t", "tmpfs", "-o", options.join(','), "tmpfs", dir}) == 0;
}

// An empty result means that the write succeeded; the check after the repair relies on this.
QString closeError(Katalog &k)
{
    return errorOf([&] { k.writeChanged(); });
}

// A small file system of its own for the catalogue, where the system lets
// the test mount one (root, tmpfs).
struct SmallDisk {
    QTemporaryDir dir;
    bool mounted = false;
    SmallDisk()
    {
        if (geteuid() == 0)
            mounted = mountOptions(dir.path(), {"size=64k"});
    }
    ~SmallDisk()
    {
        // This body runs before the members are destroyed, so the tmpfs is unmounted before
        // QTemporaryDir removes its directory, even when a failed check leaves the test early.
        if (mounted)
            QProcess::execute("umount", {dir.path()});
    }
    bool remount(const QString &options)
    {
        return QProcess::execute("mount", {"-o", "remount," + options, dir.path()}) == 0;
    }
};

} // namespace

class TestFaults : public QObject {
    Q_OBJECT
private slots:
    void closeOnFaultyDisk_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("repair");
        QTest::addColumn<QString>("error");
        // At about 45 bytes a film, the 3000 new films need some 130 kB: too much for 64k, little
        // for 8m.
        QTest::newRow("disk full") << "size=64k"
                                   << "size=8m"
                                   << "Stream write error";
        // The repair also enlarges the disk, as rw alone would leave it at 64k.
        QTest::newRow("read-only") << "ro"
                                   << "rw,size=8m"
                                   << "Cannot create file";
    }
    void closeOnFaultyDisk()
    {
        QFETCH(QString, fault);
        QFETCH(QString, repair);
        QFETCH(QString, error);
        SmallDisk disk;
        if (!disk.mounted)
            QSKIP("cannot mount a small file system here");
        const QString base = disk.dir.path();
        QVERIFY(QDir(base).mkdir("Dane"));
        const QByteArray old("/\r\nStary film\r\n1.jpg\r\n\r\ndom\r\n1\r\n");
        writeBytes(base + "/Dane/danefilm.dat", old);
        Katalog k;
        k.openCatalogue(base);
        for (int i = 0; i < 3000; ++i)
            k.filmy.dodaj("Nowy film " + QByteArray::number(i), QByteArray::number(i + 2) + ".jpg", "dramat", "dom", 1);
        // Set only once: the second close must still write, so a failed one has to leave the films
        // marked as changed.
        k.zmienioneFilmy = true;
        QVERIFY(disk.remount(fault));
        const QString message = closeError(k);
        QVERIFY2(message.startsWith(error) && message.contains(base + "/Dane/danefilm.dat"), qPrintable(message));
        QCOMPARE(fileBytes(base + "/Dane/danefilm.dat"), old);
        // Hidden files are listed too, so that a partly written file left beside the old one would
        // show.
        QCOMPARE(QDir(base + "/Dane").entryList(QDir::Files | QDir::Hidden), QStringList{"danefilm.dat"});
        QVERIFY(disk.remount(repair));
        QCOMPARE(closeError(k), QString());
        Katalog again;
        again.openCatalogue(base);
        QCOMPARE(again.filmy.ilosc, 3001);
    }

    void largeFilesLoad()
    {
        QTemporaryDir dir;
        QDir(dir.path()).mkdir("Dane");
        QByteArray films;
        films.reserve(40 * 1000000);
        // Six lines a film: 1000000 / 6 gives 166666 films in 999996 lines.
        for (int i = 0; i < 1000000 / 6; ++i)
            films += "/\r\nFilm " + QByteArray::number(i) + "\r\n" + QByteArray::number(i + 1) +
                     ".jpg\r\n\r\ndom\r\n1\r\n";
        writeBytes(dir.filePath("Dane/danefilm.dat"), films);
        Katalog k;
        k.openCatalogue(dir.path());
        QCOMPARE(k.filmy.ilosc, 1000000 / 6);
        QCOMPARE(k.filmGrid.rows(), 1000000 / 6);

        QByteArray tree = "Root\r\n";
        // The depth cycles through 1, 2 and 3 tabs: node 1 has one, node 2 two, node 3 three, node
        // 4 one again. With the root that makes 200000 nodes, the last being node 199999.
        for (int i = 1; i < 200000; ++i)
            tree += QByteArray(1 + (i % 3 != 1) + (i % 3 == 0), '\t') + "node " + QByteArray::number(i) + "\r\n";
        writeBytes(dir.filePath("tree"), tree);
        ContentsTree t;
        t.load(dir.filePath("tree"));
        QCOMPARE(t.nodeCount(), 200000);
        QCOMPARE(t.text(t.nodeAt(199999)), QByteArray("node 199999"));
    }
};

QTEST_GUILESS_MAIN(TestFaults)
#include "tst_faults.moc"
