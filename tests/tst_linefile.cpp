#include "model/error.h"
#include "storage/linefile.h"
#include "testfiles.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TestLineFile : public QObject {
    Q_OBJECT
private slots:
    void split_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QList<QByteArray>>("lines");
        using L = QList<QByteArray>;
        QTest::newRow("empty") << QByteArray() << L{};
        QTest::newRow("crlf") << QByteArray("a\r\nb\r\n") << L{"a", "b"};
        QTest::newRow("lone cr") << QByteArray("a\rb\r") << L{"a", "b"};
        QTest::newRow("lone lf") << QByteArray("a\nb") << L{"a", "b"};
        QTest::newRow("lf then cr ends two lines") << QByteArray("a\n\rb") << L{"a", "", "b"};
        QTest::newRow("unended last line") << QByteArray("a\r\nb") << L{"a", "b"};
        QTest::newRow("only an end") << QByteArray("\r\n") << L{""};
        QTest::newRow("nul ends the text") << QByteArray("a\r\nb\0c\r\nd", 10) << L{"a", "b"};
        QTest::newRow("polish bytes kept") << QByteArray("\xA5\xB9\xB3\r\n") << L{"\xA5\xB9\xB3"};
    }
    void split()
    {
        QFETCH(QByteArray, data);
        QFETCH(QList<QByteArray>, lines);
        QCOMPARE(LineFile::split(data), lines);
        QCOMPARE(LineFile::count(data), lines.size());
        LineFile::Reader reader(data);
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

    void errorsNameTheFile()
    {
        QTemporaryDir dir;
        const QString missing = dir.filePath("nie/ma.dat");
        QCOMPARE(errorOf([&] { LineFile::read(missing); }), "Cannot open file " + missing);
        QCOMPARE(errorOf([&] { LineFile::write(missing, {"a"}); }), "Cannot create file " + missing);
    }

    // A write that cannot complete (here: the file size limit, which holds
    // for root too) leaves the previous file whole.
    void failedWriteKeepsOldFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("x.dat");
        LineFile::write(path, {"old"});
        QString error;
        withFileSizeLimit(1000, [&] { error = errorOf([&] { LineFile::write(path, QList<QByteArray>(500, "0123456789")); }); });
        QCOMPARE(error, QStringLiteral("Stream write error"));
        QCOMPARE(fileBytes(path), QByteArray("old\r\n"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"x.dat"}); // no temporary left
    }
};

QTEST_GUILESS_MAIN(TestLineFile)
#include "tst_linefile.moc"
