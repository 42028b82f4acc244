// SPDX-License-Identifier: GPL-3.0-or-later
#include "contents/contentstree.h"
#include "model/error.h"
#include "storage/linefile.h"

#include <QAbstractItemModelTester>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

using Node = ContentsTree::Node;

// Checks how a ContentsTree is read from and written to a text file in which a line's leading
// blanks give the node's level. The tests write bytes into a temporary folder, load them and
// compare a flat dump of the tree, or save a tree and compare the file byte for byte. The dump
// follows the child pointers, so it can also serve as an independent measure for nodeAt() and the
// has-children mark. Failures are expected as PlytomirError with an exact text, and each test
// states what the tree holds afterwards.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(bytes), bytes.size());
}

// The marker keeps a file that cannot be opened apart from an empty one, which matters where an
// empty tree must still create its file.
QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// The tree by its structure (not by nodeAt), one node a line, a "." per level.
void collect(const Node *n, int level, QList<const Node *> &nodes, QByteArrayList &lines)
{
    // The node goes in before its children, so a position in the list equals the node's line in
    // the file, counted from 0.
    nodes.append(n);
    lines.append(QByteArray(level, '.') + n->view());
    for (const auto &c : n->children)
        collect(c, level + 1, nodes, lines);
}

QByteArrayList dump(const ContentsTree &tree, QList<const Node *> *order = nullptr)
{
    QList<const Node *> nodes;
    QByteArrayList lines;
    // Only the roots come from the model's rows; all deeper nodes are reached through collect().
    for (int r = 0; r < tree.rowCount(); ++r)
        collect(tree.nodeOf(tree.index(r, 0)), 0, nodes, lines);
    // The pointers handed out belong to the tree and hold only while its nodes do.
    if (order)
        *order = nodes;
    return lines;
}

} // namespace

class TestTreeFile : public QObject {
    Q_OBJECT
private slots:
    void read_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QByteArrayList>("tree");
        QTest::addColumn<QString>("error");
        using L = QByteArrayList;
        QTest::newRow("empty file") << QByteArray() << L{} << QString();
        QTest::newRow("crlf, a tab per level")
            << QByteArray("A\r\n\tB\r\n\t\tD\r\n\tC\r\n") << L{"A", ".B", "..D", ".C"} << QString();
        QTest::newRow("lone cr, last line without end")
            << QByteArray("A\r\tB\r\t\tC") << L{"A", ".B", "..C"} << QString();
        QTest::newRow("lone lf") << QByteArray("A\n\tB\n\tC\n") << L{"A", ".B", ".C"} << QString();
        // LF alone ends "A", then CR alone ends an empty second line; only CR followed by LF
        // counts as one end.
        QTest::newRow("lf then cr ends two lines: an empty root between")
            << QByteArray("A\n\r\tB\r\n") << L{"A", "", ".B"} << QString();
        // The length is passed because a QByteArray built from the bare literal would stop at the
        // inner NUL, and "C" would never reach the file.
        QTest::newRow("nul ends the tree") << QByteArray("A\r\n\tB\0\tC\r\n", 11) << L{"A", ".B"} << QString();
        // A space and a tab weigh the same, one level each: "\t E" and " \tF" both land on level
        // 2.
        QTest::newRow("spaces and tabs in any mix") << QByteArray("A\r\n B\r\n  C\r\n\t\tD\r\n\t E\r\n \tF\r\n")
                                                    << L{"A", ".B", "..C", "..D", "..E", "..F"} << QString();
        QTest::newRow("indented first line is a root, same indent its child")
            << QByteArray("\tA\r\n\tB\r\n\t\tC\r\n") << L{"A", ".B", "..C"} << QString();
        QTest::newRow("empty line after a deep node is a new root")
            << QByteArray("A\r\n\tB\r\n\t\tC\r\n\r\n\tD\r\n") << L{"A", ".B", "..C", "", ".D"} << QString();
        QTest::newRow("blank-only lines placed by their indentation")
            << QByteArray("A\r\n\t\r\n  \r\n\t\r\n") << L{"A", ".", "..", "."} << QString();
        QTest::newRow("inner and trailing blanks kept")
            << QByteArray("A \r\n\tB\t c  \r\n") << L{"A ", ".B\t c  "} << QString();
        // After "B" on level 1 the deepest level allowed is 2, so three tabs stop the reading; "D"
        // behind it is never added.
        QTest::newRow("level jump keeps the nodes read so far")
            << QByteArray("A\r\n\tB\r\n\t\t\t\xAF\xF3\xB3w x \r\n\tD\r\n") << L{"A", ".B"}
            << QString::fromUtf8("Invalid level (3) for item \"Żółw x \"\nPłyta „A”, plik %1, wiersz 3");
        // The first line counts as level 0 despite its tab, so the two tabs after it jump from 0
        // to 2.
        QTest::newRow("level jump after the first line")
            << QByteArray("\tA\r\n\t\tB\r\n") << L{"A"}
            << QString::fromUtf8("Invalid level (2) for item \"B\"\nPłyta „A”, plik %1, wiersz 2");
        // The error knows its file: an item that reads as the file's path
        // does not stand in for naming it.
        QTest::newRow("item reading as the file's path")
            << QByteArray("A\r\n\t\t{path}\r\n") << L{"A"}
            << QString::fromUtf8("Invalid level (2) for item \"%1\"\nPłyta „A”, plik %1, wiersz 2");
    }
    void read()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QByteArrayList, tree);
        QFETCH(QString, error);
        QTemporaryDir dir;
        const QString path = dir.filePath("1");
        // The folder's name is known only at run time, so the row carries a placeholder that is
        // filled in here.
        writeFile(path, QByteArray(bytes).replace("{path}", QFile::encodeName(path)));

        ContentsTree t;
        QAbstractItemModelTester tester(&t);
        // This root must be gone after load(), as no row expects it; the spies are created later
        // so that its insertion is not counted.
        t.addRoot("stary");
        QSignalSpy resets(&t, &QAbstractItemModel::modelReset);
        QSignalSpy inserts(&t, &QAbstractItemModel::rowsInserted);
        try {
            t.load(path);
            // Reached only when load() did not throw, so a row that expects an error fails here.
            QVERIFY2(error.isEmpty(), "no error");
        } catch (const PlytomirError &e) {
            // arg() replaces every %1 in the text, so the row whose item is the path gets it in
            // both places.
            QCOMPARE(e.message(), error.arg(path)); // the disc, the file and the line named after the design's text
        }
        QList<const Node *> order;
        QCOMPARE(dump(t, &order), tree);
        // One reset, resumed also when the reading stopped.
        QCOMPARE(resets.count(), 1);
        QCOMPARE(inserts.count(), 0);
        // Line i of the file is the node with absolute index i.
        QCOMPARE(t.nodeCount(), order.size());
        for (int i = 0; i < order.size(); ++i)
            QCOMPARE(t.nodeAt(i), order[i]);
        // The two nearest indexes outside the range; for the empty file these are -1 and 0.
        for (int outside : {-1, int(order.size())}) {
            try {
                t.nodeAt(outside);
                QFAIL("index outside the tree");
            } catch (const PlytomirError &e) {
                QCOMPARE(e.message(), QString("Invalid index"));
            }
        }
        // Read nodes carry the has-children mark exactly where children are.
        for (const Node *n : order)
            QCOMPARE(t.hasChildrenMark(n), !n->children.empty());
    }

    void writeReadsBack()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("17");
        ContentsTree t;
        t.save(path);
        QCOMPARE(fileBytes(path), QByteArray());

        Node *root = t.addRoot("\xA5\xB9\xB3\xBF");
        Node *b = t.addChild(root, "\xAF\xF3\xB3w ");
        // A node without text still takes a line, made of its two tabs alone.
        t.addChild(b, "");
        // The tab inside "x\ty" is text, not level: on reading, only the blanks before the first
        // other character count.
        t.addChild(t.addChild(b, "x\ty"), "D");
        t.addChild(root, "C");
        const QByteArray bytes("\xA5\xB9\xB3\xBF\r\n\t\xAF\xF3\xB3w \r\n\t\t\r\n\t\tx\ty\r\n\t\t\tD\r\n\tC\r\n");
        t.save(path);
        QCOMPARE(fileBytes(path), bytes);

        ContentsTree back;
        back.load(path);
        QCOMPARE(dump(back), dump(t));
        back.save(path);
        QCOMPARE(fileBytes(path), bytes);
    }

    void fileErrorsNameThePath()
    {
        QTemporaryDir dir;
        ContentsTree t;
        t.addChild(t.addRoot("A"), "B");
        // The folder "brak" is never created, so the same path fails for reading and for writing.
        const QString missing = dir.filePath("brak/5");
        try {
            t.load(missing);
            QFAIL("read of a missing file");
        } catch (const PlytomirError &e) {
            QCOMPARE(e.message(), "Cannot open file " + missing);
        }
        // A file that cannot be opened leaves the old tree in place, unlike a level jump, which
        // leaves the nodes read before it.
        QCOMPARE(dump(t), QByteArrayList({"A", ".B"}));
        try {
            t.save(missing);
            QFAIL("write into a missing folder");
        } catch (const PlytomirError &e) {
            QCOMPARE(e.message(), "Cannot create file " + missing + "\n" + LineFile::systemReason(ENOENT));
        }
    }
};

QTEST_GUILESS_MAIN(TestTreeFile)
#include "tst_treefile.moc"
