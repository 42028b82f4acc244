// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/error.h"
#include "model/listafilmow.h"
#include "model/messages.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QTemporaryDir>
#include <QTest>
#include <limits>

namespace {

// Checks listaFilmow::importuj, which reads a list of four lines per film (title, bitmap name
// without extension, whereabouts, disc count), converts each bitmap to a numbered JPEG in the
// picture folder and adds the film. Failures show in two ways: an unusable list or folder is
// reported to the message sink, a failing record raises PlytomirError. Import builds the folders,
// installs the recording sink and turns a raised error into text through run(), so a test can
// check that just one of the two was used.
struct RecordingSink : MessageSink {
    QStringList messages;
    void message(const QString &text) override { messages << text; }
    void fileError(const QString &text, const QString &) override { messages << text; }
};

QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    // The marker keeps a file that cannot be opened apart from one that is empty.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// A catalogue's film picture folder, a folder of bitmaps and an import list.
struct Import {
    RecordingSink sink;
    GridModel grid;
    listaFilmow lista;
    // Must stay above bitmaps and list: members are initialised in the order they are declared,
    // and both paths are built from this folder.
    QTemporaryDir dir;
    QString bitmaps;
    QString list;
    Import() : bitmaps(dir.path() + "/bitmapy/"), list(dir.path() + "/lista.dat")
    {
        Messages::setSink(&sink);
        lista.siatka = &grid;
        lista.katalogZdjec = dir.path() + "/Images/";
        QDir(dir.path()).mkdir("Images");
        QDir(dir.path()).mkdir("bitmapy");
    }
    // The sink is shared by the whole program and points into this object, so it is taken out
    // before the object goes.
    ~Import() { Messages::setSink(nullptr); }

    void bitmap(const QString &name, int w, int h)
    {
        QImage image(w, h, QImage::Format_RGB32);
        // A new QImage has undefined pixels until it is filled.
        image.fill(Qt::darkGreen);
        // QVERIFY leaves only this helper when it fails; the failure is recorded, but the calling
        // test runs on.
        QVERIFY(image.save(bitmaps + name, "BMP"));
    }
    void writeList(const QList<QByteArray> &lines)
    {
        QFile f(list);
        QVERIFY(f.open(QIODevice::WriteOnly));
        for (const QByteArray &l : lines)
            f.write(l + "\r\n");
    }
    // importuj, with the message of the error it raised (empty: none).
    QString run(const QString &lista_ = {}, const QString &katalog = {})
    {
        try {
            // A null argument selects the default path. An empty but non-null string, as
            // QString(""), is passed on, which is how badListOrFolder tests a missing list name.
            lista.importuj(lista_.isNull() ? list : lista_, katalog.isNull() ? bitmaps : katalog);
        } catch (const PlytomirError &e) {
            return e.message();
        }
        return {};
    }
    // Sorted by name, so the result can be compared with a fixed list.
    QStringList pictures() const { return QDir(lista.katalogZdjec).entryList(QDir::Files, QDir::Name); }
};

// Accepts only bytes that open with the JPEG start marker and an APP0 segment, then reads the
// size. Anything else gives an invalid QSize, which equals none of the expected sizes.
QSize jpegSize(const QByteArray &bytes)
{
    if (!bytes.startsWith("\xFF\xD8\xFF\xE0"))
        return {};
    QBuffer buffer;
    buffer.setData(bytes);
    return QImageReader(&buffer, "jpeg").size();
}

} // namespace

class TestFilmImport : public QObject {
    Q_OBJECT
private slots:
    void importsEveryRecord()
    {
        Import t;
        // The last number in use, so the two imported pictures become 6.jpg and 7.jpg.
        t.lista.numerZdjecia = 5;
        t.bitmap("zorro.bmp", 12, 8);
        // The file name is Unicode while the list names it in Windows-1250 bytes, so the bitmap is
        // found only if the import decodes the name.
        t.bitmap(QString::fromUtf8("łódź.bmp"), 5, 9);
        // Zorro, then "Łódź" in Windows-1250 with its picture named in it too.
        t.writeList({"Zorro", "zorro", "dom", "1",
                     "\xA3\xF3"
                     "d\x9F",
                     "\xB3\xF3"
                     "d\x9F",
                     "Jan", " 2"});
        // Kept to show afterwards that the import leaves the source bitmap as it was.
        const QByteArray bitmapsBefore = fileBytes(t.bitmaps + "zorro.bmp");

        QCOMPARE(t.run(), QString());
        QCOMPARE(t.lista.numerZdjecia, 7);
        QCOMPARE(t.lista.ilosc, 2);
        QCOMPARE(t.lista.pozyczone, 1);
        const film *zorro = t.lista.element(0), *lodz = t.lista.element(1); // "Z" sorts before 0xA3
        QCOMPARE(zorro->tytul(), QByteArray("Zorro"));
        QCOMPARE(zorro->zdjecie(), QByteArray("6.jpg"));
        // The literal is in two pieces because a hex escape takes in each hex digit after it:
        // "\xF3d" would be read as one number.
        QCOMPARE(lodz->tytul(), QByteArray("\xA3\xF3"
                                           "d\x9F"));
        QCOMPARE(lodz->zdjecie(), QByteArray("7.jpg"));
        QCOMPARE(lodz->gdzie(), QByteArray("Jan"));
        // The list has " 2": a leading space before the count is accepted.
        QCOMPARE(lodz->iloscCD(), 2);
        for (const film *f : {zorro, lodz}) {
            // An import record has no lines for genre or description, so both stay empty.
            QCOMPARE(f->rodzaj(), QByteArray());
            QCOMPARE(f->opis(), QList<QByteArray>());
        }
        QCOMPARE(t.grid.cell(1, 1), QByteArray());
        QCOMPARE(t.pictures(), (QStringList{"6.jpg", "7.jpg"}));
        QCOMPARE(jpegSize(fileBytes(t.lista.katalogZdjec + "6.jpg")), QSize(12, 8));
        QCOMPARE(jpegSize(fileBytes(t.lista.katalogZdjec + "7.jpg")), QSize(5, 9));
        QCOMPARE(fileBytes(t.bitmaps + "zorro.bmp"), bitmapsBefore);

        // The same list again adds every film again, under new numbers.
        QCOMPARE(t.run(), QString());
        QCOMPARE(t.lista.ilosc, 4);
        QCOMPARE(t.pictures().size(), 4);
        QCOMPARE(t.sink.messages, QStringList());
    }

    // The second record fails: the first film stays, both numbers are used.
    void stopsAtFailingRecord_data()
    {
        QTest::addColumn<QList<QByteArray>>("second");
        QTest::addColumn<QString>("error"); // {bmp} and {list} stand for the folder and the list
        QTest::addColumn<bool>("secondPictureStays");
        using L = QList<QByteArray>;
        QTest::newRow("missing bitmap") << L{"B", "nie ma", "dom", "1"} << "Cannot open file {bmp}nie ma.bmp" << false;
        QTest::newRow("not a bitmap") << L{"B", "tekst", "dom", "1"} << "Bitmap image is not valid" << false;
        // The picture is written before the count is converted, so 2.jpg stays in the folder
        // although its film was not added.
        QTest::newRow("bad number") << L{"B", "a", "dom", "dwa"} << "'dwa' is not a valid integer value" << true;
        // Four lines of the first film and two of this one fill indexes 0 to 5. The whereabouts is
        // sought at index 6, before a picture is written.
        QTest::newRow("short last record") << L{"B", "a"} << "List index out of bounds (6)" << false;
        // sekret.bmp does exist one level above the bitmaps, so this error comes from the form of
        // the name and not from a missing file.
        QTest::newRow("name leaving the folder")
            << L{"B", "../sekret", "dom", "1"} << "Invalid picture name '../sekret' in {list}" << false;
        QTest::newRow("absolute name") << L{"B", "/tmp/sekret", "dom", "1"}
                                       << "Invalid picture name '/tmp/sekret' in {list}" << false;
        QTest::newRow("dot dot") << L{"B", "..", "dom", "1"} << "Invalid picture name '..' in {list}" << false;
    }
    void stopsAtFailingRecord()
    {
        QFETCH(QList<QByteArray>, second);
        QFETCH(QString, error);
        QFETCH(bool, secondPictureStays);
        Import t;
        t.bitmap("a.bmp", 3, 3);
        QImage(3, 3, QImage::Format_RGB32).save(t.dir.path() + "/sekret.bmp", "BMP");
        // Creates an empty file: it can be opened, so the failure is about its content and not
        // about opening it.
        QFile(t.bitmaps + "tekst.bmp").open(QIODevice::WriteOnly);
        t.writeList(QList<QByteArray>{"A", "a", "dom", "1"} + second);

        QCOMPARE(t.run(), QString(error).replace("{bmp}", t.bitmaps).replace("{list}", t.list));
        QCOMPARE(t.lista.ilosc, 1);
        QCOMPARE(t.lista.pierwszy->zdjecie(), QByteArray("1.jpg"));
        // The failing record uses up number 2 in each row, even where no picture of that number
        // was written.
        QCOMPARE(t.lista.numerZdjecia, 2);
        QCOMPARE(t.pictures(), secondPictureStays ? QStringList({"1.jpg", "2.jpg"}) : QStringList({"1.jpg"}));
        // The error was raised to the caller, so it must not be reported through the sink as well.
        QCOMPARE(t.sink.messages, QStringList());
    }

    // The picture numbers end at the largest 32-bit number: the import
    // stops there with an error, and no number is handed out twice.
    void stopsAtTheLastPictureNumber()
    {
        Import t;
        // One number is left: "A" takes 2147483647 and "B" finds none. The counter then stays at
        // the maximum and does not wrap round to a negative number.
        t.lista.numerZdjecia = std::numeric_limits<qint32>::max() - 1;
        t.bitmap("a.bmp", 3, 3);
        t.writeList({"A", "a", "dom", "1", "B", "a", "dom", "1"});
        QCOMPARE(t.run(), QString::fromUtf8("Wyczerpano numery zdjęć: największy numer 2147483647 jest już użyty, "
                                            "więc nowego wpisu nie można dodać."));
        QCOMPARE(t.lista.ilosc, 1);
        QCOMPARE(t.lista.pierwszy->zdjecie(), QByteArray("2147483647.jpg"));
        QCOMPARE(t.lista.numerZdjecia, std::numeric_limits<qint32>::max());
        QCOMPARE(t.pictures(), QStringList{"2147483647.jpg"});
    }

    // With fewer than four lines the list holds no record, and the import ends with no error,
    // message or used number. A short record after a full one is an error instead, as in
    // stopsAtFailingRecord.
    void shortListImportsNothing_data()
    {
        QTest::addColumn<QList<QByteArray>>("lines");
        QTest::newRow("empty") << QList<QByteArray>{};
        QTest::newRow("three lines") << QList<QByteArray>{"A", "a", "dom"};
    }
    void shortListImportsNothing()
    {
        QFETCH(QList<QByteArray>, lines);
        Import t;
        t.bitmap("a.bmp", 3, 3);
        t.writeList(lines);
        QCOMPARE(t.run(), QString());
        QCOMPARE(t.lista.ilosc, 0);
        QCOMPARE(t.lista.numerZdjecia, 0);
        QCOMPARE(t.pictures(), QStringList());
        QCOMPARE(t.sink.messages, QStringList());
    }

    void badListOrFolder_data()
    {
        QTest::addColumn<QString>("list"); // under the test folder
        QTest::addColumn<QString>("folder");
        QTest::newRow("missing list") << "nie.dat"
                                      << "bitmapy/";
        QTest::newRow("list is a folder") << "bitmapy"
                                          << "bitmapy/";
        QTest::newRow("missing folder") << "lista.dat"
                                        << "nie ma/";
        // The path names the existing list file with "/" after it, so something is there but it is
        // no folder.
        QTest::newRow("folder is a file") << "lista.dat"
                                          << "lista.dat/";
        QTest::newRow("no list") << ""
                                 << "bitmapy/";
    }
    void badListOrFolder()
    {
        QFETCH(QString, list);
        QFETCH(QString, folder);
        Import t;
        t.bitmap("a.bmp", 3, 3);
        // The default list and bitmap are valid, so the row's own path is the one thing wrong.
        t.writeList({"A", "a", "dom", "1"});
        const QString base = t.dir.path() + "/";
        // The QString("") is empty but not null, so run() hands it on in place of the default
        // list.
        QCOMPARE(t.run(list.isEmpty() ? QString("") : base + list, base + folder), QString());
        // Reported once through the sink, while run() returns no error: a bad path is not raised
        // as an exception.
        QCOMPARE(t.sink.messages, QStringList{QString::fromUtf8("Nieprawidłowy katalog lub plik")});
        QCOMPARE(t.lista.ilosc, 0);
        QCOMPARE(t.lista.numerZdjecia, 0);
        QCOMPARE(t.pictures(), QStringList());
    }
};

QTEST_GUILESS_MAIN(TestFilmImport)
#include "tst_filmimport.moc"
