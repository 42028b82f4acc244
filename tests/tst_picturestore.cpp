// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/error.h"
#include "model/messages.h"
#include "storage/linefile.h"
#include "storage/picturestore.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>
#include <limits>

namespace {

// Checks the picture store's file work on real files in a temporary folder: storing a chosen
// picture under its number, converting it to JPEG, copying plain files, handing out numbers and
// matching text regardless of case. The data functions fill tables of rows, and the slot of the
// same name runs once per row. Tests that touch files build a Store of their own, so no row sees
// another's files. Outcomes come back along two paths: text shown to the user lands in the sink,
// while thrown errors are caught in the test and compared as text.
struct RecordingSink : MessageSink {
    QStringList messages;
    QStringList fileErrors;
    void message(const QString &text) override { messages << text; }
    void fileError(const QString &text, const QString &caption) override { fileErrors << caption + ": " + text; }
};

// A file that cannot be opened, a folder included, reads as "<missing>", which keeps it apart from
// an empty file. One comparison can so check both existence and content.
QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    // On failure the macro returns from this helper alone: the failure is recorded, but the
    // calling test runs on. It needs a function returning void.
    QVERIFY2(f.open(QIODevice::WriteOnly), qPrintable(path));
    f.write(bytes);
}

// Left half red, right half blue: a swap of the colour channels shows.
QImage twoColours(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::blue);
    // With an odd width the middle column is blue: at 37, w / 2 is 18, so columns 0 to 17 are red
    // and 18 to 36 blue.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w / 2; ++x)
            image.setPixel(x, y, qRgb(255, 0, 0));
    return image;
}

// The format is given by name and not taken from a file name, so a test can put PNG bytes into a
// file called .bmp.
QByteArray encoded(const QImage &image, const char *format)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return buffer.data();
}

QByteArray withHeight(QByteArray bmp, qint32 height)
{
    // The height field of a BMP lies at byte 22: 14 bytes of file header, then the info header's
    // own size and the width, 4 bytes each. Only the header changes, the pixel rows stay as they
    // were. The array came by value, so the caller's copy is untouched.
    qToLittleEndian(height, bmp.data() + 22);
    return bmp;
}

// The marker segments of a JPEG file up to its scan: marker code and body.
QList<std::pair<uchar, QByteArray>> segments(const QByteArray &jpeg)
{
    QList<std::pair<uchar, QByteArray>> out;
    if (!jpeg.startsWith("\xFF\xD8"))
        return out;
    // Starts behind the two-byte start marker, which has no length field. The bound keeps the
    // marker and the length, 4 bytes together, inside the array.
    for (qsizetype p = 2; p + 4 <= jpeg.size() && uchar(jpeg[p]) == 0xFF;) {
        const uchar marker = uchar(jpeg[p + 1]);
        // The length counts its own two bytes but not the marker's two. A segment at p = 2 with
        // length 16 has a 14-byte body from byte 6, and the next one starts at 2 + 2 + 16 = 20.
        const int length = qFromBigEndian<quint16>(jpeg.constData() + p + 2);
        out.append({marker, jpeg.mid(p + 4, length - 2)});
        // Compressed data without lengths follows the scan header, so the walk cannot go on past
        // it.
        if (marker == 0xDA)
            break;
        p += 2 + length;
    }
    return out;
}

// The picture folder with its placeholder, and the sink that collects messages while the object
// lives. The folder is built from dir, so dir must be declared before it; the temporary folder is
// removed when the object goes.
struct Store {
    RecordingSink sink;
    QTemporaryDir dir;
    QString folder;
    // Static, so the data functions can name it as expected content without building a Store. It
    // is compared as bytes and need not decode as a picture.
    static inline const QByteArray brak = QByteArrayLiteral("\xFF\xD8 placeholder \xFF\xD9");
    // The folder keeps its closing slash, since file names are appended to it directly.
    Store() : folder(dir.path() + "/Images/")
    {
        Messages::setSink(&sink);
        // Must come before the placeholder is written: opening a file for writing does not make
        // its folder.
        QDir(dir.path()).mkdir("Images");
        writeBytes(folder + "brak.jpg", brak);
    }
    // The sink is a member, so the pointer to it is withdrawn before the members are destroyed.
    ~Store() { Messages::setSink(nullptr); }
    QString path(const QString &name) const { return dir.path() + "/" + name; }
    // A file of the test folder, its folders made as needed; answers its path.
    QString place(const QString &name, const QByteArray &content) const
    {
        QDir().mkpath(QFileInfo(path(name)).path());
        writeBytes(path(name), content);
        return path(name);
    }
    // Folders are left out and the names sorted, so the whole list can be compared at once.
    QStringList pictures() const { return QDir(folder).entryList(QDir::Files, QDir::Name); }
};

} // namespace

class TestPictureStore : public QObject {
    Q_OBJECT
private slots:
    void copies_data()
    {
        QTest::addColumn<QString>("chosen");     // under the test folder; empty: no path
        QTest::addColumn<QByteArray>("content"); // null: no file there
        QTest::addColumn<qint32>("n");
        QTest::addColumn<QByteArray>("stored");
        const QByteArray bmp = encoded(twoColours(4, 4), "BMP");
        // Null, unlike QByteArray(""), which is empty but not null. copies() tells "no file" from
        // "empty file" by that difference.
        const QByteArray none;
        // The length is given because the content holds a zero byte, at which a plain C string
        // would end after 10 of the 13 bytes. The zero and the line end must arrive unchanged.
        QTest::newRow("JPG in capitals") << "Cover.JPG" << QByteArray("jpeg bytes\0\r\n", 13) << 1
                                         << QByteArray("jpeg bytes\0\r\n", 13);
        // The name holds both .jpg and .bmp. The stored bytes equal the bitmap's, so the file was
        // copied and not converted.
        QTest::newRow(".jpg anywhere wins") << "cover.jpg.bmp" << bmp << 120 << bmp;
        QTest::newRow("folder named .jpg") << "x.Jpg.d/cover.bmp" << bmp << 7 << bmp;
        // An existing empty file is copied as it is; the placeholder does not step in for it.
        QTest::newRow("empty file") << "pusty.jpg" << QByteArray("") << 7 << QByteArray("");
        QTest::newRow("no path: placeholder") << "" << none << 7 << Store::brak;
        QTest::newRow("missing file: placeholder") << "nie ma.bmp" << none << 7 << Store::brak;
        // The closing slash tells copies() to make a folder of this name. The path holds .jpg, yet
        // a folder cannot be read as a picture.
        QTest::newRow("folder: placeholder") << "katalog.jpg/" << none << 7 << Store::brak;
    }
    void copies()
    {
        QFETCH(QString, chosen);
        QFETCH(QByteArray, content);
        QFETCH(qint32, n);
        QFETCH(QByteArray, stored);
        Store s;
        const QString name = QString::number(n) + ".jpg";
        // Something already stands under the number, so each row also shows that it is replaced
        // whole, even by an empty file.
        writeBytes(s.folder + name, "an older picture of that number");
        const QString path = chosen.isEmpty()   ? QString()
                             : content.isNull() ? s.path(chosen)
                                                : s.place(chosen, content);
        if (chosen.endsWith('/'))
            QDir().mkpath(path);
        // The answer is the bare file name without the folder, the number unpadded: 7 gives
        // "7.jpg".
        QCOMPARE(zapiszZdjecie(s.folder, path, n), std::optional<QByteArray>(name.toLatin1()));
        QCOMPARE(fileBytes(s.folder + name), stored);
        QCOMPARE(s.sink.messages, QStringList());
        QCOMPARE(fileBytes(s.folder + "brak.jpg"), Store::brak);
    }

    void converts_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QByteArray>("content");
        // Neither side is a multiple of 4 or 8, so padding has to be handled: a 24-bit bitmap row
        // is 37 * 3 = 111 bytes filled up to 112, and JPEG blocks are 8 pixels wide.
        const QImage image = twoColours(37, 23);
        QTest::newRow("bmp") << "cover.bmp" << encoded(image, "BMP");
        QTest::newRow("BMP, Polish name") << QString::fromUtf8("Okładka.BMP") << encoded(image, "BMP");
        // Here the pixels are indices into a colour table, so the colours come out right only if
        // the table is applied.
        QTest::newRow("bmp, 8 bits") << "szary.bmp" << encoded(image.convertToFormat(QImage::Format_Indexed8), "BMP");
        // The path holds ".bmp", so it is converted; its extension picks the decoder.
        QTest::newRow(".bmp.png") << "cover.bmp.png" << encoded(image, "PNG");
    }
    void converts()
    {
        QFETCH(QString, chosen);
        QFETCH(QByteArray, content);
        Store s;
        QCOMPARE(zapiszZdjecie(s.folder, s.place(chosen, content), 3), std::optional<QByteArray>("3.jpg"));
        const QByteArray jpeg = fileBytes(s.folder + "3.jpg");

        const auto parts = segments(jpeg);
        // Ends the test on failure, which keeps the indexing of parts[0] below within the list.
        QVERIFY(parts.size() > 3);
        QCOMPARE(parts[0].first, uchar(0xE0));
        // The length 5 takes in the zero byte that closes the identifier.
        QVERIFY(parts[0].second.startsWith(QByteArray("JFIF\0", 5)));
        QList<uchar> markers;
        for (const auto &[marker, body] : parts)
            markers << marker;
        QVERIFY(markers.contains(0xC0)); // baseline
        // 0xC2 would be the frame header of a progressive JPEG.
        QVERIFY(!markers.contains(0xC2));
        // The walk got as far as the scan, so the segment lengths before it are consistent.
        QCOMPARE(markers.last(), uchar(0xDA));
        QVERIFY(jpeg.endsWith("\xFF\xD9"));
        // libjpeg's luminance table at quality 60 begins with 16 * 0.8 = 13.
        const auto dqt = std::find_if(parts.begin(), parts.end(), [](const auto &p) { return p.first == 0xDB; });
        QVERIFY(dqt != parts.end());
        // Byte 0 of the body holds the table's precision and number, so the first table value is
        // byte 1. Quality 60 scales by 200 - 2 * 60 = 80 percent: (16 * 80 + 50) / 100 = 13 in
        // whole numbers.
        QCOMPARE(int(uchar(dqt->second[1])), 13);

        // QBuffer takes only a non-const pointer; the reader opens it for reading, so the bytes
        // stay as they are.
        QBuffer buffer(const_cast<QByteArray *>(&jpeg));
        QImageReader reader(&buffer, "jpeg");
        const QImage back = reader.read();
        QCOMPARE(back.size(), QSize(37, 23));
        // JPEG is lossy, so the colours are checked against limits, not exact values. Columns 4
        // and 32 lie well away from the edge at column 18, where red and blue blur.
        QVERIFY(qRed(back.pixel(4, 11)) > 200 && qBlue(back.pixel(4, 11)) < 60);
        QVERIFY(qBlue(back.pixel(32, 11)) > 200 && qRed(back.pixel(32, 11)) < 60);
        QCOMPARE(fileBytes(s.path(chosen)), content);
    }

    void refusesOtherFormats_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QByteArray>("content");
        const QImage image = twoColours(4, 4);
        // The content is a valid JPEG, but ".jpeg" does not contain ".jpg": the path decides, not
        // the bytes.
        QTest::newRow("jpeg") << "cover.jpeg" << encoded(image, "JPEG");
        QTest::newRow("gif") << "cover.gif" << QByteArray("GIF89a\x01\x00\x01\x00\x00\x00\x00;", 14);
        QTest::newRow("png") << "cover.png" << encoded(image, "PNG");
        QTest::newRow("no extension") << "cover" << encoded(image, "BMP");
    }
    void refusesOtherFormats()
    {
        QFETCH(QString, chosen);
        QFETCH(QByteArray, content);
        Store s;
        // No value means the format was refused. A picture that merely could not be written still
        // answers with its name, as the tests below show.
        QCOMPARE(zapiszZdjecie(s.folder, s.place(chosen, content), 4), std::nullopt);
        QCOMPARE(s.sink.messages, QStringList{QString::fromUtf8("Nieobsługiwany format pliku")});
        QCOMPARE(s.pictures(), QStringList{"brak.jpg"});
    }

    // The picture copy shows no message for files it cannot open or create:
    // a missing placeholder gives an empty picture, a picture folder that
    // cannot take the file gets none.
    void pictureCopyPassesOverFileFaults_data()
    {
        QTest::addColumn<bool>("placeholder");
        QTest::addColumn<QString>("folder"); // under the test folder
        QTest::addColumn<bool>("pictureIsFolder");
        QTest::addColumn<QByteArray>("written");
        QTest::newRow("placeholder missing: empty picture") << false << "Images/" << false << QByteArray("");
        QTest::newRow("picture folder missing") << true << "nie ma/" << false << QByteArray("<missing>");
        QTest::newRow("picture name is a folder") << true << "Images/" << true << QByteArray("<missing>");
    }
    void pictureCopyPassesOverFileFaults()
    {
        QFETCH(bool, placeholder);
        QFETCH(QString, folder);
        QFETCH(bool, pictureIsFolder);
        QFETCH(QByteArray, written);
        Store s;
        if (!placeholder)
            QFile::remove(s.folder + "brak.jpg");
        if (pictureIsFolder)
            QDir().mkpath(s.folder + "4.jpg");
        // Starts as true, so the rows that expect false prove that the call sets it.
        bool zapisane = true;
        // The empty path leads to the placeholder. The name comes back even when nothing was
        // written; only the flag tells the difference.
        QCOMPARE(zapiszZdjecie(s.path(folder), QString(), 4, &zapisane), std::optional<QByteArray>("4.jpg"));
        QCOMPARE(fileBytes(s.path(folder + "4.jpg")), written);
        // An empty picture counts as written, a missing one does not.
        QCOMPARE(zapisane, written != "<missing>");
        QCOMPARE(s.sink.messages + s.sink.fileErrors, QStringList());
    }

    // A picture too large to hold in memory: the file error box, and the
    // step goes on with no picture written.
    void pictureTooLargeForMemory()
    {
        // In mode 1 the kernel grants any request for memory, so the allocation would not fail as
        // this test needs.
        QFile limit("/proc/sys/vm/overcommit_memory");
        if (limit.open(QIODevice::ReadOnly) && limit.readAll().trimmed() == "1")
            QSKIP("memory is overcommitted without limit here");
        Store s;
        QFile big(s.path("ogromny.jpg"));
        QVERIFY(big.open(QIODevice::WriteOnly));
        // 2^43 bytes are 8 TiB. The shift is done in 64 bits, as it would overflow an int.
        if (!big.resize(qint64(1) << 43)) // sparse: takes no disk space
            QSKIP("the file system holds no file this large");
        big.close();
        QCOMPARE(zapiszZdjecie(s.folder, big.fileName(), 5), std::optional<QByteArray>("5.jpg"));
        QCOMPARE(s.sink.fileErrors, QStringList{QString::fromUtf8("Błąd pliku: Błąd zapisu pliku")});
        QVERIFY(!QFile::exists(s.folder + "5.jpg"));
    }

    // A tree file's copy is written as the data files are: a copy that
    // cannot be made is an error naming the file with the system's reason,
    // and leaves no empty, half or temporary file behind.
    void copyFailsWithTheError_data()
    {
        QTest::addColumn<QString>("source");      // under the test folder; "zrodlo" holds "abc"
        QTest::addColumn<QString>("destination"); // under the test folder
        QTest::addColumn<QString>("error");       // {src} and {dst} stand for the full paths
        QTest::addColumn<QString>("file");        // the error's file: "src" or "dst"
        QTest::newRow("missing source") << "nie ma"
                                        << "kopia"
                                        << "Cannot open file {src}"
                                        << "src";
        QTest::newRow("source is a folder") << "Images"
                                            << "kopia"
                                            << "Cannot open file {src}"
                                            << "src";
        QTest::newRow("destination folder missing")
            << "zrodlo"
            << "nie ma/kopia"
            << "Cannot create file {dst}\n" + LineFile::systemReason(ENOENT) << "dst";
        // The expected reason is built from the error number by the program's own function, so the
        // row does not depend on the system's wording. Failures of the source carry no such second
        // line.
        QTest::newRow("destination is a folder")
            << "zrodlo"
            << "Images"
            << "Cannot create file {dst}\n" + LineFile::systemReason(EISDIR) << "dst";
        QTest::newRow("destination read-only")
            << "zrodlo"
            << "tylko do odczytu"
            << "Cannot create file {dst}\n" + LineFile::systemReason(EACCES) << "dst";
    }
    void copyFailsWithTheError()
    {
        QFETCH(QString, source);
        QFETCH(QString, destination);
        QFETCH(QString, error);
        QFETCH(QString, file);
        Store s;
        writeBytes(s.path("zrodlo"), "abc");
        writeBytes(s.path("tylko do odczytu"), "stara");
        // Comes after the content is written, since the file refuses writing from here on.
        QFile::setPermissions(s.path("tylko do odczytu"), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
        // Taken once the setup is complete. Hidden entries are listed too, so a temporary file
        // with a leading dot would show in the second listing.
        const QStringList before = QDir(s.dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        const QString src = s.path(source), dst = s.path(destination);
        // These stay empty if nothing is thrown, so a copy that wrongly succeeds fails the first
        // comparison.
        QString caught, caughtFile, reason;
        try {
            kopiujPlik(src, dst);
        } catch (const PlytomirError &e) {
            caught = e.message();
            caughtFile = e.file();
            reason = e.reason();
        }
        QCOMPARE(caught, QString(error).replace("{src}", src).replace("{dst}", dst));
        QCOMPARE(caughtFile, file == "src" ? src : dst);
        // The reason is all that follows the first line break of the message, hence empty for the
        // rows where the source fails.
        QCOMPARE(reason, caught.section(u'\n', 1));
        QCOMPARE(QDir(s.dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), before);
        QCOMPARE(fileBytes(s.path("tylko do odczytu")), "stara");
        QCOMPARE(s.sink.messages + s.sink.fileErrors, QStringList());
    }

    // A tree file too large to hold in memory: an error naming it, nothing written.
    void copyOfAFileTooLargeForMemory()
    {
        QFile limit("/proc/sys/vm/overcommit_memory");
        if (limit.open(QIODevice::ReadOnly) && limit.readAll().trimmed() == "1")
            QSKIP("memory is overcommitted without limit here");
        Store s;
        QFile big(s.path("ogromny"));
        QVERIFY(big.open(QIODevice::WriteOnly));
        if (!big.resize(qint64(1) << 43)) // sparse: takes no disk space
            QSKIP("the file system holds no file this large");
        big.close();
        QString caught;
        try {
            kopiujPlik(big.fileName(), s.path("kopia"));
        } catch (const PlytomirError &e) {
            caught = e.message();
        }
        // Unlike the picture copy, which shows a box and goes on, this one throws, with the file
        // named on a second line.
        QCOMPARE(caught, outOfMemoryText() + "\nPlik " + big.fileName());
        QVERIFY(!QFile::exists(s.path("kopia")));
    }

    void conversionErrors_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QByteArray>("content"); // null: no file
        QTest::addColumn<QString>("destination");
        QTest::addColumn<QString>("error"); // {src} and {dst} stand for the full paths
        const QByteArray bmp = encoded(twoColours(10, 7), "BMP");
        QTest::newRow("missing source") << "nie.bmp" << QByteArray() << "1.jpg"
                                        << "Cannot open file {src}";
        QTest::newRow("text as bmp") << "zla.bmp" << QByteArray("no bitmap") << "1.jpg"
                                     << "Bitmap image is not valid";
        // The extension picks the decoder, so valid PNG data under .bmp is refused.
        QTest::newRow("png as bmp") << "png.bmp" << encoded(twoColours(4, 4), "PNG") << "1.jpg"
                                    << "Bitmap image is not valid";
        // The file holds 7 rows. At 24 bits a row of 10 pixels takes 32 bytes, so 4000 rows would
        // need 128000 bytes that are not there.
        QTest::newRow("header claims 4000 rows") << "klamie.bmp" << withHeight(bmp, 4000) << "1.jpg"
                                                 << "Bitmap image is not valid";
        // 32 bytes times 2^30 rows is 2^35, which wraps to 0 in 32 bits. The error must still be
        // the invalid bitmap, not a lack of memory.
        QTest::newRow("header claims 2^30 rows") << "klamie.bmp" << withHeight(bmp, 1 << 30) << "1.jpg"
                                                 << "Bitmap image is not valid";
        QTest::newRow("cut short") << "urwany.bmp" << bmp.left(bmp.size() - 10) << "1.jpg"
                                   << "Bitmap image is not valid";
        // The message quotes the extension with its capitals as given; without one, as in the next
        // row, only the dot remains.
        QTest::newRow("unknown extension") << "okladka.XyZ" << bmp << "1.jpg"
                                           << "Unknown picture file extension (.XyZ)";
        QTest::newRow("no extension") << "okladka" << bmp << "1.jpg"
                                      << "Unknown picture file extension (.)";
        // libjpeg's own refusal reaches the caller instead of ending the program.
        QTest::newRow("too wide for JPEG")
            << "szeroki.bmp" << encoded(QImage(70000, 1, QImage::Format_RGB888), "BMP") << "1.jpg"
            << "Maximum supported image dimension is 65500 pixels";
        QTest::newRow("destination folder missing") << "dobry.bmp" << bmp << "brak/1.jpg"
                                                    << "Cannot create file {dst}\n" + LineFile::systemReason(ENOENT);
    }
    void conversionErrors()
    {
        QFETCH(QString, source);
        QFETCH(QByteArray, content);
        QFETCH(QString, destination);
        QFETCH(QString, error);
        Store s;
        if (!content.isNull())
            s.place(source, content);
        const QString cel = s.folder + destination;
        QString caught;
        try {
            // The destination comes first here, the reverse of kopiujPlik.
            konwertujNaJpg(cel, s.path(source));
        } catch (const PlytomirError &e) {
            caught = e.message();
        }
        QCOMPARE(caught, QString(error).replace("{src}", s.path(source)).replace("{dst}", cel));
        // A failed conversion leaves no picture behind, not even a half-written one.
        QCOMPARE(s.pictures(), QStringList{"brak.jpg"});
    }

    // Numbers go up by one and never wrap: at the largest 32-bit number the
    // counter stays and the step that asked stops.
    void numbersNeverWrap_data()
    {
        QTest::addColumn<qint32>("counter");
        QTest::addColumn<qint32>("number"); // 0: none left
        constexpr qint32 last = std::numeric_limits<qint32>::max();
        QTest::newRow("first") << 0 << 1;
        QTest::newRow("next") << 41 << 42;
        QTest::newRow("the last one") << last - 1 << last;
        QTest::newRow("none left") << last << 0;
    }
    void numbersNeverWrap()
    {
        QFETCH(qint32, counter);
        QFETCH(qint32, number);
        const qint32 before = counter;
        // Keeps its 0 when nextNumber throws, which matches the row where no number is left.
        qint32 got = 0;
        QString error;
        try {
            got = nextNumber(counter);
        } catch (const PlytomirError &e) {
            error = e.message();
        }
        QCOMPARE(got, number);
        // The counter is passed by reference: on success it equals the number handed out, on an
        // error it keeps its old value.
        QCOMPARE(counter, number ? number : before);
        QCOMPARE(error.isEmpty(), number != 0);
    }

    void containsIgnoresCase_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("fragment");
        QTest::addColumn<bool>("found");
        QTest::newRow("capitals") << "/a/COVER.JPG"
                                  << ".jpg" << true;
        QTest::newRow("middle") << "/a/x.JpG.d/c.bmp"
                                << ".jpg" << true;
        // Folding only ASCII letters would miss this one, as Ł, Ó and Ź lie outside ASCII.
        QTest::newRow("Polish letters") << QString::fromUtf8("/zdjęcia/ŁÓDŹ.bmp") << QString::fromUtf8("łódź") << true;
        QTest::newRow(".jpeg is not .jpg") << "/a/c.jpeg"
                                           << ".jpg" << false;
        QTest::newRow("empty text") << ""
                                    << ".bmp" << false;
    }
    void containsIgnoresCase()
    {
        QFETCH(QString, text);
        QFETCH(QString, fragment);
        QFETCH(bool, found);
        QCOMPARE(zawiera(text, fragment), found);
    }
};

// Runs without a GUI application object, so no display is needed; QImage works without one. The
// moc include below is required because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(TestPictureStore)
#include "tst_picturestore.moc"
