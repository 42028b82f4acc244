// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/error.h"
#include "storage/linefile.h"
#include "testfiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>

namespace {

ino_t inode(const QString &path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : 0;
}

QStringList filesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
}

} // namespace

class TestLineFile : public QObject {
    Q_OBJECT
private slots:
    void split_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QList<QByteArray>>("lines");
        QTest::addColumn<int>("nulLine"); // where a NUL byte stopped the reading, from 1
        using L = QList<QByteArray>;
        QTest::newRow("empty") << QByteArray() << L{} << 0;
        QTest::newRow("crlf") << QByteArray("a\r\nb\r\n") << L{"a", "b"} << 0;
        QTest::newRow("lone cr") << QByteArray("a\rb\r") << L{"a", "b"} << 0;
        QTest::newRow("lone lf") << QByteArray("a\nb") << L{"a", "b"} << 0;
        QTest::newRow("lf then cr ends two lines") << QByteArray("a\n\rb") << L{"a", "", "b"} << 0;
        QTest::newRow("unended last line") << QByteArray("a\r\nb") << L{"a", "b"} << 0;
        QTest::newRow("only an end") << QByteArray("\r\n") << L{""} << 0;
        QTest::newRow("nul ends the text") << QByteArray("a\r\nb\0c\r\nd", 10) << L{"a", "b"} << 2;
        QTest::newRow("nul first") << QByteArray("\0a\r\n", 4) << L{} << 1;
        QTest::newRow("nul starting a line after mixed ends")
            << QByteArray("a\rb\nc\r\n\0d\r\n", 11) << L{"a", "b", "c"} << 4;
        QTest::newRow("nul after a lone cr") << QByteArray("a\r\0", 3) << L{"a"} << 2;
        QTest::newRow("polish bytes kept") << QByteArray("\xA5\xB9\xB3\r\n") << L{"\xA5\xB9\xB3"} << 0;
    }
    void split()
    {
        QFETCH(QByteArray, data);
        QFETCH(QList<QByteArray>, lines);
        QFETCH(int, nulLine);
        QCOMPARE(LineFile::split(data), lines);
        QCOMPARE(LineFile::count(data), lines.size());
        LineFile::Reader reader(data);
        QCOMPARE(reader.stoppedAtNul(), nulLine > 0);
        QCOMPARE(reader.nulLine(), qsizetype(nulLine));
        QList<QByteArray> walked;
        while (!reader.atEnd())
            walked.append(reader.next());
        QCOMPARE(walked, lines);
    }

    void writeIsExactAndReadsBack()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("x.dat");
        const QList<QByteArray> lines{"Zupe\xB3nie", "", "\xAF\xF3\xB3w"};
        LineFile::write(path, lines);
        QCOMPARE(fileBytes(path), QByteArray("Zupe\xB3nie\r\n\r\n\xAF\xF3\xB3w\r\n"));
        QCOMPARE(LineFile::read(path), lines);
        LineFile::write(path, {});
        QCOMPARE(fileBytes(path), QByteArray());
    }

    // A file is read whole into either kind of buffer, a NUL after its
    // bytes, whatever its size: empty, around a page, across 2 MB pages,
    // and a file that says it is empty but is not (the buffer grows).
    void readsTheWholeFile_data()
    {
        QTest::addColumn<qsizetype>("size");
        for (qsizetype size : {0, 1, 4095, 4096, 4097, (3 << 20) + 5})
            QTest::addRow("%lld bytes", qlonglong(size)) << size;
        QTest::newRow("a file that says it is empty") << qsizetype(-1);
    }
    void readsTheWholeFile()
    {
        QFETCH(qsizetype, size);
        QTemporaryDir dir;
        QString path = QStringLiteral("/proc/self/maps");
        QByteArray bytes;
        if (size >= 0) {
            path = dir.filePath("x.dat");
            for (qsizetype i = 0; i < size; ++i)
                bytes.append(char('a' + i % 23));
            writeBytes(path, bytes);
        }
        HugeBytes kept;
        LineFile::readInto(path, kept);
        QByteArray reused("left from the file before");
        LineFile::readInto(path, reused);
        const QByteArray read(kept.data(), qsizetype(kept.size()));
        QCOMPARE(kept.data()[kept.size()], '\0');
        if (size >= 0) {
            QCOMPARE(read, bytes);
            QCOMPARE(reused, bytes);
        } else {
            // The system's own listing of the process: as long as a page or
            // more, the same lines at either read.
            QVERIFY2(read.size() > 4096, qPrintable(QString::number(read.size())));
            QCOMPARE(read.count('\n'), reused.count('\n'));
        }
    }

    // A file built line by line goes to the disk in pieces: the same bytes as
    // the whole file written at once, whatever falls on the pieces' edges.
    void builtFileIsWrittenExactly_data()
    {
        constexpr qsizetype piece = LineFile::kPieceSize;
        QTest::addColumn<QList<QByteArray>>("lines");
        auto filler = [](qsizetype length, char c) { return QByteArray(length, c); };
        QTest::newRow("nothing") << QList<QByteArray>{};
        QTest::newRow("one short line") << QList<QByteArray>{"Zupe\xB3nie"};
        QTest::newRow("a piece exactly") << QList<QByteArray>{filler(piece - 2, 'a')};
        QTest::newRow("CR LF across the edge") << QList<QByteArray>{filler(piece - 1, 'a'), "b"};
        QTest::newRow("one byte over") << QList<QByteArray>{filler(piece - 2, 'a'), ""};
        QTest::newRow("a line longer than pieces")
            << QList<QByteArray>{"x", filler(3 * piece + 5, 'l'), "y", filler(piece - 10, 'z')};
        QList<QByteArray> many;
        for (int i = 0; many.size() < 250000; ++i)
            many.append(QByteArray::number(i * 7919) + (i % 3 ? " \xAF\xF3\xB3w" : ""));
        QTest::newRow("many lines, several pieces") << many;
    }

    void builtFileIsWrittenExactly()
    {
        QFETCH(QList<QByteArray>, lines);
        QTemporaryDir dir;
        const QString path = dir.filePath("danefilm.dat");
        writeBytes(path, "old\r\n");
        auto build = [&](LineFile::Builder &out) {
            for (const QByteArray &l : lines)
                out.line(l);
        };
        LineFile::writeAll(path, build, LineFile::Previous::Keep);
        QCOMPARE(fileBytes(path), LineFile::join(lines));
        QCOMPARE(fileBytes(path + "~"), QByteArray("old\r\n"));
        LineFile::writeAll(path, build, LineFile::Previous::Keep); // a second time, in the kept buffers
        QCOMPARE(fileBytes(path), LineFile::join(lines));
        QCOMPARE(filesIn(dir.path()), QStringList({"danefilm.dat", "danefilm.dat~"}));
    }

    // A built file that cannot be written whole, failing several pieces in,
    // leaves the old file whole and no temporary file.
    void failedBuiltWriteKeepsOldFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("x.dat");
        LineFile::write(path, {"old"});
        QString error;
        withFileSizeLimit(rlim_t(LineFile::kPieceSize * 5 / 2), [&] {
            error = errorOf([&] {
                LineFile::writeAll(path, [](LineFile::Builder &out) {
                    for (int i = 0; i < 400000; ++i)
                        out.line("0123456789");
                });
            });
        });
        QCOMPARE(error, "Stream write error\n" + LineFile::systemReason(EFBIG));
        QCOMPARE(fileBytes(path), QByteArray("old\r\n"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"x.dat"});
    }

    void errorsNameTheFile()
    {
        QTemporaryDir dir;
        const QString missing = dir.filePath("nie/ma.dat");
        QCOMPARE(errorOf([&] { LineFile::read(missing); }), "Cannot open file " + missing);
        QCOMPARE(errorOf([&] { LineFile::write(missing, {"a"}); }),
                 "Cannot create file " + missing + "\n" + LineFile::systemReason(ENOENT));
        // a pipe under the name is refused at once, never waited on
        const QString pipe = dir.filePath("pipe");
        QCOMPARE(mkfifo(QFile::encodeName(pipe).constData(), 0644), 0);
        QCOMPARE(errorOf([&] { LineFile::read(pipe); }), "Cannot open file " + pipe);
        // the reason is the C library's text, in Polish where it has one
        QVERIFY2(QStringList({"No space left on device", "Brak miejsca na urz\u0105dzeniu"})
                     .contains(LineFile::systemReason(ENOSPC)),
                 qPrintable(LineFile::systemReason(ENOSPC)));
    }

    // A file that may not be replaced stays as it is, and the error says why
    // on a second line: a missing folder, a read-only file, a folder or a
    // pipe or a link to nothing under the name, a write stopped by the file
    // size limit.
    void refusedWritesKeepWhatIsThere_data()
    {
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("reason");
        QTest::newRow("missing folder") << "missing folder"
                                        << "Cannot create file " << LineFile::systemReason(ENOENT);
        QTest::newRow("read-only file") << "read-only file"
                                        << "Cannot create file " << LineFile::systemReason(EACCES);
        QTest::newRow("folder") << "folder"
                                << "Cannot create file " << LineFile::systemReason(EISDIR);
        QTest::newRow("pipe") << "pipe"
                              << "Cannot create file " << QString::fromUtf8("To nie jest zwykły plik");
        QTest::newRow("link to nothing") << "link to nothing"
                                         << "Cannot create file "
                                         << QString::fromUtf8("Dowiązanie symboliczne do pliku elsewhere.dat, "
                                                              "którego nie ma");
        QTest::newRow("file size limit") << "limit"
                                         << "Stream write error" << LineFile::systemReason(EFBIG);
    }
    void refusedWritesKeepWhatIsThere()
    {
        QFETCH(QString, what);
        QFETCH(QString, error);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        QString path = dir.filePath("x.dat");
        if (what == "missing folder")
            path = dir.filePath("nie/x.dat");
        else if (what == "folder")
            QVERIFY(QDir(dir.path()).mkdir("x.dat"));
        else if (what == "pipe")
            QCOMPARE(mkfifo(QFile::encodeName(path).constData(), 0644), 0);
        else if (what == "link to nothing")
            QCOMPARE(symlink("elsewhere.dat", QFile::encodeName(path).constData()), 0);
        else
            writeBytes(path, "old\r\n");
        if (what == "read-only file")
            QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        const QString before = QFileInfo(path).isFile() ? QString::fromLatin1(fileBytes(path)) : QString();
        const QStringList files = filesIn(dir.path());
        QString caught;
        withFileSizeLimit(1000, [&] {
            caught = errorOf([&] { LineFile::writeAll(path, QByteArray(5000, 'x'), LineFile::Previous::Keep); });
        });
        if (error.startsWith("Cannot create file"))
            error += path;
        QCOMPARE(caught, error + "\n" + reason);
        QVERIFY(!reason.isEmpty());
        QCOMPARE(QFileInfo(path).isFile() ? QString::fromLatin1(fileBytes(path)) : QString(), before);
        QCOMPARE(QFileInfo(path).isDir(), what == "folder");
        QCOMPARE(filesIn(dir.path()), files); // no temporary file, no "~"
    }

    // Each data file write keeps the version it replaces as "<name>~": the
    // old file itself under a second name, one generation only.
    void keepsOnePreviousGeneration()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("danefilm.dat");
        LineFile::writeAll(path, "v1", LineFile::Previous::Keep);
        QVERIFY(!QFile::exists(path + "~"));
        const ino_t first = inode(path);
        LineFile::writeAll(path, "v2", LineFile::Previous::Keep);
        QCOMPARE(fileBytes(path), QByteArray("v2"));
        QCOMPARE(fileBytes(path + "~"), QByteArray("v1"));
        QCOMPARE(inode(path + "~"), first); // not a copy
        LineFile::writeAll(path, "v3", LineFile::Previous::Keep);
        QCOMPARE(fileBytes(path + "~"), QByteArray("v2"));
        LineFile::writeAll(path, "v4"); // tree files and pictures keep none
        QCOMPARE(fileBytes(path + "~"), QByteArray("v2"));
        QCOMPARE(filesIn(dir.path()), QStringList({"danefilm.dat", "danefilm.dat~"}));
    }

    // A folder that takes no new file (shared, not writable by the user)
    // holding a file the user may write: the file is written in place.
    // A file the user may not write there is refused.
    void writesInPlaceWhereTheFolderTakesNoNewFile()
    {
        QTemporaryDir dir;
        const QString shared = dir.filePath("wspolny");
        QVERIFY(QDir(dir.path()).mkdir("wspolny"));
        const QString path = shared + "/danefilm.dat", theirs = shared + "/danegry.dat";
        writeBytes(path, "old contents\r\n");
        writeBytes(theirs, "theirs\r\n");
        QVERIFY(::chmod(QFile::encodeName(path).constData(), 0666) == 0);
        QVERIFY(::chmod(QFile::encodeName(theirs).constData(), 0644) == 0);
        QVERIFY(::chmod(QFile::encodeName(dir.path()).constData(), 0755) == 0);
        QVERIFY(::chmod(QFile::encodeName(shared).constData(), 0555) == 0);
        const ino_t before = inode(path);
        QString longer, shorter, refused, built, builtRefused;
        asOrdinaryUser([&] {
            longer = errorOf(
                [&] { LineFile::writeAll(path, "a longer text than before\r\n", LineFile::Previous::Keep); });
            QCOMPARE(fileBytes(path), QByteArray("a longer text than before\r\n"));
            shorter = errorOf([&] { LineFile::writeAll(path, "short\r\n", LineFile::Previous::Keep); });
            refused = errorOf([&] { LineFile::writeAll(theirs, "mine\r\n"); });
            built = errorOf([&] {
                LineFile::writeAll(
                    path, [](LineFile::Builder &out) { out.line("built"); }, LineFile::Previous::Keep);
            });
            QCOMPARE(fileBytes(path), QByteArray("built\r\n"));
            builtRefused = errorOf(
                [&] { LineFile::writeAll(theirs, [](LineFile::Builder &out) { out.line("mine"); }); });
            LineFile::writeAll(path, "short\r\n");
        });
        QCOMPARE(built, QString());
        QCOMPARE(builtRefused, refused);
        QVERIFY(::chmod(QFile::encodeName(shared).constData(), 0755) == 0);
        QCOMPARE(longer, QString());
        QCOMPARE(shorter, QString());
        QCOMPARE(fileBytes(path), QByteArray("short\r\n"));
        QCOMPARE(inode(path), before);
        QCOMPARE(refused, "Cannot create file " + theirs + "\n" + LineFile::systemReason(EACCES));
        QCOMPARE(fileBytes(theirs), QByteArray("theirs\r\n"));
        QCOMPARE(filesIn(shared), QStringList({"danefilm.dat", "danegry.dat"}));
    }

    // A version another program left under a file's name is kept beside it
    // before a write replaces it: as a second name of that file, or as a
    // copy where the folder cannot give it one (a link to a file on another
    // file system); where neither can be made (a folder that takes no new
    // file), the write is refused, naming the file, the name and the
    // reason, and that version stays as it is.
    void outsideVersionIsKeptBesideTheFile_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("second name") << "second name";
        QTest::newRow("copy") << "copy";
        QTest::newRow("refused") << "refused";
    }
    void outsideVersionIsKeptBesideTheFile()
    {
        QFETCH(QString, how);
        QTemporaryDir dir;
        const QString folder = dir.filePath("Dane");
        QVERIFY(QDir(dir.path()).mkdir("Dane"));
        const QString path = folder + "/danefilm.dat", aside = path + ".z-innego-programu";
        QString file = path; // the file itself
        QTemporaryDir elsewhere(QStringLiteral("/dev/shm/plytomir-XXXXXX"));
        if (how == "copy") {
            struct stat here {
            }, there{};
            if (!elsewhere.isValid() || ::stat(QFile::encodeName(dir.path()).constData(), &here) != 0 ||
                ::stat(QFile::encodeName(elsewhere.path()).constData(), &there) != 0 || here.st_dev == there.st_dev)
                QSKIP("no other file system at /dev/shm");
            file = elsewhere.filePath("danefilm.dat");
            QVERIFY(QFile::link(file, path));
        }
        writeBytes(file, "read\r\n");
        LineFile::Watched watched;
        watched.read(path);
        writeBytes(file, "theirs, changed\r\n");
        const ino_t theirs = inode(file);
        QString error;
        QStringList kept;
        const auto write = [&] {
            error = errorOf([&] {
                LineFile::writeAll(path, "ours\r\n", LineFile::Previous::Drop, watched.beforeReplace(path));
                kept = watched.written(path);
            });
        };
        if (how == "refused") {
            QVERIFY(::chmod(QFile::encodeName(path).constData(), 0666) == 0);
            QVERIFY(::chmod(QFile::encodeName(dir.path()).constData(), 0755) == 0);
            QVERIFY(::chmod(QFile::encodeName(folder).constData(), 0555) == 0);
            asOrdinaryUser(write);
            QVERIFY(::chmod(QFile::encodeName(folder).constData(), 0755) == 0);
            QCOMPARE(error, QString::fromUtf8("Plik %1 został zmieniony przez inny program, a tamtej wersji nie udało "
                                              "się zachować jako %2, więc nie został nadpisany\n")
                                    .arg(path, aside) +
                                LineFile::systemReason(EACCES));
            QCOMPARE(fileBytes(path), QByteArray("theirs, changed\r\n"));
            QCOMPARE(filesIn(folder), QStringList{"danefilm.dat"});
            return;
        }
        write();
        QCOMPARE(error, QString());
        QCOMPARE(kept, QStringList{aside});
        QCOMPARE(fileBytes(path), QByteArray("ours\r\n"));
        QCOMPARE(fileBytes(aside), QByteArray("theirs, changed\r\n"));
        QCOMPARE(inode(aside) == theirs, how == "second name");
        QCOMPARE(QFileInfo(path).isSymLink(), how == "copy"); // the link stays; the file it names is replaced
        QCOMPARE(QFileInfo(aside).isSymLink(), false);
        // Written by this run now: the next write keeps nothing.
        LineFile::writeAll(path, "ours again\r\n", LineFile::Previous::Drop, watched.beforeReplace(path));
        QCOMPARE(watched.written(path), QStringList());
        QCOMPARE(filesIn(folder), QStringList({"danefilm.dat", "danefilm.dat.z-innego-programu"}));
    }

    // Only the temporary files of interrupted writes of the files named go:
    // with the program's mark or the older ".tmp-". Another program's
    // hidden temporary files stay, under either mark.
    void removesLeftoversOfInterruptedWrites()
    {
        QTemporaryDir dir;
        const QStringList left{".danefilm.dat.plytomir-tmp-Ab12Cd", ".7.jpg.plytomir-tmp-000000",
                               ".danefilm.dat.tmp-Ab12Cd", ".7.jpg.tmp-000000", ".12.tmp-a1B2c3"};
        const QStringList kept{"danefilm.dat",
                               "danefilm.dat~",
                               ".ukryty",
                               "a.tmp-123456",
                               ".b.tmp-12345",
                               ".c.tmp-1234567",
                               ".tmp-123456",
                               ".notatki.tmp-200901",
                               ".dane.dat.tmp-Ab12Cd",
                               ".7.png.tmp-000000",
                               "x.plytomir-tmp-Ab12Cd",
                               ".x.plytomir-tmp-Ab12C",
                               ".plytomir-tmp-Ab12Cd",
                               ".danefilm.dat.plytomir-tmp-Ab12Cd~",
                               ".notatki.txt.plytomir-tmp-x1Y2z3",
                               ".danefilm.dat~.plytomir-tmp-Ab12Cd"};
        for (const QString &name : left + kept)
            writeBytes(dir.filePath(name), "x");
        LineFile::removeLeftovers(dir.path(), QStringLiteral("danefilm\\.dat|[0-9]+(?:\\.jpg)?"));
        QStringList expected = kept;
        expected.sort();
        QStringList remaining = filesIn(dir.path());
        remaining.sort();
        QCOMPARE(remaining, expected);
    }

    // A write that cannot complete (here: the file size limit, which holds
    // for root too) leaves the previous file whole.
    void failedWriteKeepsOldFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("x.dat");
        LineFile::write(path, {"old"});
        QString error;
        withFileSizeLimit(
            1000, [&] { error = errorOf([&] { LineFile::write(path, QList<QByteArray>(500, "0123456789")); }); });
        QCOMPARE(error, "Stream write error\n" + LineFile::systemReason(EFBIG));
        QCOMPARE(fileBytes(path), QByteArray("old\r\n"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"x.dat"}); // no temporary left
    }
};

QTEST_GUILESS_MAIN(TestLineFile)
#include "tst_linefile.moc"
