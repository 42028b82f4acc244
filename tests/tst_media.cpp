// SPDX-License-Identifier: GPL-3.0-or-later
#include "contents/media.h"

#include <QDir>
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
};

QTEST_GUILESS_MAIN(TestMedia)
#include "tst_media.moc"
