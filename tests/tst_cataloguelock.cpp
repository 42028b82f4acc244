// SPDX-License-Identifier: GPL-3.0-or-later
// The catalogue's lock: one running copy per catalogue folder, a lock left by
// an ended copy or another computer, a lock file that is no lock, a folder
// where no lock can be made.

#include "catalogue/katalog.h"
#include "model/error.h"
#include "model/messages.h"
#include "said.h"
#include "storage/linefile.h"
#include "testfiles.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLockFile>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>
#include <sys/stat.h>
#include <sys/wait.h>

namespace {

// Every file under a folder with its size and time of change.
QStringList snapshot(const QString &folder)
{
    QStringList out;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        out << info.filePath() + " " + QString::number(info.size()) + " " +
                   QString::number(info.lastModified().toMSecsSinceEpoch());
    }
    out.sort();
    return out;
}

} // namespace

class TestCatalogueLock : public QObject {
    Q_OBJECT
private slots:
    // One running copy per catalogue folder. A second copy is refused
    // before it reads, writes or removes anything; once the first has ended,
    // the folder is free. At the lock, temporary files left by interrupted
    // writes go.
    void secondCopyIsRefused()
    {
        QTemporaryDir dir;
        QDir base(dir.path());
        for (const char *folder : {"Dane", "Images", "Danemuzy"})
            base.mkdir(folder);
        writeBytes(dir.filePath("Dane/danefilm.dat"), "/\r\nFilm\r\n1.jpg\r\n\r\ndom\r\n1\r\n");
        const QStringList leftovers{"Dane/.danefilm.dat.tmp-Ab12Cd", "Images/.7.jpg.tmp-000000",
                                    "Danemuzy/.3.tmp-xyzXYZ"};
        for (const QString &name : leftovers)
            writeBytes(dir.filePath(name), "half");
        {
            Katalog first;
            first.takeLock(dir.path());
            first.openCatalogue(dir.path());
            for (const QString &name : leftovers)
                QVERIFY2(!QFile::exists(dir.filePath(name)), qPrintable(name));
            QVERIFY(QFile::exists(dir.filePath(Katalog::kPlikBlokady)));

            writeBytes(dir.filePath(leftovers[0]), "being written by the first copy");
            const QStringList before = snapshot(dir.path());
            Katalog second;
            const QString refused = errorOf([&] { second.takeLock(dir.path()); });
            QVERIFY2(
                refused.startsWith(
                    QString::fromUtf8("Katalog %1 jest już otwarty w innym oknie programu Plytomir").arg(dir.path())),
                qPrintable(refused));
            QCOMPARE(snapshot(dir.path()), before);
        }
        QVERIFY(!QFile::exists(dir.filePath(Katalog::kPlikBlokady)));
        Katalog later;
        QCOMPARE(errorOf([&] { later.takeLock(dir.path()); }), QString());
    }

    // The start's clean-up takes only the temporary files of the files the
    // program writes in each folder (the data files, the loan journal, the
    // numbered pictures and tree files); another program's files under the
    // same mark stay.
    void leftoversOfOwnFilesOnlyGo_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("removed");
        QTest::newRow("a data file") << "Dane/.danegry.dat.plytomir-tmp-Ab12Cd" << true;
        QTest::newRow("the loan journal") << "Dane/.wypozyczenia.dat.plytomir-tmp-Ab12Cd" << true;
        QTest::newRow("a picture") << "Imagesgry/.7.jpg.plytomir-tmp-000000" << true;
        QTest::newRow("a tree file") << "Danegry/.12.plytomir-tmp-a1B2c3" << true;
        QTest::newRow("a tree file, older mark") << "Danegry/.12.tmp-a1B2c3" << true;
        QTest::newRow("notes in the data folder") << "Dane/.notatki.txt.plytomir-tmp-x1Y2z3" << false;
        QTest::newRow("a picture's name in the data folder") << "Dane/.7.jpg.plytomir-tmp-000000" << false;
        QTest::newRow("another picture") << "Imagesgry/.okladka.png.plytomir-tmp-Ab12Cd" << false;
        QTest::newRow("the folder's placeholder") << "Images/.brak.jpg.plytomir-tmp-Ab12Cd" << false;
        QTest::newRow("a data file's name among the trees") << "Danegry/.danegry.dat.plytomir-tmp-Ab12Cd" << false;
        QTest::newRow("a picture's name among the trees") << "Danegry/.12.jpg.plytomir-tmp-Ab12Cd" << false;
        QTest::newRow("the previous version") << "Dane/.danegry.dat~.plytomir-tmp-Ab12Cd" << false;
        QTest::newRow("the base folder") << ".danegry.dat.plytomir-tmp-Ab12Cd" << false;
    }
    void leftoversOfOwnFilesOnlyGo()
    {
        QFETCH(QString, name);
        QFETCH(bool, removed);
        QTemporaryDir dir;
        for (const char *folder : {"Dane", "Images", "Imagesgry", "Danegry"})
            QDir(dir.path()).mkdir(folder);
        writeBytes(dir.filePath(name), "half");
        Katalog k;
        k.takeLock(dir.path());
        QCOMPARE(QFile::exists(dir.filePath(name)), !removed);
    }

    // The lock of a copy that ended without removing it (a crash, a kill)
    // is taken over.
    void lockOfAnEndedCopyIsTakenOver()
    {
        QTemporaryDir dir;
        const QString lock = dir.filePath(Katalog::kPlikBlokady);
        const pid_t child = fork();
        if (child == 0) {
            QLockFile held(lock);
            _exit(held.tryLock() ? 0 : 1); // ends without unlocking
        }
        int status = 0;
        QCOMPARE(waitpid(child, &status, 0), child);
        QCOMPARE(WEXITSTATUS(status), 0);
        QVERIFY(QFile::exists(lock));
        Katalog k;
        QCOMPARE(errorOf([&] { k.takeLock(dir.path()); }), QString());
        QLockFile other(lock);
        QVERIFY(!other.tryLock()); // held now by this copy
    }

    // A catalogue on a medium that takes no lock file is viewed all the
    // same, with one message saying why changes may not be written.
    void readOnlyFolderIsViewedWithoutLock()
    {
        QTemporaryDir dir;
        QDir(dir.path()).mkdir("Dane");
        writeBytes(dir.filePath("Dane/danefilm.dat"), "/\r\nFilm\r\n1.jpg\r\n\r\ndom\r\n1\r\n");
        QVERIFY(::chmod(QFile::encodeName(dir.path()).constData(), 0555) == 0);
        Said said;
        Messages::setSink(&said);
        Katalog k;
        QString error;
        asOrdinaryUser([&] {
            error = errorOf([&] {
                k.takeLock(dir.path());
                k.openCatalogue(dir.path());
            });
        });
        Messages::setSink(nullptr);
        QVERIFY(::chmod(QFile::encodeName(dir.path()).constData(), 0755) == 0);
        QCOMPARE(error, QString());
        QCOMPARE(k.filmy.ilosc, 1);
        QCOMPARE(said.messages.size(), 1);
        QVERIFY2(said.messages[0].contains(dir.path()) && said.messages[0].contains("tylko do odczytu"),
                 qPrintable(said.messages[0]));
        QVERIFY(!QFile::exists(dir.filePath(Katalog::kPlikBlokady)));
    }

    // Without a lock nothing is written, even where "Dane" takes files: two
    // copies that both open without one cannot overwrite each other.
    void withoutLockNothingIsWritten()
    {
        QTemporaryDir dir;
        QDir(dir.path()).mkdir("Dane");
        const QByteArray film("/\r\nFilm\r\n1.jpg\r\n\r\ndom\r\n1\r\n");
        writeBytes(dir.filePath("Dane/danefilm.dat"), film);
        QVERIFY(::chmod(QFile::encodeName(dir.path()).constData(), 0555) == 0);
        Saying said;
        Katalog first, second;
        asOrdinaryUser([&] {
            for (Katalog *k : {&first, &second}) {
                k->takeLock(dir.path());
                k->openCatalogue(dir.path());
            }
        });
        QVERIFY(::chmod(QFile::encodeName(dir.path()).constData(), 0755) == 0);
        QCOMPARE(said.messages.size(), 2); // the start of each says it
        for (Katalog *k : {&first, &second}) {
            QVERIFY(k->viewOnly());
            QVERIFY(!k->mayWrite(Kategoria::Filmy));
            QVERIFY(!k->mayChange());
            k->filmy.dodaj("Nowy", "2.jpg", "", "dom", 1);
            k->zmienioneFilmy = true;
            QCOMPARE(closeError(*k), QString());
        }
        QCOMPARE(fileBytes(dir.filePath("Dane/danefilm.dat")), film);
        QCOMPARE(QDir(dir.filePath("Dane")).entryList(QDir::Files | QDir::Hidden), QStringList{"danefilm.dat"});
    }

    // A lock file that no copy could have made, or that cannot be read, is
    // named with what to do, never taken for a running copy; the start is
    // refused and the file left as it is.
    void oddLockFileIsNamed_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("said");
        QTest::newRow("directory") << "directory" << QString::fromUtf8("jest folderem");
        QTest::newRow("dangling symlink") << "symlink" << QString::fromUtf8("jest dowiązaniem symbolicznym");
        QTest::newRow("unreadable") << "unreadable" << QString::fromUtf8("Nie można odczytać pliku blokady");
    }
    void oddLockFileIsNamed()
    {
        QFETCH(QString, kind);
        QFETCH(QString, said);
        QTemporaryDir dir;
        // A folder anyone may write: only the lock file stands in the way.
        QVERIFY(::chmod(QFile::encodeName(dir.path()).constData(), 0777) == 0);
        const QString lock = dir.filePath(Katalog::kPlikBlokady);
        if (kind == "directory")
            QVERIFY(QDir(dir.path()).mkdir(Katalog::kPlikBlokady));
        else if (kind == "symlink")
            QVERIFY(QFile::link(dir.filePath("nowhere"), lock));
        else
            writeBytes(lock, "123\nplytomir\nhost\n");
        if (kind == "unreadable")
            QVERIFY(::chmod(QFile::encodeName(lock).constData(), 0) == 0);
        Saying saying;
        Katalog k;
        QString error;
        asOrdinaryUser([&] { error = errorOf([&] { k.takeLock(dir.path()); }); });
        QVERIFY2(error.contains(said) && error.contains(lock), qPrintable(error));
        QVERIFY2(!error.contains(QString::fromUtf8("już otwarty")), qPrintable(error));
        QCOMPARE(saying.questions, QStringList());
        QVERIFY(QFileInfo(lock).isSymLink() || QFileInfo::exists(lock));
        QVERIFY(!k.viewOnly());
    }

    // A lock that may be left over (another computer's, older than a few
    // minutes, or one that cannot be parsed) is taken over only when the
    // user agrees; another computer's fresh lock is refused with its name.
    void leftoverLockIsTakenOverWhenAgreed_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("minutesOld");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<QString>("said"); // in the question, or in the refusal
        QTest::newRow("empty") << QByteArray() << 0 << true << QString::fromUtf8("pusty lub uszkodzony");
        QTest::newRow("garbage") << QByteArray("abc\n") << 0 << true << QString::fromUtf8("pusty lub uszkodzony");
        QTest::newRow("other computer, old") << QByteArray("4242\nplytomir\nlaptop-na-strychu\n") << 60 << true
                                             << QString::fromUtf8("z komputera laptop-na-strychu");
        QTest::newRow("other computer, fresh") << QByteArray("4242\nplytomir\nlaptop-na-strychu\n") << 0 << false
                                               << QString::fromUtf8("na komputerze laptop-na-strychu");
    }
    void leftoverLockIsTakenOverWhenAgreed()
    {
        QFETCH(QByteArray, content);
        QFETCH(int, minutesOld);
        QFETCH(bool, asked);
        QFETCH(QString, said);
        for (bool agree : {false, true}) {
            QTemporaryDir dir;
            const QString lock = dir.filePath(Katalog::kPlikBlokady);
            writeBytes(lock, content);
            QFile f(lock);
            QVERIFY(f.open(QIODevice::ReadWrite));
            QVERIFY(f.setFileTime(QDateTime::currentDateTime().addSecs(-60 * minutesOld),
                                  QFileDevice::FileModificationTime));
            f.close();
            Saying saying;
            saying.answer = agree;
            Katalog k;
            bool declined = false;
            QString error;
            try {
                k.takeLock(dir.path());
            } catch (const Katalog::Declined &) {
                declined = true;
            } catch (const PlytomirError &e) {
                error = e.message();
            }
            QCOMPARE(saying.questions.size(), int(asked));
            const QString text = asked ? saying.questions[0] : error;
            QVERIFY2(text.contains(said) && text.contains(lock), qPrintable(text));
            QVERIFY2(!text.contains(QString::fromUtf8("w innym oknie programu Plytomir. Zamknij")), qPrintable(text));
            const bool taken = asked && agree;
            QCOMPARE(declined, asked && !agree);
            QCOMPARE(error.isEmpty(), asked);
            if (taken) {
                QLockFile other(lock);
                QVERIFY(!other.tryLock()); // held now by this copy
                QVERIFY(fileBytes(lock).startsWith(QByteArray::number(QCoreApplication::applicationPid()) + '\n'));
            } else {
                QCOMPARE(fileBytes(lock), content);
            }
        }
    }
};

QTEST_GUILESS_MAIN(TestCatalogueLock)
#include "tst_cataloguelock.moc"
