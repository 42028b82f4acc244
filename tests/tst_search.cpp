// SPDX-License-Identifier: GPL-3.0-or-later
#include "contents/contentstree.h"
#include "model/cp1250.h"
#include "model/error.h"
#include "model/listamuzyka.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

struct Category {
    QTemporaryDir dir;
    GridModel grid;
    ContentsTree tree;
    listaMuzyka lista;
    qint32 nrWpisu = 0, nrLinii = 0;
    Category()
    {
        lista.siatka = &grid;
        lista.drzewo = &tree;
        lista.katalogDrzew = dir.path() + "/";
        lista.katalogZdjec = dir.path() + "/";
    }
    void add(const QByteArray &name, const QByteArray &treeFile)
    {
        const QByteArray n = QByteArray::number(++lista.ostatniNumer);
        QFile f(lista.katalogDrzew + n);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(treeFile);
        lista.dodaj(name, n + ".jpg", "", "dom", 1, n, "tak");
    }
    // One press of "Znajdź": the row and the text of the selected node, or
    // "end", or the error's message.
    QString press(const QByteArray &text)
    {
        try {
            if (!lista.znajdzDalej(cp1250::toUpper(text), nrWpisu, nrLinii))
                return QStringLiteral("end");
        } catch (const PlytomirError &e) {
            return e.message();
        }
        ContentsTree::Node *n = tree.selectedNode();
        return QStringLiteral("%1:%2").arg(grid.selectedRow()).arg(n ? cp1250::toUnicode(tree.text(n)) : "-");
    }
};

} // namespace

class TestSearch : public QObject {
    Q_OBJECT
private slots:
    void walksTheHitsInGridOrder()
    {
        Category c;
        c.add("B", "B\r\n\tCD1\r\n\t\tsong.MP3\r\n\t\tsong.txt\r\n\tmp3 mp3 twice\r\n");
        c.add("A mp3", "A mp3\r\n\tx.Mp3\r\n");
        c.add("C", "C\r\n\tnothing\r\n");
        QStringList hits;
        for (int i = 0; i < 5; ++i)
            hits << c.press("mp3");
        QCOMPARE(hits, (QStringList{"0:A mp3", "0:x.Mp3", "1:song.MP3", "1:mp3 mp3 twice", "end"}));
        // After the end the search starts again at the entry of the last hit.
        QCOMPARE(c.press("mp3"), QStringLiteral("1:song.MP3"));
        QCOMPARE(c.tree.nodeCount(), 5); // the hit's whole tree is loaded
    }

    void matchesPolishLettersAnyCase()
    {
        Category c;
        c.add("x", "x\r\n\t\xAF\xD3\xA3W i \xBF\xF3\xB3w\r\n\tZolw\r\n");
        QCOMPARE(c.press("\xBF\xF3\xB3w"), QStringLiteral("0:ŻÓŁW i żółw"));
        QCOMPARE(c.press("\xBF\xF3\xB3w"), QStringLiteral("end"));
    }

    void nothingToFind()
    {
        Category empty;
        QCOMPARE(empty.press("a"), QStringLiteral("end"));
        Category c;
        c.add("a", "a\r\n");
        QCOMPARE(c.press(""), QStringLiteral("end"));
        c.nrWpisu = 5; // left by a search in a larger category
        c.nrLinii = 3;
        QCOMPARE(c.press("a"), QStringLiteral("end"));
        QCOMPARE(c.nrLinii, 3);
    }

    // A text holding a line end (pasted) never joins two lines, whichever
    // way the file ends them.
    void lineEndsNeverMatch_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("CR LF") << QByteArray("a\r\n\tb.mp3\r\n\tc.mp3\r\n") << QByteArray("mp3\r\n\tc");
        QTest::newRow("LF") << QByteArray("a\n\tb.mp3\n\tc.mp3\n") << QByteArray("mp3\n\tc");
        QTest::newRow("CR") << QByteArray("a\r\tb.mp3\r\tc.mp3\r") << QByteArray("mp3\r\tc");
        QTest::newRow("at the text's end") << QByteArray("a\r\n\tb.mp3\r\n") << QByteArray("mp3\r\n");
    }
    void lineEndsNeverMatch()
    {
        QFETCH(QByteArray, file);
        QFETCH(QByteArray, text);
        Category c;
        c.add("a", file);
        QCOMPARE(c.press(text), QStringLiteral("end"));
        QCOMPARE(c.press("mp3"), QStringLiteral("0:b.mp3"));
    }

    void selectingTheRowOnlyWhenItChanges()
    {
        Category c;
        c.add("a", "a\r\n\ta1\r\n\ta2\r\n");
        QSignalSpy spy(&c.grid, &GridModel::selectedRowChanged);
        QCOMPARE(c.press("a"), QStringLiteral("0:a"));
        QCOMPARE(c.press("a"), QStringLiteral("0:a1"));
        QCOMPARE(spy.size(), 0); // row 0 was already selected
    }

    // An entry whose tree file cannot be read, or that the reader rejects, is
    // reported once; the next press goes on with the following entry.
    void unreadableTreeFilesArePassed()
    {
        Category c;
        c.add("a", "a\r\n");
        c.add("b", "b\r\n\t\t\tjump\r\n");
        c.add("c", "c hit\r\n");
        QFile::remove(c.lista.katalogDrzew + "1");
        QCOMPARE(c.press("hit"), "Cannot open file " + c.lista.katalogDrzew + "1");
        QCOMPARE(c.press("b"), QString::fromUtf8("Invalid level (3) for item \"jump\"\nPłyta „b”, plik %1, wiersz 2")
                                   .arg(c.lista.katalogDrzew + "2"));
        QCOMPARE(c.press("hit"), QStringLiteral("2:c hit"));
        QCOMPARE(c.press("hit"), QStringLiteral("end"));
    }
};

QTEST_GUILESS_MAIN(TestSearch)
#include "tst_search.moc"
