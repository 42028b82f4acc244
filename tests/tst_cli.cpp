// SPDX-License-Identifier: GPL-3.0-or-later
// The program run with arguments, as a user runs it from a terminal: no
// display (no DISPLAY, WAYLAND_DISPLAY or QT_QPA_PLATFORM in its
// environment, so a window could not even be opened).

#include "cli/commandline.h"
#include "export/eksport.h"
#include "loadorder.h"
#include "smallcatalogue.h"
#include "storage/linefile.h"

#include <QDateTime>
#include <QDirIterator>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <cerrno>
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct Run {
    int status = -1;
    QString out, err;
};

Run run(const QStringList &arguments, const QString &folder, const QString &program = PLYTOMIR_BIN)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *v : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(v);
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(folder);
    p.start(program, arguments);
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
    // One hit a line: category, entry name, the node's path from the root
    // or the field's name and text; the window's words and rules, every
    // category searched, the entries in grid order, case ignored (Polish
    // letters too), the root line included.
    void szukaj_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("out");
        QTest::addColumn<int>("status");
        QTest::newRow("every category") << "Żółw"
                                        << "Filmy\tŻółw & <Ninja>\tnazwa: Żółw & <Ninja>\n"
                                           "Muzyka\tMuzyka filmowa\tMuzyka filmowa/CD1/ŻÓŁW i ja.mp3\n"
                                           "Programy\tEdytor\tEdytor/żółw.txt\n"
                                        << 0;
        QTest::newRow("base letters") << "zolw"
                                      << "Filmy\tŻółw & <Ninja>\tnazwa: Żółw & <Ninja>\n"
                                         "Muzyka\tMuzyka filmowa\tMuzyka filmowa/CD1/ŻÓŁW i ja.mp3\n"
                                         "Programy\tEdytor\tEdytor/żółw.txt\n"
                                      << 0;
        QTest::newRow("words on the path") << "exe edytor"
                                           << "Programy\tEdytor\tEdytor/bin/edytor.exe\n"
                                           << 0;
        QTest::newRow("a borrower") << "źdźbło"
                                    << "Filmy\tAlfa\tgdzie: Kasia Źdźbło\n"
                                    << 0;
        QTest::newRow("root line") << "FILMOWA"
                                   << "Muzyka\tMuzyka filmowa\tnazwa: Muzyka filmowa\n"
                                      "Muzyka\tMuzyka filmowa\tMuzyka filmowa\n"
                                   << 0;
        QTest::newRow("several lines of one entry")
            << ".mp3"
            << "Muzyka\tMuzyka filmowa\tMuzyka filmowa/CD1/ŻÓŁW i ja.mp3\n"
               "Muzyka\tMuzyka filmowa\tMuzyka filmowa/CD1/<intro> & \"outro\".mp3\n"
            << 0;
        QTest::newRow("equal names in grid order")
            << "abba"
            << "Muzyka\tAbba\tnazwa: Abba\nMuzyka\tAbba\tAbba\nMuzyka\tabba\tnazwa: abba\nMuzyka\tabba\tabba\n"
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
        QCOMPARE(r.out, QString("Filmy\tŻółw & <Ninja>\tnazwa: Żółw & <Ninja>\n"
                                "Muzyka\tMuzyka filmowa\tMuzyka filmowa/CD1/ŻÓŁW i ja.mp3\n"
                                "Programy\tEdytor\tEdytor/żółw.txt\n"
                                "Gry\tC\tC żółw\n"
                                "Gry\tD\tD/żółw\n"));
        QCOMPARE(r.err.split('\n'), QStringList({
                                        "plytomir: Gry, A: Cannot open file " + cat.path("Danegry/1") + ".",
                                        "plytomir: Gry, B: Cannot open file " + cat.path("Danegry/2") + ".",
                                        "plytomir: Gry, C: Invalid level (3) for item \"żółw\": Plik " +
                                            cat.path("Danegry/3") + ", wiersz 2.",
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
                                        << "plytomir: Nieznana opcja --wszystko (zob. plytomir --help)\n";
        QTest::newRow("missing argument") << QStringList{"--szukaj"} << 2 << ""
                                          << "plytomir: Brak wartości opcji --szukaj (zob. plytomir --help)\n";
        QTest::newRow("value to a switch") << QStringList{"--lista=Gry"} << 2 << ""
                                           << "plytomir: Opcja --lista nie przyjmuje wartości (zob. plytomir --help)\n";
        QTest::newRow("no command") << QStringList{"--katalog", "."} << 2 << ""
                                    << "plytomir: Brak polecenia: --szukaj, --lista, --eksport, --rozpoznaj albo "
                                       "--wypozyczone (zob. plytomir --help)\n";
        QTest::newRow("two commands") << QStringList{"--lista", "--szukaj", "x"} << 2 << ""
                                      << "plytomir: Tylko jedno polecenie naraz: --szukaj, --lista, --eksport, "
                                         "--rozpoznaj albo --wypozyczone (zob. plytomir --help)\n";
        QTest::newRow("stray argument") << QStringList{"--szukaj", "x", "y"} << 2 << ""
                                        << "plytomir: Nieoczekiwany argument „y” (zob. plytomir --help)\n";
        QTest::newRow("unknown category") << QStringList{"--lista", "Książki"} << 2 << ""
                                          << "plytomir: Nieznana kategoria „Książki” (Filmy, Muzyka, Programy, Gry, "
                                             "Inne)\n";
        QTest::newRow("no such catalogue") << QStringList{"--lista", "--katalog", "brak"} << 2 << ""
                                           << "plytomir: Nie ma folderu brak.\n";
        QTest::newRow("folder without a catalogue")
            << QStringList{"--lista", "--katalog", "pusty"} << 2 << ""
            << QString::fromUtf8("plytomir: Folder pusty nie zawiera katalogu płyt (brak folderu Dane)\n");
        QTest::newRow("malformed data file")
            << QStringList{"--lista", "--katalog", "zly"} << 2 << ""
            << "plytomir: 'x' is not a valid integer value: Plik %1/zly/Dane/danegry.dat, wiersz 5.\n";
        QTest::newRow("short data file")
            << QStringList{"--lista", "--katalog", "krotki"} << 2 << ""
            << "plytomir: List index out of bounds (13): Plik %1/krotki/Dane/daneinne.dat, wiersz 8.\n";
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
        QDir(cat.path()).mkpath("pusty/Images");
        writeBytes(cat.path("zly/Dane/danegry.dat"), crlf({"A", "1.jpg", "", "dom", "x", "1", "nie"}));
        writeBytes(cat.path("krotki/Dane/daneinne.dat"),
                   crlf({"A", "1.jpg", "", "dom", "1", "1", "nie", "B", "2.jpg", "", "dom", "1"}));
        const Run r = run(arguments, cat.path());
        QCOMPARE(r.err, err.contains("%1") ? err.arg(cat.path()) : err);
        QCOMPARE(r.out, out);
        QCOMPARE(r.status, status);
    }

    // A folder that names nothing usable, an output that takes nothing:
    // status 2 and one line on standard error naming the folder and the
    // reason, and nothing written into the current folder (the catalogue's).
    void refusedFoldersAndOutput_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("fullDevice"); // standard output into /dev/full
        QTest::addColumn<QString>("err");     // %1 the catalogue's folder
        QTest::newRow("--eksport \"\"") << QStringList{"--eksport", ""} << false
                                        << "plytomir: Pusta nazwa folderu w opcji --eksport (zob. plytomir --help)\n";
        QTest::newRow("--rozpoznaj \"\"")
            << QStringList{"--rozpoznaj", ""} << false
            << "plytomir: Pusta nazwa folderu w opcji --rozpoznaj (zob. plytomir --help)\n";
        QTest::newRow("--katalog \"\"") << QStringList{"--lista", "--katalog", ""} << false
                                        << "plytomir: Pusta nazwa folderu w opcji --katalog (zob. plytomir --help)\n";
        QTest::newRow("--rozpoznaj, an unreadable folder")
            << QStringList{"--rozpoznaj", "zamkniety"} << false
            << QString::fromUtf8("plytomir: Nie można odczytać folderu zamkniety: ") + LineFile::systemReason(EACCES) +
                   ".\n";
        QTest::newRow("--eksport under a read-only folder")
            << QStringList{"--eksport", "tylko/nowy"} << false
            << QString::fromUtf8("plytomir: Nie można utworzyć folderu %1/tylko/nowy: ") +
                   LineFile::systemReason(EACCES) + ".\n";
        for (const char *option : {"--help", "--version"})
            QTest::newRow(QByteArray(option) + ", a full device")
                << QStringList{option} << true
                << QString::fromUtf8("plytomir: Nie można pisać na standardowe wyjście: ") +
                       LineFile::systemReason(ENOSPC) + ".\n";
    }
    void refusedFoldersAndOutput()
    {
        QFETCH(QStringList, arguments);
        QFETCH(bool, fullDevice);
        QFETCH(QString, err);
        SmallCatalogue cat;
        QDir(cat.path()).mkdir("zamkniety");
        QDir(cat.path()).mkdir("tylko");
        const QStringList before = snapshot(cat.path());
        QVERIFY(::chmod(QFile::encodeName(cat.path("zamkniety")).constData(), 0) == 0);
        QVERIFY(::chmod(QFile::encodeName(cat.path("tylko")).constData(), 0555) == 0);
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char *v : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            env.remove(v);
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(cat.path());
        if (fullDevice)
            p.setStandardOutputFile("/dev/full");
        // The administrator, whom permissions do not stop, runs it without
        // his privileges.
        if (geteuid() == 0)
            p.start("setpriv", QStringList{"--bounding-set=-all", "--inh-caps=-all", PLYTOMIR_BIN} + arguments);
        else
            p.start(PLYTOMIR_BIN, arguments);
        const bool finished = p.waitForFinished(60000);
        QVERIFY(::chmod(QFile::encodeName(cat.path("zamkniety")).constData(), 0755) == 0);
        QVERIFY(::chmod(QFile::encodeName(cat.path("tylko")).constData(), 0755) == 0);
        QVERIFY(finished);
        QCOMPARE(QString::fromUtf8(p.readAllStandardError()), err.contains("%1") ? err.arg(cat.path()) : err);
        QCOMPARE(p.exitCode(), 2);
        QCOMPARE(snapshot(cat.path()), before);
    }

    // Only the program's own options make a command line; Qt's window options
    // (with their values) are left to the window.
    void qtOptionsAreTheWindows_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("commandLine");
        QTest::newRow("none") << QStringList{} << false;
        QTest::newRow("-style fusion") << QStringList{"-style", "fusion"} << false;
        QTest::newRow("-style=fusion") << QStringList{"-style=fusion"} << false;
        QTest::newRow("--platform xcb -reverse") << QStringList{"--platform", "xcb", "-reverse"} << false;
        QTest::newRow("-session with its value") << QStringList{"-session", "1234abcd_5678"} << false;
        QTest::newRow("a window option's value is its own") << QStringList{"-qwindowtitle", "--lista"} << false;
        QTest::newRow("own command") << QStringList{"--lista"} << true;
        QTest::newRow("own command after a Qt option") << QStringList{"-style", "fusion", "--lista"} << true;
        QTest::newRow("-h") << QStringList{"-h"} << true;
        QTest::newRow("unknown option") << QStringList{"--wszystko"} << true;
        QTest::newRow("a stray word") << QStringList{"Muzyka"} << true;
    }
    void qtOptionsAreTheWindows()
    {
        QFETCH(QStringList, arguments);
        QFETCH(bool, commandLine);
        QCOMPARE(CommandLine::wanted(arguments), commandLine);
    }

    // The real program takes a Qt option to the window: its platform option
    // reaches Qt (which has no such platform) and is not refused as an
    // unknown option of the command line.
    void qtOptionReachesTheWindow()
    {
        SmallCatalogue cat;
        QProcess p;
        p.setWorkingDirectory(cat.path());
        p.start(PLYTOMIR_BIN, {"-style", "fusion", "-platform", "brak-takiej-platformy"});
        QVERIFY(p.waitForFinished(60000));
        const QString err = QString::fromUtf8(p.readAllStandardError());
        QVERIFY2(err.contains("brak-takiej-platformy") && !err.contains("nieznana opcja"), qPrintable(err));
        QVERIFY(p.exitStatus() != QProcess::NormalExit || p.exitCode() != 2);
    }

    void help()
    {
        SmallCatalogue cat;
        const Run r = run({"--help"}, cat.path());
        QCOMPARE(r.status, 0);
        QCOMPARE(r.err, QString());
        for (const char *s : {"Użycie: plytomir", "--szukaj TEKST", "--lista [KATEGORIA]", "--eksport FOLDER",
                              "--rozpoznaj FOLDER", "--wypozyczone", "--katalog FOLDER", "--version", "Kod wyjścia"})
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
        QCOMPARE(fileBytes(cat.path("out/plytomir.html")), Eksport::page(k, errors));
        for (const OpisKategorii &o : kategorie)
            QCOMPARE(fileBytes(cat.path("out/") + Eksport::plikCsv(o.kategoria)),
                     "\xEF\xBB\xBF" + Eksport::csv(k, o.kategoria));
        // A folder not there yet is made, with the folders above it.
        const Run made = run({"--eksport", "nowy/eksport"}, cat.path());
        QCOMPARE(made.err, QString());
        QCOMPARE(made.status, 0);
        QCOMPARE(fileBytes(cat.path("nowy/eksport/plytomir.html")), Eksport::page(k, errors));
        // A name taken by a file is no folder.
        writeBytes(cat.path("plik"), "x");
        const Run failed = run({"--eksport", "plik"}, cat.path());
        QCOMPARE(failed.err, "plytomir: Nie ma folderu " + cat.path("plik") + ".\n");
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

    // A catalogue folder whose name is not UTF-8 (a Windows-1250 name
    // copied over) is read through its bytes, named with --katalog or
    // current, as a folder with any other name.
    void folderNamedInAnotherCodePage_data()
    {
        QTest::addColumn<QString>("script"); // $0 the program, $1 the folder's bytes
        QTest::newRow("--katalog") << R"(exec "$0" --lista --katalog "$1")";
        QTest::newRow("--katalog=") << R"(exec "$0" --lista --katalog="$1")";
        QTest::newRow("current folder") << R"(cd "$1" && exec "$0" --lista)";
    }
    void folderNamedInAnotherCodePage()
    {
        QFETCH(QString, script);
        SmallCatalogue cat;
        const Run expected = run({"--lista"}, cat.path());
        QCOMPARE(expected.status, 0);
        // The catalogue moved into "P\xb3yty", and back for the clean-up.
        const QByteArray base = QFile::encodeName(cat.path());
        const QByteArray plyty = base + "/P\xb3yty";
        QCOMPARE(::mkdir(plyty.constData(), 0755), 0);
        const QStringList parts = QDir(cat.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        auto move = [&](const QByteArray &from, const QByteArray &to) {
            for (const QString &d : parts)
                if (!d.startsWith('P'))
                    QCOMPARE(std::rename((from + '/' + QFile::encodeName(d)).constData(),
                                         (to + '/' + QFile::encodeName(d)).constData()),
                             0);
        };
        move(base, plyty);
        const Run r = run({"-c", R"sh(set -- "$(printf '%s/P\263yty' "$1")"; )sh" + script, PLYTOMIR_BIN, cat.path()},
                          cat.path(), "sh");
        move(plyty, base);
        QCOMPARE(::rmdir(plyty.constData()), 0);
        QCOMPARE(r.err, QString());
        QCOMPARE(r.out, expected.out);
        QCOMPARE(r.status, 0);
    }

    // The folder of --eksport or --rozpoznaj named in another code page has
    // no path as text: refused, naming the option, and nothing is made
    // under a name of other bytes.
    void otherFoldersNamedInAnotherCodePage_data()
    {
        QTest::addColumn<QString>("option");
        QTest::newRow("--eksport") << "--eksport";
        QTest::newRow("--rozpoznaj") << "--rozpoznaj";
    }
    void otherFoldersNamedInAnotherCodePage()
    {
        QFETCH(QString, option);
        SmallCatalogue cat;
        const QByteArray lodz = QFile::encodeName(cat.path()) + "/\xb3odz";
        if (option == "--rozpoznaj")
            QCOMPARE(::mkdir(lodz.constData(), 0755), 0);
        const QStringList before = QDir(cat.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        const Run r = run({"-c", R"sh(exec "$0" "$1" "$(printf '\263odz')")sh", PLYTOMIR_BIN, option}, cat.path(),
                          "sh");
        QCOMPARE(r.status, 2);
        QVERIFY2(r.err.startsWith("plytomir: Nazwa folderu ") &&
                     r.err.endsWith(" w opcji " + option + QString::fromUtf8(" nie jest zapisana w UTF-8.\n")),
                 qPrintable(r.err));
        QCOMPARE(QDir(cat.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
        if (option == "--rozpoznaj")
            QCOMPARE(::rmdir(lodz.constData()), 0);
    }

    // The catalogue's texts never drive the terminal: ESC, BEL, DEL, the
    // other C0 controls and the C1 ones (the code page's undefined bytes)
    // reach the output and the errors as "?"; a TAB or a line end in a
    // field is a blank, as the fields are separated by TABs.
    void controlCharactersAreShownAsQuestionMarks()
    {
        SmallCatalogue cat;
        writeBytes(cat.path("Dane/danegry.dat"),
                   "Gra\x1b]0;tytul\x07\r\n1.jpg\r\nopis\x7f\x01\x81\r\nJan\x1b[2J\r\n1\r\n"
                   "1\r\ntak\r\nZla\x1b[5m\r\n2.jpg\r\n\tx\r\ndom\r\n1\r\n2\r\ntak\r\n");
        writeBytes(cat.path("Danegry/1"), "Gra\x1b[31m\x9b\r\n\tplik\x98\x90.mp3\r\n");
        QDir().mkdir(cat.path("Danegry/2"));
        const Run lista = run({"--lista", "Gry"}, cat.path());
        QCOMPARE(lista.out, QString::fromUtf8("Gry\tGra?]0;tytul?\topis???\tJan?[2J\n"
                                              "Gry\tZla?[5m\t x\tdom\n"));
        QCOMPARE(lista.status, 0);
        const Run szukaj = run({"--szukaj", "plik"}, cat.path());
        QCOMPARE(szukaj.out, QString::fromUtf8("Gry\tGra?]0;tytul?\tGra?[31m›/plik??.mp3\n"));
        QCOMPARE(szukaj.err, "plytomir: Gry, Zla?[5m: Cannot open file " + cat.path("Danegry/2") + ".\n");
        QCOMPARE(szukaj.status, 2);
    }

    // A folder standing for a mounted disc: its name is the label, its
    // top-level names are compared with the trees' first levels. The
    // matches, best first, with category, name, confidence and whereabouts;
    // none: "nie ma w katalogu" and status 1.
    void rozpoznaj_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QStringList>("folders");
        QTest::addColumn<QString>("out");
        QTest::addColumn<int>("status");
        QTest::newRow("label and folders")
            << "MUZYKA_FILMOWA" << QStringList{"cd1", "CD2"} << "Muzyka\tMuzyka filmowa\tpewne\tdom\n"
            << 0;
        QTest::newRow("label alone, lent copy")
            << "ABBA" << QStringList{} << "Muzyka\tAbba\tpewne\tdom\nMuzyka\tabba\tpewne\tOla\n"
            << 0;
        QTest::newRow("folders, no label")
            << "1A2B-3C4D" << QStringList{"bin", "żółw.txt"} << "Programy\tEdytor\tmożliwe\tdom\n"
            << 0;
        QTest::newRow("unknown disc") << "WAKACJE_2019" << QStringList{"DCIM", "MISC"} << "nie ma w katalogu\n" << 1;
    }
    void rozpoznaj()
    {
        QFETCH(QString, label);
        QFETCH(QStringList, folders);
        QFETCH(QString, out);
        QFETCH(int, status);
        SmallCatalogue cat;
        QTemporaryDir media;
        const QString disc = media.filePath(label);
        QVERIFY(QDir().mkpath(disc));
        for (const QString &f : folders)
            QVERIFY(QDir(disc).mkdir(f));
        writeBytes(disc + "/readme.txt", "x");
        const Run r = run({"--rozpoznaj", disc}, cat.path());
        QCOMPARE(r.err, QString());
        QCOMPARE(r.out, out);
        QCOMPARE(r.status, status);
        QCOMPARE(run({"--rozpoznaj", media.filePath("brak")}, cat.path()).status, 2);
    }

    // The catalogue is only read: no file or folder of it changes or
    // appears, whatever is run over it.
    // --wypozyczone: every open loan, oldest first and those of a day not
    // known last, with the days out; 1 when nothing is out. The journal's
    // dates count; a disc the journal does not know is out since "?".
    void wypozyczone_data()
    {
        QTest::addColumn<QByteArray>("journal");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<int>("status");
        const QDate today = QDate::currentDate();
        const QByteArray d10 = today.addDays(-10).toString(Qt::ISODate).toLatin1();
        const QByteArray d3 = today.addDays(-3).toString(Qt::ISODate).toLatin1();
        QTest::newRow("no journal") << QByteArray()
                                    << QStringList{"Filmy\tAlfa\tKasia Źdźbło\t?\t?", "Muzyka\tabba\tOla\t?\t?"} << 0;
        QTest::newRow("dated, oldest first")
            << cp("Muzyka\r\n5.jpg\r\nOla\r\n") + d10 + "\r\n\r\n" + cp("Filmy\r\n1.jpg\r\nKasia Źdźbło\r\n") + d3 +
                   "\r\n\r\n"
            << QStringList{"Muzyka\tabba\tOla\t" + d10 + "\t10", "Filmy\tAlfa\tKasia Źdźbło\t" + d3 + "\t3"} << 0;
        QTest::newRow("one dated, one not")
            << cp("Muzyka\r\n5.jpg\r\nOla\r\n") + d3 + "\r\n\r\n"
            << QStringList{"Muzyka\tabba\tOla\t" + d3 + "\t3", "Filmy\tAlfa\tKasia Źdźbło\t?\t?"} << 0;
    }
    void wypozyczone()
    {
        QFETCH(QByteArray, journal);
        QFETCH(QStringList, lines);
        QFETCH(int, status);
        SmallCatalogue cat;
        if (!journal.isEmpty())
            writeBytes(cat.path("Dane/wypozyczenia.dat"), journal);
        const Run r = run({"--wypozyczone"}, cat.path());
        QCOMPARE(r.err, QString());
        QCOMPARE(r.out, lines.join('\n') + '\n');
        QCOMPARE(r.status, status);
    }

    void wypozyczoneWithNothingOut()
    {
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("Dane"))); // a catalogue with nothing in it
        const Run r = run({"--wypozyczone", "--katalog", dir.path()}, QDir::tempPath());
        QCOMPARE(r.out, QString());
        QCOMPARE(r.status, 1);
    }

    // A journal that cannot be read is said on standard error, file and
    // line; the discs out are still listed, from days not known.
    void wypozyczoneWithBadJournal()
    {
        SmallCatalogue cat;
        writeBytes(cat.path("Dane/wypozyczenia.dat"), crlf({"Filmy", "1.jpg", "Kasia", "wczoraj", ""}));
        const Run r = run({"--wypozyczone"}, cat.path());
        QVERIFY2(r.err.contains(cat.path("Dane/wypozyczenia.dat") + ", wiersz 4"), qPrintable(r.err));
        QCOMPARE(r.out, QString::fromUtf8("Filmy\tAlfa\tKasia Źdźbło\t?\t?\nMuzyka\tabba\tOla\t?\t?\n"));
        QCOMPARE(r.status, 0);
        QVERIFY(!QFile::exists(cat.path("Dane/wypozyczenia.dat.uszkodzony")));
    }

    void catalogueIsOnlyRead()
    {
        SmallCatalogue cat;
        QTemporaryDir out;
        const QStringList before = snapshot(cat.path());
        for (const QStringList &args : QList<QStringList>{{"--szukaj", "a"},
                                                          {"--lista"},
                                                          {"--eksport", out.path()},
                                                          {"--rozpoznaj", cat.path("Danemuzy")},
                                                          {"--wypozyczone"}})
            QVERIFY(run(args, cat.path()).status < 2);
        QCOMPARE(snapshot(cat.path()), before);
    }
};

QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_cli.moc"
