// SPDX-License-Identifier: GPL-3.0-or-later
#include "csvread.h"
#include "export/eksport.h"
#include "smallcatalogue.h"
#include "storage/linefile.h"
#include <cerrno>

#include <QXmlStreamReader>

namespace {

// The page read as XML: per section its heading, its counts line and its
// rows, each row as its class and its cells' texts; a contents cell is
// written as node[children,...] with every <details> checked collapsed.
struct Page {
    // Each section adds one heading and one counts line, so the same index in both lists means the
    // same section.
    QStringList headings, counts;
    QList<QStringList> rows; // first item: the row's class; "--" before each section's rows
    bool allCollapsed = true;
    // Stays empty when the whole page parsed, so the tests compare it first: after a parse error
    // the other fields hold just the part read so far.
    QString error;
};

// Declared ahead because the two readers call each other: a cell can hold a list, and a list item
// can hold other elements.
QString treeText(QXmlStreamReader &xml, Page &page);

// Reads the children of the current element up to its end: text, and
// nested lists written as [..].
QString cellText(QXmlStreamReader &xml, Page &page)
{
    QString out;
    // Every branch below reads its nested element up to that element's end, so the first end met
    // here is the current element's own. The atEnd() check ends the loop on broken XML, where no
    // such end comes.
    while (xml.readNext() != QXmlStreamReader::EndElement && !xml.atEnd()) {
        if (xml.isCharacters())
            out += xml.text();
        else if (xml.isStartElement() && xml.name() == u"br") {
            // A line break becomes "|", so a<br/>b reads as a|b. The element must be skipped to
            // its end, or that end would be taken for the cell's.
            out += u'|';
            xml.skipCurrentElement();
        } else if (xml.isStartElement() && xml.name() == u"ul")
            out += treeText(xml, page);
        else if (xml.isStartElement())
            out += cellText(xml, page);
    }
    return out;
}

// <ul> of <li>: leaves as their text, nodes with children as
// summary[children].
QString treeText(QXmlStreamReader &xml, Page &page)
{
    QStringList items;
    // Returns false at the </ul>, which ends the list with the reader standing on its end tag, as
    // the callers expect.
    while (xml.readNextStartElement()) { // <li>
        QString item;
        while (xml.readNext() != QXmlStreamReader::EndElement && !xml.atEnd()) {
            if (xml.isCharacters()) {
                item += xml.text();
            } else if (xml.isStartElement() && xml.name() == u"details") {
                // The attributes belong to the current element, so they are looked at before the
                // reader moves on to <summary>.
                if (xml.attributes().hasAttribute("open"))
                    page.allCollapsed = false;
                xml.readNextStartElement(); // <summary>
                item += xml.readElementText();
                xml.readNextStartElement(); // <ul>
                // A node CD1 with the leaves a and b becomes CD1[a,b]. The inner call stops at
                // </ul>, still inside <details>.
                item += u'[' + treeText(xml, page) + u']';
                // Without this step the loop would meet </details> and take it for the end of the
                // <li>.
                xml.skipCurrentElement(); // </details>
            } else if (xml.isStartElement()) {
                item += cellText(xml, page);
            }
        }
        items << item;
    }
    return items.join(u',');
}

// Walks the page once from start to end. Elements of no interest are stepped into, so headings,
// counts and tables are found at whatever depth they stand.
Page readPage(const QByteArray &bytes)
{
    Page page;
    QXmlStreamReader xml(bytes);
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        const auto name = xml.name();
        if (name == u"h2") {
            page.headings << xml.readElementText();
            // The rows of all sections share one list, and this marker separates them; an empty
            // section shows as two markers in a row, or one at the end.
            page.rows << QStringList{"--"};
        } else if (name == u"p" && xml.attributes().value("class") == u"ilosc") {
            page.counts << xml.readElementText();
        } else if (name == u"tr" && !page.rows.isEmpty()) {
            // A row without a class gets an empty text here, so the cells start at index 1 in
            // either case. Rows before the first heading are passed over.
            QStringList row{xml.attributes().value("class").toString()};
            while (xml.readNextStartElement()) {
                if (xml.name() == u"th") {
                    // Drops the class text as well, so a row made up of header cells ends empty
                    // and is not added below.
                    row.clear();
                    xml.skipCurrentElement();
                    continue;
                }
                // Leaves the reader at the cell's end, from where the next start element is the
                // following cell.
                row << cellText(xml, page);
            }
            if (!row.isEmpty())
                page.rows << row;
        }
    }
    // The line number in the text leads straight to the bad markup when a test fails.
    if (xml.hasError())
        page.error = xml.errorString() + " at line " + QString::number(xml.lineNumber());
    return page;
}

// Gives the page as it would be exported. Tree files that could not be read are printed as a
// warning and do not fail the test, as the page is still complete markup.
QByteArray html(Katalog &k)
{
    QStringList errors;
    const QByteArray page = Eksport::page(k, errors);
    if (!errors.isEmpty())
        qWarning("%s", qPrintable(errors.join(u'\n')));
    return page;
}

// The order matters to the folder tests: the page is the first file and muzyka.csv the third.
const QStringList kFiles = {"plytomir.html", "filmy.csv", "muzyka.csv", "programy.csv", "gry.csv", "inne.csv"};

} // namespace

// Each test prepares a small catalogue in a folder, changes data files where it needs to, and
// loads it afterwards, since a Katalog shows what the files held at its load.
class TestExport : public QObject {
    Q_OBJECT
private slots:
    // Every field of the data files, in grid order, read back through an
    // RFC 4180 parser.
    void csvFieldByField_data()
    {
        // The category travels as an int in the test table and is turned back into a Kategoria for
        // the call.
        QTest::addColumn<int>("category");
        QTest::addColumn<QList<QStringList>>("records");
        // The CR LF and the quotes inside the description must come back as part of one field,
        // which splitting at line ends or commas would not give.
        QTest::newRow("Filmy") << int(Kategoria::Filmy)
                               << QList<QStringList>{
                                      {"Tytuł", "Zdjęcie", "Rodzaj", "Gdzie", "Ilość CD", "Opis", "wypozyczone_od"},
                                      {"Alfa", "1.jpg", "Dramat", "Kasia Źdźbło", "1", "", "2026-02-03"},
                                      {"Żółw & <Ninja>", "2.jpg", "Animacja 'dla dzieci'", "dom", "2",
                                       "Pierwsza linia, z przecinkiem\r\nDruga \"linia\"", ""},
                                  };
        // The lent "abba" has no journal record and shows "?", while entries at home have an empty
        // last field.
        QTest::newRow("Muzyka") << int(Kategoria::Muzyka)
                                << QList<QStringList>{
                                       {"Nazwa", "Zdjęcie", "Opis", "Gdzie", "Ilość CD", "Plik zawartości", "Zawartość",
                                        "wypozyczone_od"},
                                       {"Abba", "4.jpg", "", "dom", "1", "4", "nie", ""},
                                       {"Muzyka filmowa", "3.jpg", "składanka, 2 płyty", "dom", "2", "3", "tak", ""},
                                       {"abba", "5.jpg", "pop", "Ola", "1", "5", "nie", "?"},
                                   };
        // A category without entries still gives its header record.
        QTest::newRow("Gry, empty") << int(Kategoria::Gry)
                                    << QList<QStringList>{{"Nazwa", "Zdjęcie", "Opis", "Gdzie", "Ilość CD",
                                                           "Plik zawartości", "Zawartość", "wypozyczone_od"}};
    }
    void csvFieldByField()
    {
        QFETCH(int, category);
        QFETCH(QList<QStringList>, records);
        SmallCatalogue cat;
        // The journal is written before the load and names the film by its category and picture,
        // so 1.jpg gets its day.
        writeBytes(cat.path("Dane/wypozyczenia.dat"), crlf({"Filmy", "1.jpg", "Kasia Źdźbło", "2026-02-03", ""}));
        Katalog k;
        k.wczytaj(cat.path());
        k.wczytajWypozyczenia(false); // the journal's day; "?" where it knows none
        QCOMPARE(parseCsv(Eksport::csv(k, Kategoria(category))), records);
    }

    // The page parses as XML; headings with the tab's counts, rows in grid
    // order with the lent ones marked, every text back as it was, each
    // contents tree nested and collapsed.
    void pageFieldByField()
    {
        SmallCatalogue cat;
        writeBytes(cat.path("Dane/wypozyczenia.dat"), crlf({"Filmy", "1.jpg", "Kasia Źdźbło", "2026-02-03", ""}));
        Katalog k;
        k.wczytaj(cat.path());
        k.wczytajWypozyczenia(false);
        const Page page = readPage(html(k));
        QCOMPARE(page.error, QString());
        // Categories without entries keep their headings too.
        QCOMPARE(page.headings, QStringList({"Filmy", "Muzyka", "Programy", "Gry", "Inne"}));
        QCOMPARE(page.counts, QStringList({QString::fromUtf8("w bazie: 2 \u00a0 wypożyczone: 1"),
                                           QString::fromUtf8("w bazie: 3 \u00a0 wypożyczone: 1"),
                                           QString::fromUtf8("w bazie: 1 \u00a0 wypożyczone: 0"),
                                           QString::fromUtf8("w bazie: 0 \u00a0 wypożyczone: 0"),
                                           QString::fromUtf8("w bazie: 0 \u00a0 wypożyczone: 0")}));
        // The page gives the loan's day in words next to the borrower, where the CSV has a
        // separate ISO date. Marker rows included, there are eleven rows: Gry and Inne add just
        // their markers.
        const QList<QStringList> rows = {
            {"--"},
            {"pozyczona", "Alfa", "Dramat", "Kasia Źdźbło od 3 lutego 2026", "1", ""},
            {"", "Żółw & <Ninja>", "Animacja 'dla dzieci'", "dom", "2",
             "Pierwsza linia, z przecinkiem|Druga \"linia\""},
            {"--"},
            {"", "Abba", "", "dom", "1", "Abba"},
            {"", "Muzyka filmowa", "składanka, 2 płyty", "dom", "2",
             "Muzyka filmowa[CD1[ŻÓŁW i ja.mp3,<intro> & \"outro\".mp3],CD2]"},
            {"pozyczona", "abba", "pop", "Ola od ?", "1", "abba"},
            {"--"},
            {"", "Edytor", "narzędzia", "dom", "1", "Edytor[bin[edytor.exe],żółw.txt]"},
            {"--"},
            {"--"},
        };
        QCOMPARE(page.rows, rows);
        QVERIFY(page.allCollapsed);
    }

    // A page shows texts, never markup of theirs: the characters markup
    // treats specially come escaped, control characters as U+FFFD; the page
    // names no outside file.
    void pageEscapesEveryText()
    {
        SmallCatalogue cat;
        // The name already holds "&amp;", which must come back as those five characters and not as
        // "&", so its ampersand has to be escaped again. The bytes 0x01 and 0x81 are both expected
        // as U+FFFD.
        writeBytes(cat.path("Dane/daneinne.dat"),
                   "<script>x</script>&amp;\x01\r\n1.jpg\r\n'\"\x81\r\ndom\r\n1\r\n1\r\nnie\r\n");
        // If written as it stands, the child's text would close the list around it.
        writeBytes(cat.path("Daneinne/1"), "<b>\r\n\t</ul>\r\n");
        Katalog k;
        k.wczytaj(cat.path());
        const QByteArray page = html(k);
        const Page read = readPage(page);
        QCOMPARE(read.error, QString());
        // Inne is the last section and has this single entry, so the last row is the one to check.
        QCOMPARE(read.rows.last(),
                 QStringList({"", "<script>x</script>&amp;\ufffd", "'\"\ufffd", "dom", "1", "<b>[</ul>]"}));
        // Looks at the raw bytes, because the parser gives the same kind of text for escaped and
        // CDATA forms.
        QVERIFY(!page.contains("<script>x"));
        QVERIFY(!page.contains("src="));
        QVERIFY(!page.contains("href="));
        QVERIFY(page.contains("<style>"));
    }

    // An entry whose tree file cannot be read stands without its contents;
    // the error is answered.
    void unreadableTreeFile()
    {
        SmallCatalogue cat;
        // Two different failures: this file is missing, while the next one can be opened but goes
        // from level 0 straight to level 2.
        QVERIFY(QFile::remove(cat.path("Danemuzy/4")));
        writeBytes(cat.path("Danemuzy/5"), "abba\r\n\t\tdeep\r\n");
        Katalog k;
        k.wczytaj(cat.path());
        const QString folder = cat.path("out");
        QDir().mkdir(folder);
        // Unreadable contents are returned as a list, in grid order, and do not stop the export;
        // the files are written all the same.
        const QStringList errors = Eksport::exportTo(k, folder);
        QCOMPARE(errors,
                 QStringList({"Cannot open file " + cat.path("Danemuzy/4"), "Invalid level (2) for item \"deep\""}));
        const Page page = readPage(fileBytes(folder + "/plytomir.html"));
        QCOMPARE(page.error, QString());
        // Counting the markers, row 0 opens Filmy with its two films and row 3 opens Muzyka, so
        // Abba is row 4 and abba row 6. The last item of a row is its contents cell.
        QCOMPARE(page.rows[4].last(), QString("zawartość nieczytelna"));
        QCOMPARE(page.rows[6].last(), QString("zawartość nieczytelna"));
    }

    // A text that a spreadsheet would run as a formula is written with a
    // single quote in front; the disc count, a number, stays as it is.
    void csvFormulasStayText_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("field");
        QTest::newRow("=") << QByteArray("=HYPERLINK(\"http://x\",\"y\")") << "'=HYPERLINK(\"http://x\",\"y\")";
        QTest::newRow("+") << QByteArray("+48 600 100 200") << "'+48 600 100 200";
        QTest::newRow("-") << QByteArray("-2+3") << "'-2+3";
        QTest::newRow("@") << QByteArray("@SUM(A1:A9)") << "'@SUM(A1:A9)";
        QTest::newRow("TAB") << QByteArray("\t=1") << "'\t=1";
        // Just the first character decides; an "=" further on changes nothing.
        QTest::newRow("inside") << QByteArray("a=b+c") << "a=b+c";
        // A text that already starts with a quote does not get a second one.
        QTest::newRow("quote") << QByteArray("'=1") << "'=1";
        QTest::newRow("empty") << QByteArray() << "";
    }
    void csvFormulasStayText()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, field);
        QTemporaryDir dir;
        QDir(dir.path()).mkdir("Dane");
        // The film record holds the text in four places, and four columns must come back guarded,
        // while the count -3 keeps its minus without a quote.
        writeBytes(dir.filePath("Dane/danefilm.dat"),
                   text + "\r\n/\r\n" + text + "\r\n1.jpg\r\n" + text + "\r\n" + text + "\r\n-3\r\n");
        writeBytes(dir.filePath("Dane/danemuzyka.dat"),
                   text + "\r\n1.jpg\r\n" + text + "\r\ndom\r\n-1\r\n1\r\nnie\r\n");
        Katalog k;
        k.wczytaj(dir.path());
        // Record 0 is the header. The film's place is the test text and not "dom", so it counts as
        // lent and, without a journal, its day is "?". value() gives an empty list if the record
        // is absent, so the comparison fails instead of stopping the run.
        QCOMPARE(parseCsv(Eksport::csv(k, Kategoria::Filmy)).value(1),
                 QStringList({field, "1.jpg", field, field, "-3", field, "?"}));
        QCOMPARE(parseCsv(Eksport::csv(k, Kategoria::Muzyka)).value(1),
                 QStringList({field, "1.jpg", field, "dom", "-1", "1", "nie", ""}));
    }

    // A symbolic link under one of the six names, pointing outside the
    // folder (to a file or to nothing), is replaced by the exported file:
    // nothing outside the folder is written or made.
    void linksInTheFolderAreReplaced_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("dangling");
        QTest::newRow("page, to a file") << "plytomir.html" << false;
        QTest::newRow("page, dangling") << "plytomir.html" << true;
        QTest::newRow("CSV, to a file") << "gry.csv" << false;
        QTest::newRow("CSV, dangling") << "filmy.csv" << true;
    }
    void linksInTheFolderAreReplaced()
    {
        QFETCH(QString, name);
        QFETCH(bool, dangling);
        SmallCatalogue cat;
        Katalog k;
        k.wczytaj(cat.path());
        const QString folder = cat.path("out");
        const QString outside = cat.path("outside");
        QDir().mkdir(folder);
        QDir().mkdir(outside);
        const QString target = outside + "/victim";
        if (!dangling)
            writeBytes(target, "keep");
        // The link is made even when its target does not exist, which gives the dangling rows.
        QVERIFY(QFile::link(target, folder + "/" + name));
        QCOMPARE(Eksport::exportTo(k, folder), QStringList());
        const QFileInfo written(folder + "/" + name);
        // Checked apart from isFile(), which follows links and would also be true for a link to a
        // file.
        QVERIFY(!written.isSymLink());
        QVERIFY(written.isFile());
        QCOMPARE(fileBytes(folder + "/plytomir.html"), html(k));
        // The file starts with the three bytes of the UTF-8 byte order mark, which csv() itself
        // leaves out.
        QCOMPARE(fileBytes(folder + "/gry.csv"), "\xEF\xBB\xBF" + Eksport::csv(k, Kategoria::Gry));
        QCOMPARE(fileBytes(folder + "/filmy.csv"), "\xEF\xBB\xBF" + Eksport::csv(k, Kategoria::Filmy));
        // For a dangling link the outside folder must stay empty: writing through the link would
        // have created the target there.
        QCOMPARE(QDir(outside).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 dangling ? QStringList() : QStringList{"victim"});
        if (!dangling)
            QCOMPARE(fileBytes(target), QByteArray("keep"));
    }

    // The six files replace those of the same names, other files stay, and
    // no temporary file is left.
    void replacesTheFiles()
    {
        SmallCatalogue cat;
        Katalog k;
        k.wczytaj(cat.path());
        const QString folder = cat.path("out");
        QDir().mkdir(folder);
        for (const QString &f : kFiles)
            writeBytes(folder + "/" + f, "old");
        writeBytes(folder + "/notes.txt", "mine");
        QCOMPARE(Eksport::exportTo(k, folder), QStringList());
        QStringList expected = kFiles;
        expected << "notes.txt";
        expected.sort();
        // Hidden files are listed too, so a leftover temporary file with a dot in front would
        // show. Both sides are sorted by name.
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name), expected);
        QCOMPARE(fileBytes(folder + "/notes.txt"), QByteArray("mine"));
        QCOMPARE(fileBytes(folder + "/muzyka.csv"), "\xEF\xBB\xBF" + Eksport::csv(k, Kategoria::Muzyka));
        QCOMPARE(fileBytes(folder + "/plytomir.html"), html(k));
    }

    // A folder that cannot take the files gets a clear message and keeps
    // what it held: the files written before the failing one are not
    // replaced either.
    void folderThatCannotBeWritten_data()
    {
        QTest::addColumn<QString>("blocked");
        QTest::addColumn<QString>("message");
        // "=" is not a file name but the sign for the other setup: a plain file stands where the
        // folder should be.
        QTest::newRow("a file under the folder's name") << "="
                                                        << "Nie ma folderu %1/nowy";
        // Two files come before this one, so the row shows that they are not put in place ahead of
        // the failure. %1 is the catalogue's folder, and arg() fills in each place where it
        // stands.
        QTest::newRow("third file blocked")
            << "muzyka.csv"
            << "Nie można zapisać eksportu w folderze %1/nowy:\nCannot create file %1/nowy/muzyka.csv\n" +
                   LineFile::systemReason(EISDIR);
        QTest::newRow("first file blocked") << "plytomir.html"
                                            << "Nie można zapisać eksportu w folderze %1/nowy:\nCannot create file "
                                               "%1/nowy/plytomir.html\n" +
                                                   LineFile::systemReason(EISDIR);
    }
    void folderThatCannotBeWritten()
    {
        QFETCH(QString, blocked);
        QFETCH(QString, message);
        SmallCatalogue cat;
        Katalog k;
        k.wczytaj(cat.path());
        const QString folder = cat.path("nowy");
        if (blocked == "=") {
            writeBytes(folder, "plik");
        } else {
            QDir().mkdir(folder);
            // The old contents make a partial export visible: a file replaced before the error
            // would no longer hold "old".
            for (const QString &f : kFiles)
                if (f != blocked)
                    writeBytes(folder + "/" + f, "old");
            QDir().mkdir(folder + "/" + blocked); // a folder where the file should go
        }
        QCOMPARE(errorOf([&] { Eksport::exportTo(k, folder); }), message.arg(cat.path()));
        if (blocked == "=") {
            QCOMPARE(fileBytes(folder), QByteArray("plik"));
            // There is no folder to look into in this case; the file in its place just has to be
            // unchanged.
            return;
        }
        for (const QString &f : kFiles)
            if (f != blocked)
                QCOMPARE(fileBytes(folder + "/" + f), QByteArray("old"));
        // Five old files and the blocking folder make six, so nothing temporary is left after the
        // failure.
        QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).size(), 6);
    }
};

QTEST_GUILESS_MAIN(TestExport)
#include "tst_export.moc"
