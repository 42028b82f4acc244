// SPDX-License-Identifier: GPL-3.0-or-later
// The program run with arguments, as a user runs it from a terminal: no
// display (no DISPLAY, WAYLAND_DISPLAY or QT_QPA_PLATFORM in its
// environment, so a window could not even be opened).

#include "export/eksport.h"
#include "loadorder.h"
#include "smallcatalogue.h"

#include <QDateTime>
#include <QDirIterator>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

namespace {

struct Run {
    int status = -1;
    QString out, err;
};

Run run(const QStringList &arguments, const QString &folder)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *v : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(v);
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(folder);
    p.start(PLYTOMIR_BIN, arguments);
    Run r;
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit)
        return r;
    r.status = p.exitCode();
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

// Every file and folder under a folder with its bytes and modification time.
QStringList snapshot(const QString &folder)
{
    QStringList out;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info(path);
        out << path + " " + info.lastModified().toString(Qt::ISODateWithMs) + " " +
                   QString::fromLatin1(fileBytes(path).toHex());
    }
    out.sort();
    return out;
}

} // namespace

class TestCommandLine : public QObject {
    Q_OBJECT
private slots:
    // One hit a line: category, entry name, the node's path from the root;
    // every category searched, the entries in grid order, case ignored
    // (Polish letters too), the root line included.
    void szukaj_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("out");
        QTest::addColumn<int>("status");
        QTest::newRow("two categories") << "Żółw"
                                        << "Muzyka\tMuzyka filmowa\tMuzyka filmowa/CD1/ŻÓŁW i ja.mp3\n"
                                           "Programy\tEdytor\tEdytor/żółw.txt\n"
                                        << 0;
        QTest::newRow("root line") << "FILMOWA"
                                   << "Muzyka\tMuzyka filmowa\tMuzyka filmowa\n"
                                   << 0;
        QTest::newRow("several lines of one entry")
            << ".mp3"
            << "Muzyka\tMuzyka filmowa\tMuzyka filmowa/CD1/ŻÓŁW i ja.mp3\n"
               "Muzyka\tMuzyka filmowa\tMuzyka filmowa/CD1/<intro> & \"outro\".mp3\n"
            << 0;
        QTest::newRow("equal names in grid order") << "abba"
                                                   << "Muzyka\tAbba\tAbba\nMuzyka\tabba\tabba\n"
                                                   << 0;
        QTest::newRow("no hit") << "zaginiona"
                                << "" << 1;
        QTest::newRow("empty text") << ""
                                    << "" << 1;
        QTest::newRow("not in the code page") << "żółw ☃"
                                              << "" << 1;
    }
    void szukaj()
    {
        QFETCH(QString, text);
        QFETCH(QString, out);
        QFETCH(int, status);
        SmallCatalogue cat;
        const Run r = run({"--szukaj", text}, cat.path());
        QCOMPARE(r.err, QString());
        QCOMPARE(r.out, out);
        QCOMPARE(r.status, status);
    }

    // A tree file that cannot be read, or that the tree reader rejects, is
    // reported and passed over; the search goes on, and the status tells
    // that something was passed over.
    void szukajPassesOverUnreadableTreeFiles()
    {
        SmallCatalogue cat;
        writeBytes(cat.path("Dane/danegry.dat"),
                   crlf({"A", "1.jpg", "", "dom", "1", "1", "tak", "B", "2.jpg", "", "dom", "1", "2", "tak",
                         "C", "3.jpg", "", "dom", "1", "3", "tak", "D", "4.jpg", "", "dom", "1", "4", "tak"}));
        QDir().mkdir(cat.path("Danegry/2"));
        writeBytes(cat.path("Danegry/3"), crlf({"C żółw", "\t\t\tżółw"}));
        writeBytes(cat.path("Danegry/4"), crlf({"D", "\tżółw"}));
        const Run r = run({"--szukaj", "żółw"}, cat.path());
        QCOMPARE(r.out, QString("Muzyka\tMuzyka filmowa\tMuzyka filmowa/CD1/ŻÓŁW i ja.mp3\n"
                                "Programy\tEdytor\tEdytor/żółw.txt\n"
                                "Gry\tC\tC żółw\n"
                                "Gry\tD\tD/żółw\n"));
        QCOMPARE(r.err.split('\n'), QStringList({
                                        "plytomir: Gry, A: Cannot open file " + cat.path("Danegry/1") + ".",
                                        "plytomir: Gry, B: Cannot open file " + cat.path("Danegry/2") + ".",
                                        "plytomir: Gry, C: Invalid level (3) for item \"żółw\"",
                                        "",
                                    }));
        QCOMPARE(r.status, 2);
    }

    // Exit statuses and the one-line errors; a malformed data file gives
    // the message the window gives at start-up.
    void exitStatuses_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("out");
        QTest::addColumn<QString>("err");
        QTest::newRow("version") << QStringList{"--version"} << 0 << "Plytomir 1.1\n"
                                 << "";
        QTest::newRow("unknown option") << QStringList{"--lista", "--wszystko"} << 2 << ""
                                        << "plytomir: nieznana opcja --wszystko (zob. plytomir --help)\n";
        QTest::newRow("missing argument") << QStringList{"--szukaj"} << 2 << ""
                                          << "plytomir: brak wartości opcji --szukaj (zob. plytomir --help)\n";
        QTest::newRow("value to a switch") << QStringList{"--lista=Gry"} << 2 << ""
                                           << "plytomir: opcja --lista nie przyjmuje wartości (zob. plytomir --help)\n";
        QTest::newRow("no command") << QStringList{"--katalog", "."} << 2 << ""
                                    << "plytomir: brak polecenia: --szukaj, --lista albo --eksport (zob. plytomir "
                                       "--help)\n";
        QTest::newRow("two commands") << QStringList{"--lista", "--szukaj", "x"} << 2 << ""
                                      << "plytomir: tylko jedno polecenie naraz: --szukaj, --lista albo --eksport "
                                         "(zob. plytomir --help)\n";
        QTest::newRow("stray argument") << QStringList{"--szukaj", "x", "y"} << 2 << ""
                                        << "plytomir: nieoczekiwany argument „y” (zob. plytomir --help)\n";
        QTest::newRow("unknown category") << QStringList{"--lista", "Książki"} << 2 << ""
                                          << "plytomir: nieznana kategoria „Książki” (Filmy, Muzyka, Programy, Gry, "
                                             "Inne)\n";
        QTest::newRow("no such catalogue") << QStringList{"--lista", "--katalog", "brak"} << 2 << ""
                                           << "plytomir: nie ma folderu brak.\n";
        QTest::newRow("malformed data file") << QStringList{"--lista", "--katalog", "zly"} << 2 << ""
                                             << "plytomir: 'x' is not a valid integer value.\n";
        QTest::newRow("short data file") << QStringList{"--lista", "--katalog", "krotki"} << 2 << ""
                                         << "plytomir: List index out of bounds (13)\n";
    }
    void exitStatuses()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, status);
        QFETCH(QString, out);
        QFETCH(QString, err);
        SmallCatalogue cat;
        for (const char *d : {"zly", "krotki"})
            QDir(cat.path()).mkpath(QString(d) + "/Dane");
        writeBytes(cat.path("zly/Dane/danegry.dat"), crlf({"A", "1.jpg", "", "dom", "x", "1", "nie"}));
        writeBytes(cat.path("krotki/Dane/daneinne.dat"),
                   crlf({"A", "1.jpg", "", "dom", "1", "1", "nie", "B", "2.jpg", "", "dom", "1"}));
        const Run r = run(arguments, cat.path());
        QCOMPARE(r.err, err);
        QCOMPARE(r.out, out);
        QCOMPARE(r.status, status);
    }

    void help()
    {
        SmallCatalogue cat;
        const Run r = run({"--help"}, cat.path());
        QCOMPARE(r.status, 0);
        QCOMPARE(r.err, QString());
        for (const char *s : {"Użycie: plytomir", "--szukaj TEKST", "--lista [KATEGORIA]", "--eksport FOLDER",
                              "--katalog FOLDER", "--version", "Kod wyjścia"})
            QVERIFY2(r.out.contains(QString::fromUtf8(s)), s);
    }

    // --lista prints the grids' rows: the order of every category's grid,
    // lent entries with their borrower in the last column.
    void listaInGridOrder()
    {
        SmallCatalogue cat;
        // Equal names change places at every load; the grid's order is the one.
        writeBytes(
            cat.path("Dane/danegry.dat"),
            crlf({"Gra", "1.jpg", "pierwsza", "dom", "1", "1", "nie", "gra",  "2.jpg", "", "Jan", "1", "2", "nie",
                  "Gra", "3.jpg", "druga",    "Ewa", "1", "3", "nie", "Ącki", "4.jpg", "", "dom", "1", "4", "nie"}));
        Katalog k;
        k.wczytaj(cat.path());
        QStringList grids;
        for (const OpisKategorii &o : kategorie) {
            const GridModel &g = k.grid(o.kategoria);
            const int n = o.kategoria == Kategoria::Filmy ? k.filmy.ilosc : k.lista(o.kategoria).ilosc;
            for (int i = 0; i < n; ++i)
                grids << QString(o.nazwa) + "\t" + cp1250::toUnicode(g.cell(0, i)) + "\t" +
                             cp1250::toUnicode(g.cell(1, i)) + "\t" + cp1250::toUnicode(g.cell(2, i));
        }
        QCOMPARE(
            grids.filter(QRegularExpression("^Gry\t")),
            QStringList({"Gry\tGra\tdruga\tEwa", "Gry\tGra\tpierwsza\tdom", "Gry\tgra\t\tJan", "Gry\tĄcki\t\tdom"}));
        const Run all = run({"--lista"}, cat.path());
        QCOMPARE(all.err, QString());
        QCOMPARE(all.status, 0);
        QCOMPARE(all.out, grids.join('\n') + '\n');
        const Run one = run({"--lista", "gry", "--katalog", cat.path()}, QDir::tempPath());
        QCOMPARE(one.out, grids.filter(QRegularExpression("^Gry\t")).join('\n') + '\n');
        QCOMPARE(one.status, 0);
    }

    // A data file in any order lists in name order: here names that share
    // their first 24 bytes, the last read ending there.
    void listaInNameOrderForAnyFileOrder()
    {
        SmallCatalogue cat;
        const QList<QByteArray> names = loadorder::endsAtTheStep();
        QByteArray bytes;
        for (int i = 0; i < names.size(); ++i) {
            const QByteArray n = QByteArray::number(i + 1);
            bytes += names[i] + "\r\n" + n + ".jpg\r\n\r\ndom\r\n1\r\n" + n + "\r\nnie\r\n";
        }
        writeBytes(cat.path("Dane/danemuzyka.dat"), bytes);
        QList<QByteArray> sorted = names;
        std::sort(sorted.begin(), sorted.end());
        QString expected;
        for (const QByteArray &name : sorted)
            expected += "Muzyka\t" + QString::fromLatin1(name) + "\t\tdom\n";
        const Run r = run({"--lista", "Muzyka"}, cat.path());
        QCOMPARE(r.err, QString());
        QCOMPARE(r.out, expected);
        QCOMPARE(r.status, 0);
    }

    // --eksport writes what the button writes.
    void eksport()
    {
        SmallCatalogue cat;
        QDir().mkdir(cat.path("out"));
        const Run r = run({"--eksport", "out"}, cat.path());
        QCOMPARE(r.err, QString());
        QCOMPARE(r.status, 0);
        Katalog k;
        k.wczytaj(cat.path());
        QStringList errors;
        QCOMPARE(fileBytes(cat.path("out/plytomir.html")), Eksport::strona(k, errors));
        for (const OpisKategorii &o : kategorie)
            QCOMPARE(fileBytes(cat.path("out/") + Eksport::plikCsv(o.kategoria)), Eksport::csv(k, o.kategoria));
        const Run failed = run({"--eksport", "brak"}, cat.path());
        QCOMPARE(failed.err, "plytomir: Nie ma folderu " + cat.path("brak") + ".\n");
        QCOMPARE(failed.status, 2);
        // A write error with the system's reason still takes one line.
        QDir().mkpath(cat.path("out2/plytomir.html"));
        const Run blocked = run({"--eksport", "out2"}, cat.path());
        QVERIFY2(blocked.err.startsWith("plytomir: Nie można zapisać eksportu w folderze " + cat.path("out2") +
                                        ": Cannot create file " + cat.path("out2/plytomir.html") + ": "),
                 qPrintable(blocked.err));
        QCOMPARE(blocked.err.count(u'\n'), 1);
        QCOMPARE(blocked.status, 2);
    }

    // The catalogue is only read: no file or folder of it changes or
    // appears, whatever is run over it.
    void catalogueIsOnlyRead()
    {
        SmallCatalogue cat;
        QTemporaryDir out;
        const QStringList before = snapshot(cat.path());
        for (const QStringList &args : QList<QStringList>{{"--szukaj", "a"}, {"--lista"}, {"--eksport", out.path()}})
            QCOMPARE(run(args, cat.path()).status, 0);
        QCOMPARE(snapshot(cat.path()), before);
    }
};

QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_cli.moc"
