// SPDX-License-Identifier: GPL-3.0-or-later
#include "catalogue/katalog.h"
#include "contents/contentstree.h"
#include "model/error.h"
#include "said.h"
#include "storage/linefile.h"
#include "testfiles.h"

#include "model/messages.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>
#include <sys/stat.h>
#include <sys/wait.h>

namespace {

// Which file stands under a name and when it was written: a write renames a
// new file over it.
QString stamp(const QString &path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return QStringLiteral("missing");
    return QStringLiteral("%1 %2.%3").arg(st.st_ino).arg(st.st_mtim.tv_sec).arg(st.st_mtim.tv_nsec);
}

// The catalogue's messages collected for the length of a test.
struct SaidDuringTest : Said {
    SaidDuringTest() { Messages::setSink(this); }
    ~SaidDuringTest() { Messages::setSink(nullptr); }
};

const char *kDataFiles[] = {"danefilm.dat", "danemuzyka.dat", "daneprogramy.dat", "danegry.dat", "daneinne.dat"};

} // namespace

class TestKatalog : public QObject {
    Q_OBJECT
private slots:
    void startsEmptyWithoutDane()
    {
        QTemporaryDir dir;
        Katalog k;
        k.openCatalogue(dir.path());
        QCOMPARE(k.muzyka.katalogDrzew, dir.path() + "/Danemuzy/");
        QCOMPARE(k.inne.katalogZdjec, dir.path() + "/Imagesinne/");
        QCOMPARE(k.filmy.katalogDanych, dir.path() + "/Dane/");
        for (Kategoria c : {Kategoria::Filmy, Kategoria::Muzyka, Kategoria::Gry})
            QCOMPARE(k.grid(c).rows(), 1);
        QCOMPARE(closeError(k), QString()); // nothing marked, nothing written
        QVERIFY(!QDir(dir.filePath("Dane")).exists());
    }

    void closeWritesExactlyTheMarkedFiles()
    {
        QTemporaryDir dir;
        QDir(dir.path()).mkdir("Dane");
        Katalog k;
        k.openCatalogue(dir.path());
        k.gry.dodaj("Gra", "1.jpg", "", "dom", 1, "1", "nie");
        k.zmienioneGry = true;
        QCOMPARE(closeError(k), QString());
        QStringList written = QDir(dir.filePath("Dane")).entryList(QDir::Files);
        QCOMPARE(written, QStringList{"danegry.dat"});
        QCOMPARE(fileBytes(dir.filePath("Dane/danegry.dat")),
                 QByteArray("Gra\r\n1.jpg\r\n\r\ndom\r\n1\r\n1\r\nnie\r\n"));
        k.zmienioneFilmy = true; // an empty collection gives an empty file
        QCOMPARE(closeError(k), QString());
        QCOMPARE(fileBytes(dir.filePath("Dane/danefilm.dat")), QByteArray());
    }

    // Without "Dane" the close fails naming the file and keeps everything;
    // once the folder exists the next close writes every marked file.
    void failedCloseKeepsEverything()
    {
        QTemporaryDir dir;
        Katalog k;
        k.openCatalogue(dir.path());
        k.filmy.dodaj("Film", "1.jpg", "", "dom", 1);
        k.zmienioneFilmy = true;
        k.zmienioneInne = true;
        QCOMPARE(closeError(k),
                 "Cannot create file " + dir.path() + "/Dane/danefilm.dat\n" + LineFile::systemReason(ENOENT));
        QCOMPARE(k.filmy.ilosc, 1);
        QDir(dir.path()).mkdir("Dane");
        QCOMPARE(closeError(k), QString());
        QVERIFY(fileBytes(dir.filePath("Dane/danefilm.dat")).contains("Film"));
        QVERIFY(QFile::exists(dir.filePath("Dane/daneinne.dat")));
    }

    void failedWriteLeavesOldFileWhole()
    {
        QTemporaryDir dir;
        QDir(dir.path()).mkdir("Dane");
        const QByteArray old("/\r\nStary\r\n1.jpg\r\n\r\ndom\r\n1\r\n");
        writeBytes(dir.filePath("Dane/danefilm.dat"), old);
        Katalog k;
        k.openCatalogue(dir.path());
        for (int i = 0; i < 200; ++i)
            k.filmy.dodaj("Nowy film numer " + QByteArray::number(i), "2.jpg", "", "dom", 1);
        k.zmienioneFilmy = true;
        QString error;
        withFileSizeLimit(512, [&] { error = closeError(k); });
        // the file on the first line, the system's reason on the second
        QCOMPARE(error, "Stream write error (" + dir.path() + "/Dane/danefilm.dat)\n" + LineFile::systemReason(EFBIG));
        QCOMPARE(fileBytes(dir.filePath("Dane/danefilm.dat")), old);
        QCOMPARE(closeError(k), QString());
        QCOMPARE(k.filmy.ilosc, 201);
    }

    // "<name>~" is the file as it stood before this run first replaced it:
    // a close that wrote films and then failed on "Muzyka", the retried
    // close and the autosaves after it leave it; the next run takes the file
    // this one left.
    void previousVersionIsTakenOncePerRun()
    {
        QTemporaryDir dir;
        QDir(dir.path()).mkdir("Dane");
        const QString films = dir.filePath("Dane/danefilm.dat"), muzyka = dir.filePath("Dane/danemuzyka.dat");
        const QByteArray oldFilms("/\r\nStary\r\n1.jpg\r\n\r\ndom\r\n1\r\n");
        const QByteArray oldMuzyka("Stara\r\n1.jpg\r\n\r\ndom\r\n1\r\n1\r\nnie\r\n");
        writeBytes(films, oldFilms);
        writeBytes(muzyka, oldMuzyka);
        QByteArray left;
        {
            Katalog k;
            k.autosaveDelay = 10;
            k.openCatalogue(dir.path());
            k.filmy.dodaj("Nowy", "2.jpg", "", "dom", 1);
            k.zmienioneFilmy = true;
            k.zmienioneMuzyka = true;
            QVERIFY(::chmod(QFile::encodeName(muzyka).constData(), 0444) == 0);
            QVERIFY(closeError(k).startsWith("Cannot create file " + muzyka));
            QVERIFY(fileBytes(films).contains("Nowy"));
            QVERIFY(::chmod(QFile::encodeName(muzyka).constData(), 0644) == 0);
            QCOMPARE(closeError(k), QString());
            QCOMPARE(fileBytes(films + "~"), oldFilms);
            QCOMPARE(fileBytes(muzyka + "~"), oldMuzyka);

            k.filmy.dodaj("Trzeci", "3.jpg", "", "dom", 1);
            k.announce({CatalogueChange::Kind::EntryAdded, Kategoria::Filmy, "3.jpg", {}});
            QTRY_VERIFY(fileBytes(films).contains("Trzeci"));
            QCOMPARE(fileBytes(films + "~"), oldFilms);
            left = fileBytes(films);
        }
        Katalog next;
        next.openCatalogue(dir.path());
        next.zmienioneFilmy = true;
        QCOMPARE(closeError(next), QString());
        QCOMPARE(fileBytes(films + "~"), left);
    }

    // A burst of changes is written once, a moment after its last change, and
    // only the changed category; the mark stays set for the close.
    void autosaveWritesOncePerBurst()
    {
        QTemporaryDir dir;
        QDir(dir.path()).mkdir("Dane");
        const QString films = dir.filePath("Dane/danefilm.dat");
        writeBytes(films, "/\r\nAlfa\r\n1.jpg\r\n\r\ndom\r\n1\r\n");
        Katalog k;
        k.autosaveDelay = 20;
        k.openCatalogue(dir.path());
        const QString before = stamp(films);
        for (const char *title : {"Beta", "Gamma", "Delta"}) {
            k.filmy.dodaj(title, "2.jpg", "", "dom", 1);
            k.announce({CatalogueChange::Kind::EntryAdded, Kategoria::Filmy, {}, {}});
        }
        QCOMPARE(stamp(films), before); // not at the change itself
        QTRY_VERIFY(fileBytes(films).contains("Delta"));
        const QString written = stamp(films);
        QTest::qWait(10 * k.autosaveDelay);
        QCOMPARE(stamp(films), written);
        QCOMPARE(QDir(dir.filePath("Dane")).entryList(QDir::Files), QStringList({"danefilm.dat", "danefilm.dat~"}));
        QVERIFY(k.zmienioneFilmy);
        QVERIFY(!k.zmienioneFilmy.unsaved());

        // the next burst is written again; a close after it writes what is marked
        k.gry.dodaj("Gra", "1.jpg", "", "dom", 1, "1", "nie");
        k.announce({CatalogueChange::Kind::EntryAdded, Kategoria::Gry, {}, {}});
        QTRY_VERIFY(QFile::exists(dir.filePath("Dane/danegry.dat")));
        QCOMPARE(stamp(films), written);
        QCOMPARE(closeError(k), QString());
        k.releaseAll();
        k.announce({CatalogueChange::Kind::EntryAdded, Kategoria::Filmy, {}, {}}); // freed: nothing is written any more
        QTest::qWait(10 * k.autosaveDelay);
        QVERIFY(fileBytes(films).contains("Delta"));
    }

    // A write made while a dialog is open may come in the middle of a
    // handler (Delete sets the mark, then deletes; a box may come up between):
    // what the handler changes after the dialog, with no new mark, is written
    // once the dialog has closed, and then nothing more.
    void autosaveDuringDialogWritesAgainAfterIt()
    {
        QTemporaryDir dir;
        QDir(dir.path()).mkdir("Dane");
        const QString films = dir.filePath("Dane/danefilm.dat");
        Katalog k;
        k.autosaveDelay = 10;
        bool dialog = true;
        k.inDialog = [&] { return dialog; };
        k.openCatalogue(dir.path());
        k.filmy.dodaj("Alfa", "1.jpg", "", "dom", 1);
        k.announce({CatalogueChange::Kind::EntryAdded, Kategoria::Filmy, {}, {}});
        QTRY_VERIFY(fileBytes(films).contains("Alfa"));
        k.filmy.dodaj("Beta", "2.jpg", "", "dom", 1); // the handler goes on, no mark
        const QString during = stamp(films);
        QTest::qWait(10 * k.autosaveDelay);
        QCOMPARE(stamp(films), during); // nothing more while the dialog stays
        dialog = false;
        QTRY_VERIFY(fileBytes(films).contains("Beta"));
        const QString after = stamp(films);
        QTest::qWait(10 * k.autosaveDelay);
        QCOMPARE(stamp(films), after);
    }

    // An autosave that cannot write keeps the data and the mark and says so
    // once: not over a dialog the user is answering, not again while it keeps
    // failing, again after a write succeeded.
    void failedAutosaveIsSaidOnce()
    {
        QTemporaryDir dir;
        SaidDuringTest said;
        Katalog k;
        k.autosaveDelay = 10;
        bool dialog = true;
        k.inDialog = [&] { return dialog; };
        k.openCatalogue(dir.path());
        const QString films = dir.filePath("Dane/danefilm.dat");
        k.filmy.dodaj("Alfa", "1.jpg", "", "dom", 1);
        k.announce({CatalogueChange::Kind::EntryAdded, Kategoria::Filmy, {}, {}});
        QTest::qWait(10 * k.autosaveDelay);
        QCOMPARE(said.messages, QStringList());
        dialog = false;
        QTRY_COMPARE(said.messages.size(), 1);
        QVERIFY2(said.messages[0].contains("Cannot create file " + films), qPrintable(said.messages[0]));

        k.filmy.dodaj("Beta", "2.jpg", "", "dom", 1);
        k.announce({CatalogueChange::Kind::EntryAdded, Kategoria::Filmy, {}, {}});
        QTest::qWait(10 * k.autosaveDelay);
        QCOMPARE(said.messages.size(), 1);
        QVERIFY(k.zmienioneFilmy.unsaved());
        QCOMPARE(k.filmy.ilosc, 2);

        QVERIFY(QDir(dir.path()).mkdir("Dane"));
        k.filmy.dodaj("Gamma", "3.jpg", "", "dom", 1);
        k.announce({CatalogueChange::Kind::EntryAdded, Kategoria::Filmy, {}, {}});
        QTRY_VERIFY(fileBytes(films).contains("Alfa"));
        QVERIFY(fileBytes(films).contains("Beta") && fileBytes(films).contains("Gamma"));

        QVERIFY(QDir(dir.path()).rename("Dane", "Dane.old"));
        k.filmy.dodaj("Delta", "4.jpg", "", "dom", 1);
        k.announce({CatalogueChange::Kind::EntryAdded, Kategoria::Filmy, {}, {}});
        QTRY_COMPARE(said.messages.size(), 2);
    }

    // Another program's change to a catalogue file while it is open (a sync
    // tool, an editor, another computer) is never overwritten in silence:
    // just before the file is replaced, that version is kept beside it as
    // "<name>.z-innego-programu" ("-2" for a second change in the same run),
    // and it is said once, naming both files, never over a dialog: by the
    // autosave, or by the close. A file that appeared since the run read none
    // counts as such a version; one that is gone is simply written.
    void outsideChangeIsKeptAside_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QStringList>("changes"); // by the other program, one before each write
        QTest::addColumn<bool>("atClose");
        const QStringList one{"in place"}, two{"in place", "replaced"};
        for (const char *file : {"data file", "journal", "tree file"}) {
            const QString f = QLatin1String(file);
            QTest::addRow("%s: one change, autosave", file) << f << one << false;
            QTest::addRow("%s: one change, close", file) << f << one << true;
            QTest::addRow("%s: two changes, autosave", file) << f << two << false;
            QTest::addRow("%s: two changes, close", file) << f << two << true;
            QTest::addRow("%s: appeared", file) << f << QStringList{"appeared"} << false;
            QTest::addRow("%s: gone", file) << f << QStringList{"gone"} << false;
        }
    }
    void outsideChangeIsKeptAside()
    {
        QFETCH(QString, file);
        QFETCH(QStringList, changes);
        QFETCH(bool, atClose);
        QTemporaryDir dir;
        QDir(dir.path()).mkdir("Dane");
        QDir(dir.path()).mkdir("Danemuzy");
        const QString path = file == "data file" ? dir.filePath("Dane/danefilm.dat")
                             : file == "journal" ? dir.filePath("Dane/wypozyczenia.dat")
                                                 : dir.filePath("Danemuzy/1");
        writeBytes(dir.filePath("Dane/danefilm.dat"), "/\r\nAlfa\r\n1.jpg\r\n\r\ndom\r\n1\r\n");
        writeBytes(dir.filePath("Dane/wypozyczenia.dat"), "Filmy\r\n1.jpg\r\nJan\r\n2024-05-01\r\n2024-05-09\r\n");
        writeBytes(dir.filePath("Dane/danemuzyka.dat"), "Beta\r\n1.jpg\r\n\r\ndom\r\n1\r\n1\r\ntak\r\n");
        writeBytes(dir.filePath("Danemuzy/1"), "Beta\r\n\tCD1\r\n");
        if (changes[0] == "appeared")
            QVERIFY(QFile::remove(path));
        Saying said;
        Katalog k;
        k.autosaveDelay = atClose ? 60 * 60 * 1000 : 10;
        bool dialog = false;
        k.inDialog = [&] { return dialog; };
        k.openCatalogue(dir.path());
        ContentsTree &tree = k.muzykaTree;
        if (file == "tree file" && changes[0] != "appeared")
            tree.load(path); // the tab reads it when its tree gets the focus
        else if (file == "tree file" && tree.isEmpty())
            tree.addRoot("Beta");

        QStringList kept;
        for (int i = 1; i <= changes.size(); ++i) {
            // The other program's version: of another size than any of ours.
            const QByteArray outside = "outside version " + QByteArray::number(i) + QByteArray(40 * i, 'x') + "\r\n";
            const QString &change = changes[i - 1];
            if (change == "in place") {
                QFile f(path);
                QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
                QCOMPARE(f.write(outside), outside.size());
            } else if (change == "replaced" || change == "appeared") {
                writeBytes(path + ".new", outside);
                QVERIFY(std::rename(QFile::encodeName(path + ".new").constData(),
                                    QFile::encodeName(path).constData()) == 0);
            } else {
                QVERIFY(QFile::remove(path));
            }
            const QByteArray ours = "Nowy" + QByteArray::number(i);
            dialog = !atClose;
            if (file == "data file") {
                k.filmy.dodaj(ours, "2.jpg", "", "dom", 1);
                k.announce({CatalogueChange::Kind::EntryAdded, Kategoria::Filmy, {}, {}});
            } else if (file == "journal") {
                k.pozycz(Kategoria::Filmy, 0, ours);
            } else {
                tree.addChild(tree.firstNode(), ours);
                tree.save(path);
            }
            if (atClose) {
                QCOMPARE(closeError(k), QString());
            } else {
                QTRY_VERIFY(fileBytes(path).contains(ours));
                QTest::qWait(10 * k.autosaveDelay);
                QCOMPARE(said.messages.size(), kept.size()); // not over the dialog
                dialog = false;
            }
            QTRY_VERIFY(fileBytes(path).contains(ours));
            if (change == "gone")
                continue;
            kept << path + ".z-innego-programu" + (i == 1 ? QString() : "-" + QString::number(i));
            QCOMPARE(fileBytes(kept.back()), outside);
            QTRY_COMPARE(said.messages.size(), kept.size());
            const QString &message = said.messages.back();
            QVERIFY2(message.contains(path + " ") && message.contains(kept.back()) && message.contains("inny program"),
                     qPrintable(message));
        }
        QTest::qWait(10 * qMin(k.autosaveDelay, 100));
        QCOMPARE(said.messages.size(), kept.size()); // each said once
        QCOMPARE(said.questions, QStringList());
        QStringList beside = QDir(QFileInfo(path).path()).entryList({QFileInfo(path).fileName() + ".*"}, QDir::Files);
        for (QString &name : beside)
            name = QFileInfo(path).path() + "/" + name;
        QCOMPARE(beside, kept);
    }

    void unreadableDataFileStopsStartUp_data()
    {
        QTest::addColumn<int>("which");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("error");
        QTest::newRow("films") << 0 << QByteArray("/\r\nT\r\nx.jpg\r\n\r\ndom\r\n1\r\n")
                               << QStringLiteral("'x' is not a valid integer value\nPlik %1, wiersz 3");
        QTest::newRow("inne") << 4 << QByteArray("a\r\n1.jpg\r\n\r\ndom\r\n1\r\n1\r\ntak\r\nb\r\n")
                              << QStringLiteral("List index out of bounds (13)\nPlik %1, wiersz 8");
    }
    void unreadableDataFileStopsStartUp()
    {
        QFETCH(int, which);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, error);
        QTemporaryDir dir;
        QDir(dir.path()).mkdir("Dane");
        const QString path = dir.filePath(QStringLiteral("Dane/") + kDataFiles[which]);
        writeBytes(path, bytes);
        Katalog k;
        QCOMPARE(errorOf([&] { k.openCatalogue(dir.path()); }), error.arg(path));
        QCOMPARE(fileBytes(path), bytes);
    }

    // A NUL byte hides every record after it: the start says where, and the
    // category is written back only when the user agrees; refused, the close
    // passes it over (said once) and writes the others.
    void partlyReadFileIsWrittenOnlyWhenAgreed_data()
    {
        QTest::addColumn<bool>("agreed");
        QTest::newRow("Nie") << false;
        QTest::newRow("Tak") << true;
    }
    void partlyReadFileIsWrittenOnlyWhenAgreed()
    {
        QFETCH(bool, agreed);
        QTemporaryDir dir;
        QDir(dir.path()).mkdir("Dane");
        const QString muzyka = dir.filePath("Dane/danemuzyka.dat");
        // The NUL at the start of the second group's first line: the first
        // group is read whole, the second is hidden.
        const char raw[] = "a\r\n1.jpg\r\n\r\ndom\r\n1\r\n1\r\nnie\r\n\0b\r\n2.jpg\r\n\r\ndom\r\n1\r\n2\r\nnie\r\n";
        const QByteArray bytes(raw, sizeof raw - 1);
        writeBytes(muzyka, bytes);
        Saying said;
        said.answer = agreed;
        Katalog k;
        k.takeLock(dir.path());
        k.openCatalogue(dir.path());
        QCOMPARE(k.muzyka.ilosc, 1);
        QCOMPARE(said.questions.size(), 1);
        QVERIFY2(said.questions[0].contains(muzyka) && said.questions[0].contains("w wierszu 8 bajt NUL"),
                 qPrintable(said.questions[0]));
        QCOMPARE(k.mayWrite(Kategoria::Muzyka), agreed);
        QVERIFY(k.mayWrite(Kategoria::Filmy));
        k.zmienioneMuzyka = k.zmienioneFilmy = true;
        for (int close = 0; close < 2; ++close) // the autosave and the close alike
            QCOMPARE(closeError(k), QString());
        QVERIFY(QFile::exists(dir.filePath("Dane/danefilm.dat")));
        if (agreed) {
            QCOMPARE(fileBytes(muzyka), QByteArray("a\r\n1.jpg\r\n\r\ndom\r\n1\r\n1\r\nnie\r\n"));
            QCOMPARE(said.messages, QStringList());
        } else {
            QCOMPARE(fileBytes(muzyka), bytes);
            QCOMPARE(said.messages.size(), 1);
            QVERIFY2(said.messages[0].contains(muzyka), qPrintable(said.messages[0]));
        }
    }

    // A folder, a pipe or a device under a data file's name fails the start
    // and is left as it is: it is not a missing file.
    void dataFileThatIsNoFileStopsStartUp_data()
    {
        QTest::addColumn<int>("which");
        QTest::addColumn<QString>("what");
        QTest::newRow("films: folder") << 0 << "folder";
        QTest::newRow("films: pipe") << 0 << "pipe";
        QTest::newRow("gry: device") << 3 << "device";
        QTest::newRow("inne: link to nothing") << 4 << "dangling link";
    }
    void dataFileThatIsNoFileStopsStartUp()
    {
        QFETCH(int, which);
        QFETCH(QString, what);
        QTemporaryDir dir;
        QDir(dir.path()).mkdir("Dane");
        const QString path = dir.filePath(QStringLiteral("Dane/") + kDataFiles[which]);
        if (what == "folder")
            QVERIFY(QDir().mkdir(path));
        else if (what == "pipe")
            QCOMPARE(mkfifo(QFile::encodeName(path).constData(), 0644), 0);
        else if (what == "device")
            QVERIFY(QFile::link("/dev/zero", path));
        else
            QVERIFY(QFile::link(dir.filePath("elsewhere/gone.dat"), path));
        Katalog k;
        QCOMPARE(errorOf([&] { k.openCatalogue(dir.path()); }), "Cannot open file " + path);
        QCOMPARE(QFileInfo(path).isDir(), what == "folder");
        QCOMPARE(QFileInfo(path).isSymLink(), what == "device" || what == "dangling link");
        QVERIFY(!QFileInfo::exists(dir.filePath("elsewhere")));
    }

    // A catalogue folder whose name is not UTF-8 (a Windows-1250 name
    // copied over) is, as the current folder, locked, read and written
    // through its own bytes, like a folder with any other name.
    void folderNamedInAnotherCodePage()
    {
        QTemporaryDir dir;
        const QByteArray plyty = QFile::encodeName(dir.path()) + "/P\xb3yty";
        const QByteArray film = "/\r\nFilm\r\n1.jpg\r\n\r\ndom\r\n1\r\n";
        QCOMPARE(::mkdir(plyty.constData(), 0755), 0);
        QCOMPARE(::mkdir((plyty + "/Dane").constData(), 0755), 0);
        const QString previous = QDir::currentPath();
        QCOMPARE(::chdir(plyty.constData()), 0);
        writeBytes("Dane/danefilm.dat", film);
        QString base, error;
        int films = -1;
        bool locked = false;
        Said said;
        Messages::setSink(&said);
        {
            Katalog k;
            base = Katalog::currentFolder();
            error = errorOf([&] {
                k.takeLock(base);
                k.openCatalogue(base);
                locked = QFileInfo(Katalog::kPlikBlokady).isFile();
                films = k.filmy.ilosc;
                k.zmienioneFilmy = true;
                k.writeChanged();
            });
        }
        const QByteArray written = fileBytes("Dane/danefilm.dat");
        const bool kept = QFileInfo::exists("Dane/danefilm.dat~");
        const bool unlocked = !QFileInfo::exists(Katalog::kPlikBlokady);
        QDir::setCurrent(previous);
        Messages::setSink(nullptr);
        QCOMPARE(std::rename(plyty.constData(), QFile::encodeName(dir.filePath("Plyty")).constData()), 0);
        QCOMPARE(base, ".");
        QCOMPARE(error, QString());
        QCOMPARE(said.messages, QStringList());
        QCOMPARE(films, 1);
        QVERIFY(locked);
        QCOMPARE(written, film);
        QVERIFY(kept);
        QVERIFY(unlocked);
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{"Plyty"});
    }
};

QTEST_GUILESS_MAIN(TestKatalog)
#include "tst_katalog.moc"
