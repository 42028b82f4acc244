// SPDX-License-Identifier: GPL-3.0-or-later
#include "contents/media.h"
#include "contents/mountwatcher.h"

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

class TestMedia : public QObject {
    Q_OBJECT
private slots:
    // The folder browser opens in the user's folder of the first media root
    // that has one, else at home.
    void mediaFolder_data()
    {
        QTest::addColumn<QStringList>("existing"); // folders made under the temporary folder
        QTest::addColumn<QString>("expected");
        QTest::newRow("media") << QStringList{"media/jan", "run/media/jan"} << "media/jan";
        QTest::newRow("run/media") << QStringList{"media/ola", "run/media/jan"} << "run/media/jan";
        QTest::newRow("neither: home") << QStringList{"media/ola", "run/media"} << "home";
    }
    void mediaFolder()
    {
        QFETCH(QStringList, existing);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        for (const QString &folder : existing)
            QVERIFY(QDir(dir.path()).mkpath(folder));
        QCOMPARE(::mediaFolder({dir.filePath("media"), dir.filePath("run/media")}, "jan", dir.filePath("home")),
                 dir.filePath(expected));
    }

    // The system's file systems: /proc is mounted on its own and has no
    // label, so its folder's name is offered; a folder that is not a mount
    // point, or does not exist, offers nothing.
    void volumeNameOfSystemFolders()
    {
        const MountedVolumes system;
        QTemporaryDir dir;
        QCOMPARE(volumeName("/proc", system), "proc");
        QCOMPARE(volumeName("/proc/", system), "proc");
        QCOMPARE(volumeName(dir.path(), system), QString());
        QCOMPARE(volumeName(dir.filePath("brak"), system), QString());
    }

    // The table's lines that stand for media, their blanks unescaped; the
    // system's own file systems are none.
    void parseMountInfo_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QString>("mountPoint"); // empty: not media
        QTest::addColumn<QString>("label");
        QTest::newRow("desktop's disc")
            << QByteArray("612 29 11:0 / /media/ola/MOJA\\040P\\305\\201YTA ro,nosuid master:1 - iso9660 /dev/sr0 ro")
            << QString::fromUtf8("/media/ola/MOJA PŁYTA") << QString::fromUtf8("MOJA PŁYTA");
        QTest::newRow("stick elsewhere") << QByteArray("70 29 8:17 / /srv/stick rw - vfat /dev/sdb1 rw") << "/srv/stick"
                                         << "stick";
        QTest::newRow("no optional fields")
            << QByteArray("71 29 8:1 / /run/media/ola/USB rw - ext4 /dev/sdc1 rw") << "/run/media/ola/USB"
            << "USB";
        QTest::newRow("proc") << QByteArray("22 29 0:21 / /proc rw,nosuid shared:12 - proc proc rw") << ""
                              << "";
        QTest::newRow("tmpfs") << QByteArray("25 29 0:23 / /run/user/1000 rw - tmpfs tmpfs rw") << ""
                               << "";
        QTest::newRow("cut short") << QByteArray("26 29 0:23 /") << ""
                                   << "";
    }
    void parseMountInfo()
    {
        QFETCH(QByteArray, line);
        QFETCH(QString, mountPoint);
        QFETCH(QString, label);
        const QList<MountEntry> e = ::parseMountInfo("1 0 8:1 / / rw - ext4 /dev/sda1 rw\n" + line + "\n");
        QCOMPARE(e.size(), mountPoint.isEmpty() ? 0 : 1);
        if (!e.isEmpty()) {
            QCOMPARE(e[0].mountPoint, mountPoint);
            QCOMPARE(e[0].label, label);
        }
    }

    // Mounts there at the start are not announced; a new one once, however
    // often the table is read; one that goes and comes again (a new mount
    // number) again. Each mount that goes is told once, with its number.
    void announcesEachMountOnce()
    {
        const QByteArray root = "1 0 8:1 / / rw - ext4 /dev/sda1 rw\n";
        const QByteArray old = "40 1 8:17 / /media/ola/STARA ro - iso9660 /dev/sr0 ro\n";
        QByteArray table = root + old;
        MountWatcher watcher([&] { return table; });
        QSignalSpy spy(&watcher, &MountWatcher::mounted);
        QSignalSpy gone(&watcher, &MountWatcher::unmounted);
        watcher.start();
        watcher.check();
        QCOMPARE(spy.size(), 0);

        table = root + old + "41 1 8:33 / /media/ola/NOWA ro - udf /dev/sr1 ro\n";
        watcher.check();
        watcher.check();
        QCOMPARE(spy.size(), 1);
        QCOMPARE(spy[0][0].value<MountEntry>().mountPoint, QString("/media/ola/NOWA"));

        table = root + old;
        watcher.check();
        QCOMPARE(gone.size(), 1);
        QCOMPARE(gone[0][0].value<MountEntry>().mountPoint, QString("/media/ola/NOWA"));
        QCOMPARE(gone[0][0].value<MountEntry>().id, QByteArray("41"));
        table = root + old + "42 1 8:33 / /media/ola/NOWA ro - udf /dev/sr1 ro\n";
        watcher.check();
        QCOMPARE(spy.size(), 2);
        QCOMPARE(spy[1][0].value<MountEntry>().label, QString("NOWA"));
        // A mount that goes, the one present at the start among them, is
        // told once.
        table = root;
        watcher.check();
        watcher.check();
        QCOMPARE(gone.size(), 3);
    }
};

QTEST_GUILESS_MAIN(TestMedia)
#include "tst_media.moc"
