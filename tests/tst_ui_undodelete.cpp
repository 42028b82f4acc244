// SPDX-License-Identifier: GPL-3.0-or-later
// Ctrl+Z in the entry tabs: the last Delete of a grid's entry or of a tree's
// branch undone, onto files still free, a lent entry's loans with it.

#include "entrytabs.h"

class TestUndoDelete : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { uitest::verifyAnswersUsed(); }

    // Ctrl+Z undoes the last Delete: the entry is back, selected, with the
    // very picture and tree file it had; a second Ctrl+Z finds nothing. A
    // Delete then held to the close leaves neither its files nor their held
    // copies, and the data file is written as after any Delete.
    void undoingTheLastDelete_data()
    {
        QTest::addColumn<Kategoria>("k");
        for (Kategoria k : {Kategoria::Muzyka, Kategoria::Programy, Kategoria::Gry, Kategoria::Inne})
            QTest::newRow(opis(k).nazwa) << k;
    }
    void undoingTheLastDelete()
    {
        QFETCH(Kategoria, k);
        Entries c;
        answerEntryDialog("A", c.path("disc/CD1"));
        key(k, Qt::Key_Insert);
        answerEntryDialog("B", c.path("disc"));
        key(k, Qt::Key_Insert);
        const QString picture = lista(k).picturePathOf(lista(k).element(0));
        const QString tree = c.treeFile(k, 1);
        writeBytes(picture, jpeg(Qt::red)); // told apart from B's
        const QByteArray pictureBytes = fileBytes(picture);
        const QByteArray treeBytes = fileBytes(tree);
        Form1->katalog.grid(k).setSelectedRow(0);
        key(k, Qt::Key_Delete);
        QVERIFY(!QFile::exists(picture));
        QVERIFY(!QFile::exists(tree));
        Form1->katalog.changedMark(k) = false; // as after an autosave
        Form1->PageControl1->setCurrentIndex(int(Kategoria::Filmy));
        activate();
        Form1->FilmGrid->setFocus();
        QTest::keyClick(Form1->FilmGrid, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(Form1->PageControl1->currentIndex(), int(k));
        QCOMPARE(gridColumn(Form1->katalog.grid(k), 0), QStringList({"A", "B"}));
        QCOMPARE(Form1->katalog.grid(k).selectedRow(), 0);
        QCOMPARE(lista(k).ilosc, 2);
        QVERIFY(Form1->katalog.changedMark(k));
        QCOMPARE(fileBytes(picture), pictureBytes);
        QCOMPARE(fileBytes(tree), treeBytes);
        QCOMPARE(Form1->image(k)->picturePath(), picture);
        QTest::keyClick(Form1->grid(k), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(gridColumn(Form1->katalog.grid(k), 0), QStringList({"A", "B"}));

        key(k, Qt::Key_Delete);
        Form1->close();
        QVERIFY(!QFile::exists(picture));
        QVERIFY(!QFile::exists(tree));
        for (const QString &folder : {QFileInfo(picture).path(), QFileInfo(tree).path()})
            QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden).filter(".usuniety"), QStringList());
        QCOMPARE(fileBytes(c.path("Dane/" + QString::fromLatin1(opis(k).plikDanych))),
                 QByteArray("B\r\n2.jpg\r\n\r\ndom\r\n1\r\n2\r\ntak\r\n"));
    }

    // Ctrl+Z brings the entry back only into free places: where another
    // program has put files of its own under the entry's picture or tree
    // file names since the Delete, nothing comes back, a message names each
    // such file, and the held files and the other ones stay as they are;
    // once the names are free again, Ctrl+Z brings the entry back with its
    // own files. A file of the very bytes held is the entry's own again.
    void undoingOntoOtherFiles_data()
    {
        QTest::addColumn<bool>("picture"); // a file put under the picture's name
        QTest::addColumn<bool>("tree");    // under the tree file's
        QTest::addColumn<bool>("same");    // of the very bytes the entry's files had
        QTest::newRow("picture taken") << true << false << false;
        QTest::newRow("tree file taken") << false << true << false;
        QTest::newRow("both taken") << true << true << false;
        QTest::newRow("the same bytes put back in place") << true << true << true;
    }
    void undoingOntoOtherFiles()
    {
        QFETCH(bool, picture);
        QFETCH(bool, tree);
        QFETCH(bool, same);
        Entries c;
        const Kategoria k = Kategoria::Gry;
        answerEntryDialog("A", c.path("disc/CD1"));
        key(k, Qt::Key_Insert);
        answerEntryDialog("B", c.path("disc"));
        key(k, Qt::Key_Insert);
        const QString picturePath = lista(k).picturePathOf(lista(k).element(0));
        const QString treePath = c.treeFile(k, 1);
        writeBytes(picturePath, jpeg(Qt::red)); // told apart from B's
        const QByteArray pictureBytes = fileBytes(picturePath);
        const QByteArray treeBytes = fileBytes(treePath);
        Form1->katalog.grid(k).setSelectedRow(0);
        key(k, Qt::Key_Delete);
        const QByteArray otherPicture = same ? pictureBytes : jpeg(Qt::blue);
        const QByteArray otherTree = same ? treeBytes : QByteArray("Obca\r\n\tplik.txt\r\n");
        if (picture)
            writeBytes(picturePath, otherPicture);
        if (tree)
            writeBytes(treePath, otherTree);
        const QStringList held{QFileInfo(picturePath).path() + "/.1.jpg.usuniety",
                               QFileInfo(treePath).path() + "/.1.usuniety"};
        QString said;
        if (!same)
            whenModal<QMessageBox>([&](QMessageBox *box) {
                said = box->text();
                box->accept();
            });
        undoFromTheFilms();
        if (!same) {
            QCOMPARE(gridColumn(Form1->katalog.grid(k), 0), QStringList({"B"}));
            QVERIFY2(said.startsWith(QString::fromUtf8("Nie można cofnąć usunięcia wpisu „A”")), qPrintable(said));
            QCOMPARE(said.contains(picturePath), picture);
            QCOMPARE(said.contains(treePath), tree);
            QCOMPARE(QFile::exists(picturePath), picture);
            QCOMPARE(QFile::exists(treePath), tree);
            if (picture)
                QCOMPARE(fileBytes(picturePath), otherPicture);
            if (tree)
                QCOMPARE(fileBytes(treePath), otherTree);
            for (const QString &h : held)
                QVERIFY2(QFile::exists(h), qPrintable(h));
            // The names freed, the undo held meanwhile goes through.
            QFile::remove(picturePath);
            QFile::remove(treePath);
            undoFromTheFilms();
        }
        QCOMPARE(gridColumn(Form1->katalog.grid(k), 0), QStringList({"A", "B"}));
        QCOMPARE(fileBytes(picturePath), pictureBytes);
        QCOMPARE(fileBytes(treePath), treeBytes);
        for (const QString &h : held)
            QVERIFY2(!QFile::exists(h), qPrintable(h));
    }

    // Ctrl+Z undoes a tree's Delete from anywhere: the branch is back in its
    // place with its order, names and sub-branches, selected with the focus
    // on it, its entry selected; the tree file (a file the program did not
    // write too) is the very file it was, and stays so at the close; the
    // contents mark and the changed mark follow and the search finds the
    // branch again. A second Ctrl+Z finds nothing.
    void undoingATreeDelete_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<int>("node");
        QTest::addColumn<QString>("word"); // found in the branch
        QTest::newRow("a branch in the middle") << kDrzewo << 6 << "a1";
        QTest::newRow("a leaf, the last of its folder") << kDrzewo << 3 << "z2";
        QTest::newRow("a first child") << kDrzewo << 2 << "z1";
        QTest::newRow("an only child") << kDrzewo << 10 << "a21";
        QTest::newRow("the root's last child") << kDrzewo << 11 << "omega";
        QTest::newRow("the first first-level folder") << kDrzewo << 1 << "zeta";
        QTest::newRow("a first-level folder in the middle") << kDrzewo << 4 << "a";
        QTest::newRow("the root") << kDrzewo << 0 << "mp3";
        QTest::newRow("spaces and LF in the file") << QByteArray("Disc\n A\n  a1.mp3\r\n B.mp3\n") << 1 << "a1";
    }
    void undoingATreeDelete()
    {
        QFETCH(QByteArray, file);
        QFETCH(int, node);
        QFETCH(QString, word);
        Entries c;
        const Kategoria k = Kategoria::Muzyka;
        TreeView *view = treeWithNode(c, k, file, node);
        ContentsTree &t = Form1->katalog.tree(k);
        const int nodes = t.nodeCount();
        const QByteArray text = t.text(t.nodeAt(node));
        CatalogSearch search(Form1->katalog);
        search.setKeepTrees(true);
        QObject context;
        bool ready = false;
        search.buildIndex(&context, [&] { ready = true; });
        QTRY_VERIFY(ready);
        const int found = hits(search, word);

        QTest::keyClick(view, Qt::Key_Delete);
        QVERIFY(t.nodeCount() < nodes);
        QVERIFY(fileBytes(c.treeFile(k, 1)) != file);
        QVERIFY(hits(search, word) < found);
        Form1->katalog.grid(k).setSelectedRow(1);
        Form1->katalog.changedMark(k) = false; // as after an autosave
        undoFromTheFilms();
        QCOMPARE(Form1->PageControl1->currentIndex(), int(k));
        QCOMPARE(Form1->katalog.grid(k).selectedRow(), 0);
        QCOMPARE(fileBytes(c.treeFile(k, 1)), file);
        QCOMPARE(t.nodeCount(), nodes);
        QCOMPARE(t.selectedNode(), t.nodeAt(node));
        QCOMPARE(t.text(t.selectedNode()), text);
        QCOMPARE(QApplication::focusWidget(), view);
        QVERIFY(lista(k).pierwszy->maZawartosc());
        QVERIFY(Form1->katalog.changedMark(k));
        QCOMPARE(hits(search, word), found);

        QTest::keyClick(view, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(t.nodeCount(), nodes);
        QVERIFY(Form1->close());
        QCOMPARE(fileBytes(c.treeFile(k, 1)), file);
        QVERIFY(fileBytes(c.path("Dane/danemuzyka.dat")).startsWith("Disc\r\n1.jpg\r\n\r\ndom\r\n1\r\n1\r\ntak\r\n"));
    }

    // What came after a tree's Delete decides what Ctrl+Z does: a grid's
    // Delete is the last one, its entry comes back; a tree changed since
    // (the entry modified and scanned again, a node inserted) takes no
    // branch back, and nothing else changes.
    void undoAfterATreeDelete_data()
    {
        QTest::addColumn<QString>("since");
        QTest::newRow("a grid's Delete") << "delete";
        QTest::newRow("the entry modified") << "modify";
        QTest::newRow("a node inserted") << "insert";
    }
    void undoAfterATreeDelete()
    {
        QFETCH(QString, since);
        Entries c;
        const Kategoria k = Kategoria::Gry;
        TreeView *view = treeWithNode(c, k, kDrzewo, 4);
        QTest::keyClick(view, Qt::Key_Delete);
        if (since == "delete") {
            Form1->katalog.grid(k).setSelectedRow(1);
            key(k, Qt::Key_Delete);
        } else if (since == "modify") {
            answerEntryDialog("Disc", c.path("disc"));
            key(k, Qt::Key_F4);
        } else {
            QTest::keyClick(view, Qt::Key_Insert);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        }
        const QStringList names = gridColumn(Form1->katalog.grid(k), 0);
        const QByteArray tree = fileBytes(c.treeFile(k, since == "modify" ? 3 : 1));
        undoFromTheFilms();
        QCOMPARE(fileBytes(c.treeFile(k, since == "modify" ? 3 : 1)), tree);
        if (since == "delete") {
            QCOMPARE(gridColumn(Form1->katalog.grid(k), 0), QStringList({"Disc", "Other"}));
            QCOMPARE(Form1->katalog.grid(k).selectedRow(), 1);
            QVERIFY(QFile::exists(c.treeFile(k, 2)));
            undoFromTheFilms();
            QCOMPARE(lista(k).ilosc, 2);
        } else {
            QCOMPARE(gridColumn(Form1->katalog.grid(k), 0), names);
            QCOMPARE(QFile::exists(c.treeFile(k, 1)), since == "insert");
        }
        QVERIFY(!fileBytes(c.treeFile(k, since == "modify" ? 3 : 1)).contains("Alfa"));
    }

    // A lent entry comes back lent: counted so, its loan open again.
    void undoingTheDeleteOfALentEntry()
    {
        Entries c;
        const Kategoria k = Kategoria::Gry;
        answerEntryDialog("A", QString(), false);
        key(k, Qt::Key_Insert);
        whenModal<LendDialog>([](LendDialog *d) {
            d->ComboBox1->setEditText(QStringLiteral("Aneta"));
            d->OKBtn->click();
        });
        key(k, Qt::Key_Return);
        key(k, Qt::Key_Delete);
        QCOMPARE(lista(k).pozyczone, 0);
        QVERIFY(Form1->katalog.wypozyczone().wiersze.empty());
        activate();
        QTest::keyClick(Form1->grid(k), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(lista(k).pozyczone, 1);
        const Katalog::Wypozyczone out = Form1->katalog.wypozyczone();
        QCOMPARE(out.wiersze.size(), size_t(1));
        QCOMPARE(out.wiersze.front().komu.toByteArray(), QByteArray("Aneta"));
        QCOMPARE(out.wiersze.front().plyta.toByteArray(), QByteArray("A"));
    }
};

UITEST_MAIN(TestUndoDelete)
#include "tst_ui_undodelete.moc"
