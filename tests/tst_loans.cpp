// SPDX-License-Identifier: GPL-3.0-or-later
// The loan journal: its file, the lending steps that keep it, and how it is
// brought into line with the data files at start.

#include "catalogue/katalog.h"
#include "model/messages.h"
#include "smallcatalogue.h"
#include "storage/linefile.h"
#include "storage/loanjournal.h"
#include "storage/picturestore.h"
#include "testfiles.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QTest>
#include <cerrno>
#include <memory>
#include <sys/stat.h>

namespace {

struct Said : MessageSink {
    QStringList messages, questions;
    bool answer = true; // to every question
    Said() { Messages::setSink(this); }
    ~Said() override { Messages::setSink(nullptr); }
    void message(const QString &text) override { messages << text; }
    void fileError(const QString &text, const QString &) override { messages << text; }
    bool question(const QString &text) override
    {
        questions << text;
        return answer;
    }
};

// A loan as one line for comparing: "Kategoria|key|borrower|from|to".
QString text(const Loan &l)
{
    return QStringLiteral("%1|%2|%3|%4|%5")
        .arg(QLatin1String(opis(l.kategoria).nazwa), cp1250::toUnicode(l.klucz), cp1250::toUnicode(l.komu),
             QString::fromLatin1(LoanJournal::dayText(l.od)),
             l.otwarta ? QStringLiteral("out") : QString::fromLatin1(LoanJournal::dayText(l.zwrot)));
}

QStringList texts(const Loans &loans)
{
    QStringList out;
    for (const Loan &l : loans)
        out << text(l);
    return out;
}

// The journal's records, written as the tests read them.
QByteArray journal(const QList<const char *> &lines)
{
    return crlf(lines);
}

const QDate kDay(2026, 2, 3);

} // namespace

class TestLoans : public QObject {
    Q_OBJECT
private slots:
    void journalRoundTrip_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("loans");
        QTest::newRow("empty") << QByteArray() << QStringList();
        QTest::newRow("open and closed, dates known and not")
            << journal({"Filmy", "1.jpg", "Kasia Źdźbło", "2026-02-03", "", "Inne", "7.jpg", "Ola", "?", "?", "Gry",
                        "2.jpg", "", "2025-12-31", "2026-01-02"})
            << QStringList{"Filmy|1.jpg|Kasia Źdźbło|2026-02-03|out", "Inne|7.jpg|Ola|?|?",
                           "Gry|2.jpg||2025-12-31|2026-01-02"};
    }
    void journalRoundTrip()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, loans);
        const Loans read = LoanJournal::parse(bytes);
        QCOMPARE(texts(read), loans);
        QCOMPARE(LoanJournal::build(read), bytes); // written back byte for byte
    }

    // A record that is no loan stops the reading at its line, the file named.
    void hostileJournal_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("line");
        QTest::newRow("unknown category")
            << journal({"Filmy", "1.jpg", "A", "?", "", "filmy", "2.jpg", "B", "?", ""}) << 6;
        QTest::newRow("cut short") << journal({"Filmy", "1.jpg", "A", "?"}) << 1;
        QTest::newRow("no such day") << journal({"Gry", "1.jpg", "A", "2026-02-30", ""}) << 4;
        QTest::newRow("day not ISO") << journal({"Gry", "1.jpg", "A", "3.02.2026", ""}) << 4;
        QTest::newRow("return day") << journal({"Gry", "1.jpg", "A", "2026-02-03", "wczoraj"}) << 5;
        QTest::newRow("binary") << QByteArray("\xff\xfe\x01\r\n\x02\r\nx\r\ny\r\nz\r\n") << 1;
    }
    void hostileJournal()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, line);
        QTemporaryDir dir;
        const QString path = dir.filePath("wypozyczenia.dat");
        writeBytes(path, bytes);
        try {
            QByteArray kept;
            LoanJournal::read(path, kept);
            QFAIL("read a bad journal");
        } catch (const PlytomirError &e) {
            QCOMPARE(e.line(), line);
            QCOMPARE(e.file(), path);
            QVERIFY2(e.message().contains(QStringLiteral("wiersz %1").arg(line)), qPrintable(e.message()));
        }
    }

    void missingJournalIsEmpty()
    {
        QTemporaryDir dir;
        QByteArray kept;
        QVERIFY(LoanJournal::read(dir.filePath("wypozyczenia.dat"), kept).empty());
    }

    // Every lending step against the journal, from a catalogue whose two
    // lent discs came without a journal (dates not known).
    void lendingSteps()
    {
        Said said;
        SmallCatalogue c;
        Katalog k;
        k.ustawDzis(kDay);
        k.openCatalogue(c.path());
        QCOMPARE(texts(k.wypozyczenia.loans()),
                 (QStringList{"Filmy|1.jpg|Kasia Źdźbło|?|out", "Muzyka|5.jpg|Ola|?|out"}));
        QVERIFY(k.zmienioneWypozyczenia);

        // Muzyka rows: "Abba" (4.jpg), "Muzyka filmowa" (3.jpg), "abba" (5.jpg, Ola)
        k.muzykaGrid.setSelectedRow(0);
        k.pozycz(Kategoria::Muzyka, k.grid(Kategoria::Muzyka).selectedRow(), cp("Żaneta")); // lend
        k.pozycz(Kategoria::Muzyka, k.grid(Kategoria::Muzyka).selectedRow(),
                 cp("Żaneta")); // the same borrower again: no new loan
        k.muzykaGrid.setSelectedRow(2);
        k.pozycz(Kategoria::Muzyka, k.grid(Kategoria::Muzyka).selectedRow(), "Piotr"); // re-lend
        k.muzykaGrid.setSelectedRow(1);
        k.oddaj(Kategoria::Muzyka, k.grid(Kategoria::Muzyka).selectedRow()); // at home already: nothing
        QCOMPARE(texts(k.wypozyczenia.loans()),
                 (QStringList{"Filmy|1.jpg|Kasia Źdźbło|?|out", "Muzyka|5.jpg|Ola|?|2026-02-03",
                              "Muzyka|4.jpg|Żaneta|2026-02-03|out", "Muzyka|5.jpg|Piotr|2026-02-03|out"}));

        k.ustawDzis(kDay.addDays(3));
        k.muzykaGrid.setSelectedRow(0);
        k.oddaj(Kategoria::Muzyka, k.grid(Kategoria::Muzyka).selectedRow()); // return
        // F4 on "abba": the new version (a new number, the same borrower)
        // takes the old one's loans; the old one goes.
        k.muzykaGrid.setSelectedRow(2);
        k.muzyka.ostatniNumer = 9;
        writeBytes(c.path("Danemuzy/9"), crlf({"abba"}));
        k.muzyka.dodaj("abba", "9.jpg", "pop", "Piotr", 1, "9", "nie");
        k.zmieniony(Kategoria::Muzyka, k.grid(Kategoria::Muzyka).selectedRow());
        k.muzyka.usun(nullptr);
        QVERIFY(!k.wypozyczenia.open(Kategoria::Muzyka, "5.jpg"));
        QCOMPARE(k.wypozyczenia.history(Kategoria::Muzyka, "9.jpg").size(), size_t(2));
        // Delete of a lent film: its loan ends today, its loans are set apart.
        k.filmGrid.setSelectedRow(0);
        QCOMPARE(k.filmy.element(0)->tytul().view(), QByteArray("Alfa"));
        k.usuwany(Kategoria::Filmy, k.grid(Kategoria::Filmy).selectedRow());
        k.filmy.usun(nullptr);
        QCOMPARE(texts(k.wypozyczenia.loans()),
                 (QStringList{"Filmy|usunięty 1.jpg|Kasia Źdźbło|?|2026-02-06", "Muzyka|9.jpg|Ola|?|2026-02-03",
                              "Muzyka|4.jpg|Żaneta|2026-02-03|2026-02-06", "Muzyka|9.jpg|Piotr|2026-02-03|out"}));

        // The journal is written at close beside the data files, and read
        // back the same by the next run, which finds it in line.
        k.zmienioneFilmy = k.zmienioneMuzyka = true; // as the tabs' keys set them
        QCOMPARE(errorOf([&] { k.writeChanged(); }), QString());
        const QByteArray written = fileBytes(c.path("Dane/wypozyczenia.dat"));
        QVERIFY(written.startsWith(cp("Filmy\r\nusunięty 1.jpg\r\nKasia Źdźbło\r\n?\r\n2026-02-06\r\n")));
        Katalog next;
        next.openCatalogue(c.path());
        QCOMPARE(texts(next.wypozyczenia.loans()), texts(k.wypozyczenia.loans()));
        QVERIFY(!next.zmienioneWypozyczenia);
    }

    // A deleted entry's loans stay its own: an entry given its number again
    // (after a restart, once no entry above it is left; by the Delete's undo
    // only the entry itself) starts without them, also when the journal was
    // written by a run that kept them under the number.
    void deletedEntrysLoansStayItsOwn_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QStringList>("history"); // of Muzyka's "5.jpg" at the end
        QTest::addColumn<QStringList>("apart");   // the loans set apart
        const QStringList abba{"Muzyka|5.jpg|Ela|2025-01-01|2025-02-01", "Muzyka|5.jpg|Ola|2026-01-02|out"};
        const QStringList abbaApart{"Muzyka|usunięty 5.jpg|Ela|2025-01-01|2025-02-01",
                                    "Muzyka|usunięty 5.jpg|Ola|2026-01-02|2026-02-03"};
        QTest::newRow("deleted, then a new entry after a restart") << "restart" << QStringList() << abbaApart;
        QTest::newRow("deleted, then an entry of its number made by another program")
            << "other program" << QStringList() << abbaApart;
        QTest::newRow("deleted by an earlier run that kept its loans")
            << "earlier run" << QStringList()
            << QStringList{"Muzyka|usunięty 5.jpg|Ela|2025-01-01|2025-02-01", "Muzyka|usunięty 5.jpg|Ola|2026-01-02|?"};
        QTest::newRow("deleted by an earlier run, its number taken by a change")
            << "change" << QStringList{"Muzyka|5.jpg|Ola|2026-01-10|2026-01-20"}
            << QStringList{"Muzyka|usunięty 5.jpg|Ela|2025-01-01|2025-02-01", "Muzyka|usunięty 5.jpg|Ola|2026-01-02|?"};
        QTest::newRow("the Delete undone") << "undo" << abba << QStringList();
    }
    void deletedEntrysLoansStayItsOwn()
    {
        QFETCH(QString, how);
        QFETCH(QStringList, history);
        QFETCH(QStringList, apart);
        Said said;
        SmallCatalogue c;
        const QString journalPath = c.path("Dane/wypozyczenia.dat");
        // "abba" (5.jpg, the highest number) lent to Ola, lent to Ela before;
        // "Muzyka filmowa" (3.jpg) lent to Ola once.
        const QByteArray before = journal({"Muzyka", "5.jpg", "Ela",          "2025-01-01", "2025-02-01",
                                           "Muzyka", "3.jpg", "Ola",          "2026-01-10", "2026-01-20",
                                           "Muzyka", "5.jpg", "Ola",          "2026-01-02", "",
                                           "Filmy",  "1.jpg", "Kasia Źdźbło", "?",          ""});
        writeBytes(journalPath, before);
        QByteArray muzyka = fileBytes(c.path("Dane/danemuzyka.dat"));
        const QByteArray abbaRecord = crlf({"abba", "5.jpg", "pop", "Ola", "1", "5", "nie"});
        QVERIFY(muzyka.contains(abbaRecord));
        const QByteArray withoutAbba = QByteArray(muzyka).replace(abbaRecord, "");
        const auto open = [&](Katalog &k) {
            k.ustawDzis(kDay);
            k.takeLock(c.path());
            k.openCatalogue(c.path());
        };
        const auto rowOf = [](Katalog &k, const char *nazwa) {
            for (int row = 0; k.muzyka.element(row); ++row)
                if (k.muzyka.element(row)->nazwa() == nazwa)
                    return row;
            return -1;
        };
        const auto addEntry = [](Katalog &k, const char *nazwa, const char *gdzie) {
            const QByteArray n = QByteArray::number(nextNumber(k.muzyka.ostatniNumer));
            k.muzyka.dodaj(nazwa, n + ".jpg", "", gdzie, 1, n, "nie");
            k.zmienioneMuzyka = true;
            return n + ".jpg";
        };
        auto k = std::make_unique<Katalog>();
        if (how == "earlier run" || how == "change") {
            writeBytes(c.path("Dane/danemuzyka.dat"), withoutAbba);
            writeBytes(journalPath, before);
        } else {
            open(*k);
            k->muzykaGrid.setSelectedRow(rowOf(*k, "abba"));
            k->zmienioneMuzyka = true;
            k->deleteEntry(Kategoria::Muzyka, k->grid(Kategoria::Muzyka).selectedRow(), nullptr);
            QCOMPARE(k->muzyka.ilosc, 2);
            if (how == "undo") {
                QVERIFY(k->undoDelete());
                QCOMPARE(k->muzyka.ilosc, 3);
            }
            QCOMPARE(errorOf([&] { k->writeChanged(); }), QString());
            if (how == "other program")
                writeBytes(c.path("Dane/danemuzyka.dat"), fileBytes(c.path("Dane/danemuzyka.dat")) +
                                                              crlf({"Nowa", "5.jpg", "", "dom", "1", "5", "nie"}));
        }
        if (how != "undo") {
            k = std::make_unique<Katalog>();
            open(*k);
            if (how == "restart" || how == "earlier run")
                QCOMPARE(addEntry(*k, "Nowa", "dom"), QByteArray("5.jpg"));
            if (how == "change") {
                // F4 on "Muzyka filmowa": its new version gets number 5.
                // The new version goes in front of the old one, which the
                // change then deletes.
                QCOMPARE(addEntry(*k, "Muzyka filmowa", "dom"), QByteArray("5.jpg"));
                k->muzykaGrid.setSelectedRow(rowOf(*k, "Muzyka filmowa") + 1);
                QCOMPARE(k->kluczWiersza(Kategoria::Muzyka, k->muzykaGrid.selectedRow()), QByteArray("3.jpg"));
                k->zmieniony(Kategoria::Muzyka, k->grid(Kategoria::Muzyka).selectedRow());
                k->muzyka.usun(nullptr);
            }
        }
        QCOMPARE(said.messages, QStringList());
        QStringList shown;
        for (const Loan *l : k->wypozyczenia.history(Kategoria::Muzyka, "5.jpg"))
            shown << text(*l);
        QCOMPARE(shown, history);
        QStringList setApart;
        for (const Loan &l : k->wypozyczenia.loans())
            if (l.klucz.startsWith(LoanJournal::kUsuniety))
                setApart << text(l);
        QCOMPARE(setApart, apart);
        // What the journal holds is what the next run reads.
        QCOMPARE(errorOf([&] { k->writeChanged(); }), QString());
        QByteArray kept;
        QCOMPARE(texts(LoanJournal::read(journalPath, kept)), texts(k->wypozyczenia.loans()));
        if (how == "undo")
            QCOMPARE(fileBytes(journalPath), before);
    }

    // A data file read only in part (a NUL byte) and not to be written keeps
    // the loans of the entries it hides as they are; written without them,
    // their loans end.
    void loansOfEntriesANulHides_data()
    {
        QTest::addColumn<bool>("agreed");
        QTest::newRow("Nie") << false;
        QTest::newRow("Tak") << true;
    }
    void loansOfEntriesANulHides()
    {
        QFETCH(bool, agreed);
        Said said;
        said.answer = agreed;
        SmallCatalogue c;
        // "abba" (5.jpg, lent to Ola) comes after "Muzyka filmowa" (3.jpg): a
        // NUL before it hides it.
        const QString muzyka = c.path("Dane/danemuzyka.dat");
        QByteArray bytes = fileBytes(muzyka);
        bytes.insert(bytes.indexOf("abba"), '\0');
        writeBytes(muzyka, bytes);
        const QByteArray before = journal(
            {"Muzyka", "5.jpg", "Ola", "2026-01-02", "", "Filmy", "1.jpg", "Kasia Źdźbło", "?", ""});
        writeBytes(c.path("Dane/wypozyczenia.dat"), before);
        Katalog k;
        k.ustawDzis(kDay);
        k.takeLock(c.path());
        k.openCatalogue(c.path());
        QCOMPARE(said.questions.size(), 1);
        QCOMPARE(k.muzyka.ilosc, 1);
        QCOMPARE(texts(k.wypozyczenia.loans()),
                 (agreed ? QStringList{"Muzyka|usunięty 5.jpg|Ola|2026-01-02|?", "Filmy|1.jpg|Kasia Źdźbło|?|out"}
                         : QStringList{"Muzyka|5.jpg|Ola|2026-01-02|out", "Filmy|1.jpg|Kasia Źdźbło|?|out"}));
        QCOMPARE(bool(k.zmienioneWypozyczenia), agreed);
    }

    // An imported film lent to someone is out from a day not known.
    void importOfLentFilm()
    {
        Said said;
        SmallCatalogue c;
        QDir(c.path()).mkdir("bmp");
        QImage picture(2, 2, QImage::Format_RGB32);
        picture.fill(Qt::red);
        QVERIFY(picture.save(c.path("bmp/a.bmp"), "BMP"));
        writeBytes(c.path("lista.txt"), crlf({"Nowy", "a", "Janek", "1"}));
        Katalog k;
        k.openCatalogue(c.path());
        k.filmy.importuj(c.path("lista.txt"), c.path("bmp/"));
        k.zaimportowano();
        const Loan *l = k.wypozyczenia.open(Kategoria::Filmy, "3.jpg");
        QVERIFY(l);
        QCOMPARE(text(*l), QStringLiteral("Filmy|3.jpg|Janek|?|out"));
    }

    // Keys that look alike stay apart: a number's key and its other
    // spellings, the same key in two categories, keys of no number at all.
    void keysThatLookAlike_data()
    {
        QTest::addColumn<QByteArray>("returned");
        const char *keys[] = {"7.jpg", "07.jpg", "7.JPG", "7.jpg ", "x.jpg", ".jpg", "7", "99999999999999999999.jpg"};
        for (const char *key : keys)
            QTest::newRow(key) << QByteArray(key);
    }
    void keysThatLookAlike()
    {
        QFETCH(QByteArray, returned);
        const QList<QByteArray> keys = {"7.jpg", "07.jpg", "7.JPG", "7.jpg ",
                                        "x.jpg", ".jpg",   "7",     "99999999999999999999.jpg"};
        const QDate day(2026, 3, 1);
        LoanBook book;
        for (const QByteArray &key : keys) {
            QVERIFY(book.lend(Kategoria::Muzyka, key, "Ola " + key, day));
            QVERIFY(book.lend(Kategoria::Gry, key, "Ela " + key, day));
        }
        QVERIFY(book.giveBack(Kategoria::Muzyka, returned, day));
        QVERIFY(!book.giveBack(Kategoria::Muzyka, returned, day));
        for (const QByteArray &key : keys) {
            const Loan *music = book.open(Kategoria::Muzyka, key);
            QCOMPARE(music == nullptr, key == returned);
            if (music)
                QCOMPARE(music->komu, "Ola " + key);
            const Loan *game = book.open(Kategoria::Gry, key);
            QVERIFY(game);
            QCOMPARE(game->komu, "Ela " + key);
        }
        QCOMPARE(book.openLoans().size(), size_t(2 * keys.size() - 1));
        // A carried-over key is found under its new name only.
        QVERIFY(book.carryOver(Kategoria::Gry, "07.jpg", "8.jpg"));
        QVERIFY(!book.open(Kategoria::Gry, "07.jpg"));
        QCOMPARE(book.open(Kategoria::Gry, "8.jpg")->komu, QByteArray("Ela 07.jpg"));
        QCOMPARE(book.open(Kategoria::Gry, "7.jpg")->komu, QByteArray("Ela 7.jpg"));
    }

    // The data files are the truth: the journal follows them at start.
    void reconciliation_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QStringList>("after");
        QTest::addColumn<bool>("changed");
        QTest::newRow("in line")
            << journal({"Filmy", "1.jpg", "Kasia Źdźbło", "2026-01-01", "", "Muzyka", "5.jpg", "Ola", "2026-01-02", ""})
            << QStringList{"Filmy|1.jpg|Kasia Źdźbło|2026-01-01|out", "Muzyka|5.jpg|Ola|2026-01-02|out"} << false;
        QTest::newRow("open loan of a disc at home, and one of a disc gone")
            << journal(
                   {"Filmy",  "1.jpg", "Kasia Źdźbło", "2026-01-01", "", "Muzyka", "5.jpg", "Ola", "2026-01-02", "",
                    "Muzyka", "3.jpg", "Ela",          "2026-01-03", "", "Gry",    "8.jpg", "Ela", "2026-01-04", ""})
            << QStringList{"Filmy|1.jpg|Kasia Źdźbło|2026-01-01|out", "Muzyka|5.jpg|Ola|2026-01-02|out",
                           "Muzyka|3.jpg|Ela|2026-01-03|?", "Gry|usunięty 8.jpg|Ela|2026-01-04|?"}
            << true;
        QTest::newRow("lent to someone else meanwhile")
            << journal({"Filmy", "1.jpg", "Kasia", "2026-01-01", "", "Muzyka", "5.jpg", "Ola", "2026-01-02", ""})
            << QStringList{"Filmy|1.jpg|Kasia|2026-01-01|?", "Muzyka|5.jpg|Ola|2026-01-02|out",
                           "Filmy|1.jpg|Kasia Źdźbło|?|out"}
            << true;
        QTest::newRow("two open loans of one disc: the later stays")
            << journal({"Muzyka", "5.jpg", "Ola", "2026-01-01", "", "Muzyka", "5.jpg", "Ola", "2026-01-05", "", "Filmy",
                        "1.jpg", "Kasia Źdźbło", "?", ""})
            << QStringList{"Muzyka|5.jpg|Ola|2026-01-01|?", "Muzyka|5.jpg|Ola|2026-01-05|out",
                           "Filmy|1.jpg|Kasia Źdźbło|?|out"}
            << true;
        QTest::newRow("closed loans stay as they are")
            << journal({"Muzyka", "4.jpg", "Ola", "2025-01-01", "2025-02-01", "Filmy", "1.jpg", "Kasia Źdźbło", "?", "",
                        "Muzyka", "5.jpg", "Ola", "?", ""})
            << QStringList{"Muzyka|4.jpg|Ola|2025-01-01|2025-02-01", "Filmy|1.jpg|Kasia Źdźbło|?|out",
                           "Muzyka|5.jpg|Ola|?|out"}
            << false;
    }
    void reconciliation()
    {
        QFETCH(QByteArray, before);
        QFETCH(QStringList, after);
        QFETCH(bool, changed);
        Said said;
        SmallCatalogue c;
        writeBytes(c.path("Dane/wypozyczenia.dat"), before);
        Katalog k;
        k.openCatalogue(c.path());
        QCOMPARE(texts(k.wypozyczenia.loans()), after);
        QCOMPARE(bool(k.zmienioneWypozyczenia), changed);
        QVERIFY(said.messages.isEmpty());
    }

    // A journal that cannot be read is said once, naming the file and the
    // line; the catalogue opens, and the bad file is kept aside untouched
    // while a new journal is written. Opened for viewing only, nothing moves.
    void badJournalIsKeptAside()
    {
        Said said;
        SmallCatalogue c;
        const QByteArray bad = journal({"Filmy", "1.jpg", "Kasia Źdźbło", "kiedyś", ""});
        writeBytes(c.path("Dane/wypozyczenia.dat"), bad);
        Katalog k;
        k.takeLock(c.path());
        k.openCatalogue(c.path());
        QCOMPARE(said.messages.size(), 1);
        QVERIFY2(said.messages[0].contains(c.path("Dane/wypozyczenia.dat")) && said.messages[0].contains("wiersz 4"),
                 qPrintable(said.messages[0]));
        QCOMPARE(k.filmy.ilosc, 2);
        QCOMPARE(fileBytes(c.path("Dane/wypozyczenia.dat.uszkodzony")), bad);
        QCOMPARE(texts(k.wypozyczenia.loans()),
                 (QStringList{"Filmy|1.jpg|Kasia Źdźbło|?|out", "Muzyka|5.jpg|Ola|?|out"}));
        QCOMPARE(errorOf([&] { k.writeChanged(); }), QString());
        QByteArray kept;
        QCOMPARE(LoanJournal::read(c.path("Dane/wypozyczenia.dat"), kept).size(), size_t(2));
        QCOMPARE(fileBytes(c.path("Dane/wypozyczenia.dat.uszkodzony")), bad);
    }

    // What stands under the journal's name and is no file that could be
    // read is said with the system's reason, and left as it is: not moved
    // aside, not written over, never followed out of the catalogue.
    void journalThatIsNoFile_data()
    {
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("reason"); // "{target}": the link's target
        QTest::newRow("folder") << "folder" << LineFile::systemReason(EISDIR);
        QTest::newRow("pipe") << "pipe" << QString::fromUtf8("To nie jest zwykły plik");
        QTest::newRow("link to a device") << "device" << QString::fromUtf8("To nie jest zwykły plik");
        QTest::newRow("link to nothing") << "dangling link"
                                         << QString::fromUtf8(
                                                "Dowiązanie symboliczne do pliku {target}, którego nie ma");
        QTest::newRow("link in a loop") << "looping link" << LineFile::systemReason(ELOOP);
        QTest::newRow("unreadable") << "unreadable" << LineFile::systemReason(EACCES);
    }
    void journalThatIsNoFile()
    {
        QFETCH(QString, what);
        QFETCH(QString, reason);
        Said said;
        SmallCatalogue c;
        const QString path = c.path("Dane/wypozyczenia.dat");
        const QString target = c.path("elsewhere/gone.dat");
        if (what == "folder")
            QVERIFY(QDir().mkdir(path));
        else if (what == "pipe")
            QCOMPARE(mkfifo(QFile::encodeName(path).constData(), 0644), 0);
        else if (what == "device")
            QVERIFY(QFile::link("/dev/zero", path));
        else if (what == "dangling link")
            QVERIFY(QFile::link(target, path));
        else if (what == "looping link")
            QVERIFY(QFile::link(path, path));
        else
            writeBytes(path, journal({"Filmy", "1.jpg", "Kasia Źdźbło", "2026-01-01", ""}));
        if (what == "unreadable")
            QVERIFY(::chmod(QFile::encodeName(path).constData(), 0) == 0);
        // Open to the ordinary user the test runs as when run by root.
        for (const char *d : {"", "Dane"})
            QVERIFY(::chmod(QFile::encodeName(c.path(d)).constData(), 0777) == 0);
        // The return marks the films' data file too.
        QVERIFY(::chmod(QFile::encodeName(c.path("Dane/danefilm.dat")).constData(), 0666) == 0);
        Katalog k;
        QString error;
        asOrdinaryUser([&] {
            error = errorOf([&] {
                k.takeLock(c.path());
                k.openCatalogue(c.path());
                k.filmGrid.setSelectedRow(0);
                k.oddaj(Kategoria::Filmy, k.grid(Kategoria::Filmy).selectedRow()); // a change for the journal
                k.writeChanged();
            });
        });
        QCOMPARE(error, QString());
        const QString told = shownErrorText("Cannot open file " + path + "\n" +
                                            QString(reason).replace("{target}", target));
        QCOMPARE(said.messages,
                 (QStringList{QString::fromUtf8("Nie można odczytać dziennika wypożyczeń:\n") + told +
                                  QString::fromUtf8("\nWypożyczone płyty mają nieznane daty, a zmiany "
                                                    "wypożyczeń nie będą zapisywane w dzienniku."),
                              QString::fromUtf8("Zmiany wypożyczeń nie zostały zapisane w pliku %1.").arg(path)}));
        const QFileInfo info(path);
        QCOMPARE(info.isDir(), what == "folder");
        QCOMPARE(info.isSymLink(), what.contains("link") || what == "device");
        if (what == "unreadable") {
            struct stat st {};
            QCOMPARE(::stat(QFile::encodeName(path).constData(), &st), 0);
            QCOMPARE(st.st_mode & 0777, 0u);
            QCOMPARE(fileBytes(path), journal({"Filmy", "1.jpg", "Kasia Źdźbło", "2026-01-01", ""}));
        }
        QVERIFY(!QFileInfo::exists(c.path("elsewhere")));
        QCOMPARE(QDir(c.path("Dane")).entryList({"wypozyczenia*"}, QDir::AllEntries | QDir::System),
                 QStringList{"wypozyczenia.dat"});
    }

    // A NUL byte hides the loans after it, as it hides a data file's
    // records: the start names its line, and the journal is written back
    // without them only when the user answers "Tak".
    void journalCutByNul_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("line");
        QTest::addColumn<bool>("agreed");
        const QByteArray first = journal({"Filmy", "1.jpg", "Kasia Źdźbło", "2026-01-01", ""});
        const QByteArray second = journal({"Muzyka", "5.jpg", "Ola", "2026-01-02", ""});
        for (bool agreed : {false, true}) {
            const char *answer = agreed ? "Tak" : "Nie";
            QTest::addRow("between loans, %s", answer) << first + QByteArray(1, '\0') + second << 6 << agreed;
            QTest::addRow("in a loan's day, %s", answer)
                << first + second.left(25) + QByteArray(1, '\0') + second.mid(25) << 9 << agreed;
        }
    }
    void journalCutByNul()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, line);
        QFETCH(bool, agreed);
        Said said;
        said.answer = agreed;
        SmallCatalogue c;
        const QString path = c.path("Dane/wypozyczenia.dat");
        writeBytes(path, bytes);
        Katalog k;
        k.ustawDzis(kDay);
        k.takeLock(c.path());
        k.openCatalogue(c.path());
        QCOMPARE(said.questions,
                 QStringList{QString::fromUtf8("Plik %1 ma w wierszu %2 bajt NUL: wypożyczenia zapisane za nim nie "
                                               "zostały wczytane, a zapisanie dziennika usunęłoby je z pliku.\n\n"
                                               "Zapisywać zmiany wypożyczeń mimo to?")
                                 .arg(path)
                                 .arg(line)});
        // The loan before the NUL is read; the one after it is not known.
        QCOMPARE(texts(k.wypozyczenia.loans()),
                 (QStringList{"Filmy|1.jpg|Kasia Źdźbło|2026-01-01|out", "Muzyka|5.jpg|Ola|?|out"}));
        k.filmGrid.setSelectedRow(1);
        k.pozycz(Kategoria::Filmy, k.grid(Kategoria::Filmy).selectedRow(), "Ela");
        k.zmienioneFilmy = true;
        for (int close = 0; close < 2; ++close) // the passing over said once
            QCOMPARE(errorOf([&] { k.writeChanged(); }), QString());
        QByteArray kept;
        if (agreed)
            QCOMPARE(texts(LoanJournal::read(path, kept)), texts(k.wypozyczenia.loans()));
        else
            QCOMPARE(fileBytes(path), bytes);
        QCOMPARE(said.messages, agreed ? QStringList()
                                       : QStringList{QString::fromUtf8("Zmiany wypożyczeń nie zostały zapisane w "
                                                                       "pliku %1.")
                                                         .arg(path)});
    }

    // A day after today is said at start with its line, shown as not known
    // (never as a negative number of days), and kept in the file as written.
    void daysAfterToday()
    {
        Said said;
        SmallCatalogue c;
        const QString path = c.path("Dane/wypozyczenia.dat");
        const QByteArray bytes = journal({"Filmy", "1.jpg", "Kasia Źdźbło", "2099-01-01", "", "Muzyka", "4.jpg", "Ela",
                                          "2025-01-01", "2099-03-04", "Muzyka", "5.jpg", "Ola", "2026-01-02", ""});
        writeBytes(path, bytes);
        Katalog k;
        k.ustawDzis(kDay);
        k.takeLock(c.path());
        k.openCatalogue(c.path());
        QCOMPARE(said.messages,
                 QStringList{QString::fromUtf8("Plik %1 ma w wierszu 4 datę 2099-01-01, późniejszą niż dzisiejsza "
                                               "(2026-02-03). Wypożyczeń z takimi datami jest 2. Program pokazuje te "
                                               "daty jako nieznane i zostawia je w pliku bez zmian.")
                                 .arg(path)});
        QVERIFY(!k.zmienioneWypozyczenia);
        const Katalog::Wypozyczone list = k.wypozyczone();
        const std::vector<Katalog::Wypozyczona> &rows = list.wiersze;
        QCOMPARE(rows.size(), size_t(2));
        QCOMPARE(rows[0].plyta.toByteArray(), QByteArray("abba"));
        QCOMPARE(rows[1].plyta.toByteArray(), QByteArray("Alfa"));
        QCOMPARE(rows[1].od, QDate());
        QCOMPARE(LoanBook::daysOut(*k.wypozyczenia.open(Kategoria::Filmy, "1.jpg"), kDay), -1);
        // Written again after a change, the days stay as they were.
        k.muzykaGrid.setSelectedRow(0);
        k.pozycz(Kategoria::Muzyka, k.grid(Kategoria::Muzyka).selectedRow(), "Piotr");
        k.zmienioneMuzyka = true;
        QCOMPARE(errorOf([&] { k.writeChanged(); }), QString());
        QVERIFY(fileBytes(path).startsWith(bytes));
    }

    // Its "~" generation is the data files': the version the run first
    // replaced, kept for the whole run. Where the first write went in place
    // (a folder that took no new file), that version is gone, and this
    // run's own is never taken for it.
    void journalKeepsItsPreviousVersion_data()
    {
        QTest::addColumn<bool>("inPlace");
        QTest::newRow("replaced") << false;
        QTest::newRow("first written in place") << true;
    }
    void journalKeepsItsPreviousVersion()
    {
        QFETCH(bool, inPlace);
        Said said;
        SmallCatalogue c;
        const QByteArray first = journal(
            {"Filmy", "1.jpg", "Kasia Źdźbło", "2026-01-01", "", "Muzyka", "5.jpg", "Ola", "2026-01-02", ""});
        const QString path = c.path("Dane/wypozyczenia.dat");
        writeBytes(path, first);
        Katalog k;
        k.takeLock(c.path());
        k.openCatalogue(c.path());
        k.filmGrid.setSelectedRow(0);
        k.oddaj(Kategoria::Filmy, k.grid(Kategoria::Filmy).selectedRow());
        if (inPlace) {
            // A return marks the films too: both files are written in place.
            QVERIFY(::chmod(QFile::encodeName(path).constData(), 0666) == 0);
            QVERIFY(::chmod(QFile::encodeName(c.path("Dane/danefilm.dat")).constData(), 0666) == 0);
            QVERIFY(::chmod(QFile::encodeName(c.path()).constData(), 0755) == 0);
            QVERIFY(::chmod(QFile::encodeName(c.path("Dane")).constData(), 0555) == 0);
            asOrdinaryUser([&] { QCOMPARE(errorOf([&] { k.writeChanged(); }), QString()); });
            QVERIFY(::chmod(QFile::encodeName(c.path("Dane")).constData(), 0755) == 0);
        } else {
            QCOMPARE(errorOf([&] { k.writeChanged(); }), QString());
        }
        k.pozycz(Kategoria::Filmy, k.grid(Kategoria::Filmy).selectedRow(), "Ela");
        QCOMPARE(errorOf([&] { k.writeChanged(); }), QString());
        if (inPlace)
            QVERIFY(!QFileInfo::exists(path + "~"));
        else
            QCOMPARE(fileBytes(path + "~"), first);
        QByteArray kept;
        QCOMPARE(LoanJournal::read(path, kept).size(), size_t(3));
    }

    // A catalogue with nothing lent and no journal gets none.
    void nothingLentWritesNoJournal()
    {
        Said said;
        QTemporaryDir dir;
        QDir(dir.path()).mkdir("Dane");
        Katalog k;
        k.openCatalogue(dir.path());
        k.gry.dodaj("Gra", "1.jpg", "", "dom", 1, "1", "nie");
        k.zmienioneGry = true;
        QCOMPARE(errorOf([&] { k.writeChanged(); }), QString());
        QCOMPARE(QDir(dir.filePath("Dane")).entryList(QDir::Files), QStringList{"danegry.dat"});
    }
};

QTEST_GUILESS_MAIN(TestLoans)
#include "tst_loans.moc"
