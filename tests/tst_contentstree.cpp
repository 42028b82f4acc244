// SPDX-License-Identifier: GPL-3.0-or-later
#include "contents/contentstree.h"
#include "model/cp1250.h"
#include "model/error.h"

#include <QAbstractItemModelTester>
#include <QLocale>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using Node = ContentsTree::Node;

namespace {

// Drives ContentsTree both as an ordered tree of nodes and as a Qt item model. The tests build
// small trees with addRoot and addChild, act on them, then check node order, texts and emitted
// signals; most also attach a QAbstractItemModelTester, which checks the model's consistency on
// every change. Node texts are Windows-1250 bytes, so accented letters appear as hex escapes.
// childrenOf flattens one level to pointers, which identify nodes even when texts are equal, and
// textsOf turns such a list into bytes. Sorting depends on the process-wide default locale, which
// every test shares.
QList<Node *> childrenOf(const Node *n)
{
    QList<Node *> out;
    for (const auto &c : n->children)
        out.append(c);
    return out;
}

QByteArrayList textsOf(const QList<Node *> &nodes)
{
    QByteArrayList out;
    for (const Node *n : nodes)
        out.append(n->toByteArray());
    return out;
}

} // namespace

class TestContentsTree : public QObject {
    Q_OBJECT
private slots:
    // Sibling order follows the default locale, so it is fixed before the first test; otherwise
    // the expected orders would depend on the machine's settings.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Polish, QLocale::Poland)); }

    // Renaming one node re-sorts its siblings, moving whole subtrees and
    // leaving every other level as it was.
    void renameSortsSiblings_data()
    {
        QTest::addColumn<QByteArrayList>("siblings");
        QTest::addColumn<int>("renamed");
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QList<int>>("order"); // former positions, in the new order
        // Renaming d, at position 2, to "a" gives a, b, c, which came from positions 2, 0 and 1.
        QTest::newRow("last child to a text sorting first")
            << QByteArrayList{"b", "c", "d"} << 2 << QByteArray("a") << QList<int>{2, 0, 1};
        // The node keeps its text "z", yet the call still sorts the level, which addChild left in
        // insertion order. The result reads a A ą b z Z ź ż.
        QTest::newRow("polish collation, lower case first")
            << QByteArrayList{"z", "\xBF", "b", "\x9F", "A", "a", "\xB9", "Z"} << 0 << QByteArray("z")
            << QList<int>{5, 4, 6, 2, 0, 7, 3, 1};
        // After b becomes x, the three x nodes stay in their former order 0, 2, 3 behind a, so the
        // sort has to be stable.
        QTest::newRow("equal texts keep their order")
            << QByteArrayList{"x", "a", "x", "b"} << 3 << QByteArray("x") << QList<int>{1, 0, 2, 3};
    }
    void renameSortsSiblings()
    {
        QFETCH(QByteArrayList, siblings);
        QFETCH(int, renamed);
        QFETCH(QByteArray, text);
        QFETCH(QList<int>, order);

        ContentsTree t;
        QAbstractItemModelTester tester(&t);
        Node *root = t.addRoot("R");
        QList<Node *> before;
        for (const QByteArray &s : siblings) {
            Node *n = t.addChild(root, s);
            // The grandchildren are added in descending order on purpose: a sort that reached
            // below the renamed level would turn them into y, z and fail the check.
            t.addChild(n, "z");
            t.addChild(n, "y");
            before.append(n);
        }
        Node *moved = before[renamed];
        // Persistent indexes are taken before the rename, one for the moved node and one inside
        // its subtree, because a view holds on to its items this way while the layout changes.
        const QPersistentModelIndex movedIndex = t.indexOf(moved);
        const QPersistentModelIndex childIndex = t.indexOf(moved->children.back());
        // The spies start after the tree is built, so they count only what the rename emits.
        QSignalSpy layouts(&t, &QAbstractItemModel::layoutChanged);
        QSignalSpy resets(&t, &QAbstractItemModel::modelReset);

        t.setText(moved, text);

        QList<Node *> expected;
        // Former positions become node pointers, which also tells equal texts apart.
        for (int i : order)
            expected.append(before[i]);
        QCOMPARE(childrenOf(root), expected);
        for (Node *n : expected)
            QCOMPARE(textsOf(childrenOf(n)), QByteArrayList({"z", "y"}));
        // The move must be announced as one layout change. A reset would invalidate the persistent
        // indexes checked below.
        QCOMPARE(layouts.count(), 1);
        QCOMPARE(resets.count(), 0);
        QCOMPARE(t.nodeOf(movedIndex), moved);
        QCOMPARE(movedIndex.row(), int(order.indexOf(renamed)));
        QCOMPARE(t.nodeOf(childIndex), moved->children.back());
        QCOMPARE(t.nodeOf(childIndex.parent()), moved);
    }

    // The user's locale orders the siblings; a C or POSIX locale, which
    // would order by code point, gives way to Polish rules.
    void orderFollowsTheLocale_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QByteArrayList>("siblings");
        QTest::addColumn<QByteArrayList>("sorted");
        // By code point Ć would come after Y; Polish rules put it directly after C.
        QTest::newRow("C: Polish rules") << QLocale::c() << QByteArrayList{"Yesterday", "Dma", "\xC6ma", "Cma"}
                                         << QByteArrayList{"Cma", "\xC6ma", "Dma", "Yesterday"};
        // ł is a letter of its own after l in Polish, so "lb" precedes "ła". The literal is split
        // because a following "a" would be read as another digit of the hex escape.
        QTest::newRow("Polish") << QLocale(QLocale::Polish, QLocale::Poland)
                                << QByteArrayList{"m",
                                                  "\xB3"
                                                  "a",
                                                  "lb"}
                                << QByteArrayList{"lb",
                                                  "\xB3"
                                                  "a",
                                                  "m"};
        // German rules treat ł as a variant of l, so the second letter decides and "ła" comes
        // before "lb".
        QTest::newRow("German, the user's") << QLocale(QLocale::German, QLocale::Germany)
                                            << QByteArrayList{"m", "lb",
                                                              "\xB3"
                                                              "a"}
                                            << QByteArrayList{"\xB3"
                                                              "a",
                                                              "lb", "m"};
    }
    void orderFollowsTheLocale()
    {
        QFETCH(QLocale, locale);
        QFETCH(QByteArrayList, siblings);
        QFETCH(QByteArrayList, sorted);
        QLocale::setDefault(locale);
        ContentsTree t;
        Node *root = t.addRoot("R");
        for (const QByteArray &s : siblings)
            t.addChild(root, s);
        // Setting the first child to the text it already has changes no text but triggers the sort
        // under test.
        t.setText(root->children.front(), siblings.front());
        // The Polish default is restored before the comparison, since a failing QCOMPARE returns
        // at once and would leave the wrong locale to later tests.
        QLocale::setDefault(QLocale(QLocale::Polish, QLocale::Poland));
        QCOMPARE(textsOf(childrenOf(root)), sorted);
    }

    // Renaming a root sorts the roots and every level beneath them, including the children of a
    // root that was not renamed.
    void renamingARootSortsTheWholeTree()
    {
        ContentsTree t;
        QAbstractItemModelTester tester(&t);
        Node *b = t.addRoot("b");
        Node *y = t.addChild(b, "y");
        t.addChild(y, "2");
        t.addChild(y, "1");
        t.addChild(b, "x");
        Node *a = t.addRoot("a");
        t.addChild(a, "\xAF");
        t.addChild(a, "\xA3");

        t.setText(b, "c");

        QCOMPARE(t.firstNode(), a);
        // Positions count depth first: a and its two children take 0 to 2, so b is at 3.
        QCOMPARE(t.nodeAt(3), b);
        QCOMPARE(textsOf(childrenOf(a)), QByteArrayList({"\xA3", "\xAF"}));
        QCOMPARE(textsOf(childrenOf(b)), QByteArrayList({"x", "y"}));
        QCOMPARE(textsOf(childrenOf(y)), QByteArrayList({"1", "2"}));
    }

    // Every way a text is set cleans it to what a tree file reads back.
    void textsAreMended_data()
    {
        QTest::addColumn<QByteArray>("given");
        QTest::addColumn<QByteArray>("kept");
        // Depth in a tree file is given by leading tabs, so a text starting with blanks could not
        // be read back as it was.
        QTest::newRow("leading blanks dropped") << QByteArray(" \t \xA3\xF3\x64\xBC") << QByteArray("\xA3\xF3\x64\xBC");
        // The length is passed explicitly because the text contains a nul. CR, LF and nul each
        // become one "?", so seven bytes stay seven.
        QTest::newRow("line ends and nul") << QByteArray("a\r\nb\0c\r", 7) << QByteArray("a??b?c?");
        QTest::newRow("inner and trailing blanks kept") << QByteArray("a \tb  ") << QByteArray("a \tb  ");
        QTest::newRow("blanks only") << QByteArray(" \t") << QByteArray("");
    }
    void textsAreMended()
    {
        QFETCH(QByteArray, given);
        QFETCH(QByteArray, kept);
        ContentsTree t;
        QAbstractItemModelTester tester(&t);
        Node *root = t.addRoot(given);
        Node *added = t.addChild(root, given);
        Node *set = t.addChild(root, "x");
        t.setText(set, given);
        Node *edited = t.addChild(root, "x");
        // An edit through the model arrives as Unicode, unlike the other three routes, which take
        // bytes.
        QVERIFY(t.setData(t.indexOf(edited), cp1250::toUnicode(given)));
        for (const Node *n : {root, added, set, edited})
            QCOMPARE(t.text(n), kept);

        QTemporaryDir dir;
        t.save(dir.filePath("1"));
        ContentsTree back;
        back.load(dir.filePath("1"));
        // All four nodes must come back even when the cleaned text is empty, so a line without
        // text still counts as a node.
        QCOMPARE(back.nodeCount(), 4);
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(back.text(back.nodeAt(i)), kept);
            QCOMPARE(back.nodeAt(i)->parent, i ? back.firstNode() : nullptr);
        }
    }

    void hasChildrenMark()
    {
        ContentsTree t;
        QAbstractItemModelTester tester(&t);
        QSignalSpy changed(&t, &QAbstractItemModel::dataChanged);
        QSignalSpy collapse(&t, &ContentsTree::collapseRequested);
        Node *root = t.addRoot("R");
        QVERIFY(!t.hasChildrenMark(root));
        Node *a = t.addChild(root, "a");
        Node *b = t.addChild(root, "b");
        t.addChild(b, "b1");
        QVERIFY(t.hasChildrenMark(root));
        QVERIFY(t.hasChildren(t.indexOf(root)));
        // Adding b emits nothing further, as root has had its mark since a was added.
        QCOMPARE(changed.count(), 2); // root and b got their marks

        t.deleteNode(a);
        QVERIFY(t.hasChildrenMark(root));
        t.deleteNode(b);
        QVERIFY(!t.hasChildrenMark(root));
        QVERIFY(!t.hasChildren(t.indexOf(root)));
        QCOMPARE(t.nodeCount(), 1);

        // A mark without loaded children: an expand button, no rows.
        t.setHasChildrenMark(root, true);
        QVERIFY(t.hasChildren(t.indexOf(root)));
        // hasChildren follows the mark while rowCount follows the loaded nodes, so the two may
        // disagree.
        QCOMPARE(t.rowCount(t.indexOf(root)), 0);

        t.addChild(t.addChild(root, "c"), "d");
        QCOMPARE(t.nodeCount(), 3);
        t.deleteChildren(root);
        QVERIFY(!t.hasChildrenMark(root));
        QCOMPARE(t.nodeCount(), 1);
        // The spy has run since the start, so this also shows that deleting the last child with
        // deleteNode asked for no collapse; only deleteChildren did.
        QCOMPARE(collapse.count(), 1);
        QCOMPARE(collapse.first().first().value<QModelIndex>(), t.indexOf(root));
        QCOMPARE(t.firstChild(root), nullptr);
        QCOMPARE(t.nodeAt(0), root);
        // With one node left, 0 is the only valid position; beyond it nodeAt throws instead of
        // returning null.
        QVERIFY_THROWS_EXCEPTION(PlytomirError, t.nodeAt(1));
    }

    void selection()
    {
        ContentsTree t;
        QAbstractItemModelTester tester(&t);
        QSignalSpy selected(&t, &ContentsTree::nodeSelected);
        Node *root = t.addRoot("R");
        Node *a = t.addChild(root, "a");
        Node *a1 = t.addChild(a, "a1");
        t.addChild(root, "b");

        t.selectNode(a1);
        QCOMPARE(t.selectedNode(), a1);
        // The tree's own selection and the selection model's current index must agree.
        QCOMPARE(t.selectionModel()->currentIndex(), t.indexOf(a1));
        QCOMPARE(selected.count(), 1);
        QCOMPARE(selected.first().first().value<QModelIndex>(), t.indexOf(a1));

        t.selectNode(nullptr);
        QCOMPARE(t.selectedNode(), nullptr);

        // Deleting the selected node's subtree leaves no node selected.
        t.selectNode(a1);
        t.deleteNode(a);
        QCOMPARE(t.selectedNode(), nullptr);
        t.selectNode(root);
        t.clear();
        QCOMPARE(t.selectedNode(), nullptr);
        QVERIFY(t.isEmpty());
    }

    void suspendIsNestedAndResetsOnce()
    {
        ContentsTree t;
        QAbstractItemModelTester tester(&t);
        t.addRoot("old");
        // Spies are attached after "old" is added, so its insertion is not counted.
        QSignalSpy resets(&t, &QAbstractItemModel::modelReset);
        QSignalSpy inserts(&t, &QAbstractItemModel::rowsInserted);
        QSignalSpy layouts(&t, &QAbstractItemModel::layoutChanged);

        t.suspendRepaint();
        t.clear();
        t.suspendRepaint();
        Node *root = t.addRoot("R");
        t.setText(t.addChild(root, "b"), "b");
        t.addChild(root, "a");
        // This ends only the inner suspension; the outer one still holds, so no reset may be seen
        // yet.
        t.resumeRepaint();
        QCOMPARE(resets.count(), 0);
        t.resumeRepaint();
        // One reset stands for the clear, the insertions and the rename together, with no separate
        // row or layout signals.
        QCOMPARE(resets.count(), 1);
        QCOMPARE(inserts.count(), 0);
        QCOMPARE(layouts.count(), 0);
        QCOMPARE(t.rowCount(t.indexOf(root)), 2);

        // Once the last suspension ends, changes are signalled one by one again.
        t.addChild(root, "c");
        QCOMPARE(inserts.count(), 1);
    }
};

QTEST_GUILESS_MAIN(TestContentsTree)
#include "tst_contentstree.moc"
