#include "model/error.h"
#include "model/katalog.h"
#include "testfiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

QString closeError(Katalog &k)
{
    return errorOf([&] { k.zapiszZmienione(); });
}

const char *kDataFiles[] = {"danefilm.dat", "danemuzyka.dat", "daneprogramy.dat", "danegry.dat", "daneinne.dat"};

} // namespace

class TestKatalog : public QObject {
    Q_OBJECT
private slots:
    void startsEmptyWithoutDane()
    {
        QTemporaryDir dir;
        Katalog k;
        k.otworz(dir.path());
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
        k.otworz(dir.path());
        k.gry.dodaj("Gra", "1.jpg", "", "dom", 1, "1", "nie");
        k.zmienioneGry = true;
        QCOMPARE(closeError(k), QString());
        QStringList written = QDir(dir.filePath("Dane")).entryList(QDir::Files);
        QCOMPARE(written, QStringList{"danegry.dat"});
        QCOMPARE(fileBytes(dir.filePath("Dane/danegry.dat")), QByteArray("Gra\r\n1.jpg\r\n\r\ndom\r\n1\r\n1\r\nnie\r\n"));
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
        k.otworz(dir.path());
        k.filmy.dodaj("Film", "1.jpg", "", "dom", 1);
        k.zmienioneFilmy = true;
        k.zmienioneInne = true;
        QCOMPARE(closeError(k), "Cannot create file " + dir.path() + "/Dane/danefilm.dat");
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
        k.otworz(dir.path());
        for (int i = 0; i < 200; ++i)
            k.filmy.dodaj("Nowy film numer " + QByteArray::number(i), "2.jpg", "", "dom", 1);
        k.zmienioneFilmy = true;
        QString error;
        withFileSizeLimit(512, [&] { error = closeError(k); });
        QVERIFY2(error.contains(dir.path() + "/Dane/danefilm.dat"), qPrintable(error));
        QCOMPARE(fileBytes(dir.filePath("Dane/danefilm.dat")), old);
        QCOMPARE(closeError(k), QString());
        QCOMPARE(k.filmy.ilosc, 201);
    }

    void unreadableDataFileStopsStartUp_data()
    {
        QTest::addColumn<int>("which");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("error");
        QTest::newRow("films") << 0 << QByteArray("/\r\nT\r\nx.jpg\r\n\r\ndom\r\n1\r\n")
                               << QStringLiteral("'x' is not a valid integer value");
        QTest::newRow("inne") << 4 << QByteArray("a\r\n1.jpg\r\n\r\ndom\r\n1\r\n1\r\ntak\r\nb\r\n")
                              << QStringLiteral("List index out of bounds (13)");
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
        QCOMPARE(errorOf([&] { k.otworz(dir.path()); }), error);
        QCOMPARE(fileBytes(path), bytes);
    }
};

QTEST_GUILESS_MAIN(TestKatalog)
#include "tst_katalog.moc"
