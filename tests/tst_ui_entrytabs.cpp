// SPDX-License-Identifier: GPL-3.0-or-later
// The four entry tabs on the real main window: adding, modifying, lending,
// deleting entries from the grid's keys, and editing the contents tree.

#include "entrytabs.h"

class TestEntryTabs : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { uitest::verifyAnswersUsed(); }

    void insertScansTheChosenFolder_data()
    {
        QTest::addColumn<Kategoria>("k");
        QTest::addColumn<QByteArray>("tree");
        QTest::newRow("Muzyka") << Kategoria::Muzyka
                                << QByteArray("Disc\r\n\tCD1\r\n\t\ta.mp3\r\n\tCD2\r\n\td.MP3\r\n");
        QTest::newRow("Programy") << Kategoria::Programy << QByteArray("Disc\r\n\tCD1\r\n\t\tb.exe\r\n\tCD2\r\n");
        QTest::newRow("Gry") << Kategoria::Gry << QByteArray("Disc\r\n\tCD1\r\n\tCD2\r\n\t\tc.zip\r\n");
        QTest::newRow("Inne") << Kategoria::Inne << QByteArray("Disc\r\n\tCD1\r\n\tCD2\r\n\t\tc.zip\r\n");
    }
    void insertScansTheChosenFolder()
    {
        QFETCH(Kategoria, k);
        QFETCH(QByteArray, tree);
        Entries c;
        answerEntryDialog("Disc", c.path("disc"));
        key(k, Qt::Key_Insert);
        QCOMPARE(lista(k).ilosc, 1);
        QCOMPARE(fileBytes(c.treeFile(k, 1)), tree);
        QVERIFY(lista(k).pierwszy->maZawartosc());
        QVERIFY(Form1->katalog.changedMark(k));
        // The view holds the scanned tree; entering the tree keeps it.
        QCOMPARE(treeOf(Form1->katalog.tree(k)), tree);
    }

    // A tab behind shows its selected entry when it first comes to the
    // front, as a click on it would: its picture and its tree's root, also
    // when the catalogue's load moved no selection (a data file in name
    // order, as the program writes it).
    void aTabShowsItsEntryWhenFirstShown_data()
    {
        QTest::addColumn<Kategoria>("k");
        for (Kategoria k : {Kategoria::Muzyka, Kategoria::Programy, Kategoria::Gry, Kategoria::Inne})
            QTest::newRow(opis(k).nazwa) << k;
    }
    void aTabShowsItsEntryWhenFirstShown()
    {
        QFETCH(Kategoria, k);
        Entries c([k](Entries &files) {
            writeBytes(
                files.path("Dane/" + QString::fromLatin1(opis(k).plikDanych)),
                crlf({"Alfa", "1.jpg", "", "dom", "1", "1", "tak", "Beta", "2.jpg", "", "dom", "1", "2", "nie"}));
            const QString pictures = QString::fromLatin1(opis(k).katalogZdjec).mid(1);
            writeBytes(files.path(pictures + "1.jpg"), jpeg(Qt::red));
            writeBytes(files.path(pictures + "2.jpg"), jpeg(Qt::blue));
            writeBytes(files.treeFile(k, 1), "Alfa\r\n\tCD1\r\n");
            writeBytes(files.treeFile(k, 2), "Beta\r\n");
        });
        QCOMPARE(Form1->katalog.grid(k).selectedRow(), 0);
        Form1->PageControl1->setCurrentIndex(int(k));
        QCOMPARE(Form1->grid(k)->model(), &Form1->katalog.grid(k));
        QCOMPARE(Form1->image(k)->picturePath(), lista(k).picturePathOf(lista(k).element(0)));
        const ContentsTree &t = Form1->katalog.tree(k);
        QCOMPARE(t.nodeCount(), 1);
        QCOMPARE(t.text(t.firstNode()), QByteArray("Alfa"));
        QVERIFY(t.hasChildrenMark(t.firstNode()));
    }

    void modifyCarriesTheTreeOverOrScansAgain_data()
    {
        QTest::addColumn<Kategoria>("k");
        QTest::addColumn<bool>("folderButton");
        QTest::newRow("Muzyka, no folder button") << Kategoria::Muzyka << false;
        QTest::newRow("Inne, no folder button") << Kategoria::Inne << false;
        QTest::newRow("Gry, browser cancelled") << Kategoria::Gry << true;
    }
    void modifyCarriesTheTreeOverOrScansAgain()
    {
        QFETCH(Kategoria, k);
        QFETCH(bool, folderButton);
        Entries c;
        answerEntryDialog("Disc", c.path("disc"));
        key(k, Qt::Key_Insert);
        const QByteArray scanned = fileBytes(c.treeFile(k, 1));
        answerEntryDialog("Renamed", QString(), folderButton);
        // A scan of no folder would leave the disc without contents: asked.
        QString question;
        if (folderButton)
            answerQuestion(true, &question);
        key(k, Qt::Key_F4);
        QCOMPARE(question, folderButton ? QString::fromUtf8("Nie wybrano katalogu do skatalogowania.\nCzy zastąpić "
                                                            "zawartość płyty „Disc” pustą? Dotychczasowa "
                                                            "zawartość zostanie usunięta.")
                                        : QString());
        QCOMPARE(lista(k).ilosc, 1);
        QCOMPARE(lista(k).pierwszy->nazwa(), QByteArray("Renamed"));
        QCOMPARE(lista(k).pierwszy->plikDrzewa(), QByteArray("2"));
        QVERIFY(!QFile::exists(c.treeFile(k, 1)));
        QVERIFY(!QFile::exists(c.path(QString::fromLatin1(opis(k).katalogZdjec).mid(1) + "1.jpg")));
        if (folderButton) {
            QCOMPARE(fileBytes(c.treeFile(k, 2)), QByteArray("Renamed\r\n"));
            QVERIFY(!lista(k).pierwszy->maZawartosc());
        } else {
            QCOMPARE(fileBytes(c.treeFile(k, 2)), scanned); // byte for byte, old root text and all
            QVERIFY(lista(k).pierwszy->maZawartosc());
        }
    }

    void lendingAndReturning()
    {
        Entries c;
        const Kategoria k = Kategoria::Gry;
        answerEntryDialog("A", QString(), false);
        key(k, Qt::Key_Insert);
        whenModal<LendDialog>([](LendDialog *d) {
            d->ComboBox1->setEditText(QStringLiteral("Żaneta"));
            d->OKBtn->click();
        });
        key(k, Qt::Key_Return);
        QCOMPARE(lista(k).pozyczone, 1);
        QCOMPARE(Form1->katalog.grid(k).cell(2, 0), QByteArray("\xAF"
                                                               "aneta"));
        key(k, Qt::Key_Backspace);
        QCOMPARE(lista(k).pozyczone, 0);
        QCOMPARE(Form1->katalog.grid(k).cell(2, 0), QByteArray("dom"));
    }

    // Delete shows the neighbour: its picture and, in the tree view, its
    // whole tree.
    void deleteShowsTheNeighbour()
    {
        Entries c;
        const Kategoria k = Kategoria::Muzyka;
        answerEntryDialog("A", c.path("disc/CD1"));
        key(k, Qt::Key_Insert);
        answerEntryDialog("B", c.path("disc"));
        key(k, Qt::Key_Insert);
        Form1->katalog.grid(k).setSelectedRow(0);
        key(k, Qt::Key_Delete);
        QCOMPARE(lista(k).ilosc, 1);
        QCOMPARE(treeOf(Form1->katalog.tree(k)), fileBytes(c.treeFile(k, 2)));
        QVERIFY(!QFile::exists(c.treeFile(k, 1)));
        QVERIFY(Form1->katalog.zmienioneMuzyka);
    }

    // Delete marks the category whether or not the neighbour it then shows
    // can be read: the entry and its files are gone, so the close must write
    // the data file without it.
    void deleteMarksTheCategory_data()
    {
        QTest::addColumn<bool>("neighbourReadable");
        QTest::newRow("neighbour's tree file read") << true;
        QTest::newRow("neighbour's tree file missing") << false;
    }
    void deleteMarksTheCategory()
    {
        QFETCH(bool, neighbourReadable);
        Entries c;
        const Kategoria k = Kategoria::Gry;
        answerEntryDialog("A", c.path("disc/CD1"));
        key(k, Qt::Key_Insert);
        answerEntryDialog("B", c.path("disc"));
        key(k, Qt::Key_Insert);
        Form1->katalog.changedMark(k) = false; // as after a start that read both
        if (!neighbourReadable) {
            QVERIFY(QFile::remove(c.treeFile(k, 2)));
            whenModal<QMessageBox>([&](QMessageBox *box) {
                QCOMPARE(box->text(), "Cannot open file " + c.treeFile(k, 2) + ".");
                box->accept();
            });
        }
        Form1->katalog.grid(k).setSelectedRow(0);
        key(k, Qt::Key_Delete);
        QCOMPARE(gridColumn(Form1->katalog.grid(k), 0), QStringList{"B"});
        QVERIFY(!QFile::exists(c.treeFile(k, 1)));
        QVERIFY(Form1->katalog.changedMark(k));
        Form1->close();
        QCOMPARE(fileBytes(c.path("Dane/danegry.dat")), QByteArray("B\r\n2.jpg\r\n\r\ndom\r\n1\r\n2\r\ntak\r\n"));
    }

    // The grid shows the selected entry's root alone; moving the focus into
    // the tree reads its file; Insert adds a node open for its name, which
    // reaches the file, sorted among its siblings, when the focus leaves.
    void editingTheTree()
    {
        Entries c;
        const Kategoria k = Kategoria::Programy;
        answerEntryDialog("Disc", c.path("disc"));
        key(k, Qt::Key_Insert);
        Form1->katalog.grid(k).setSelectedRow(0);
        Form1->wpisyGridClick(k);
        ContentsTree &t = Form1->katalog.tree(k);
        QCOMPARE(t.nodeCount(), 1);
        QVERIFY(t.hasChildren(t.indexOf(t.firstNode()))); // expand button from the contents mark
        TreeView *view = Form1->tree(k);
        activate();
        view->setFocus();
        QCOMPARE(t.nodeCount(), 4); // Disc, CD1, b.exe, CD2
        t.selectNode(t.firstNode());
        QTest::keyClick(view, Qt::Key_Insert);
        QCOMPARE(t.nodeCount(), 5);
        QVERIFY(Form1->edycja(k));
        QWidget *editor = QApplication::focusWidget();
        QVERIFY(editor && view->isAncestorOf(editor));
        QTest::keyClicks(editor, QStringLiteral("BB"));
        QTest::keyClick(editor, Qt::Key_Return);
        Form1->grid(k)->setFocus();
        QCOMPARE(fileBytes(c.treeFile(k, 1)), QByteArray("Disc\r\n\tBB\r\n\tCD1\r\n\t\tb.exe\r\n\tCD2\r\n"));
        QVERIFY(!Form1->edycja(k));
    }

    // A node renamed in place reaches its tree file when the window closes
    // with the focus still in the tree, its editor closed or still open. A
    // name still in its editor is finished as Enter finishes it, before
    // anything is written: one with characters the code page lacks is asked
    // about; OK stores it with their base letters, Anuluj keeps the window
    // open with the editor and the name as typed.
    void closingWritesTheTreeEditedInPlace_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("enter");
        QTest::addColumn<QString>("answer"); // to the question about the characters
        QTest::addColumn<QByteArray>("written");
        const QByteArray renamed("Disc\r\n\tCD2\r\n\tDysk1\r\n\t\tb.exe\r\n");
        QTest::newRow("after Enter") << "Dysk1" << true << "" << renamed;
        QTest::newRow("editor still open") << "Dysk1" << false << "" << renamed;
        QTest::newRow("editor still open, OK")
            << QString::fromUtf8("Mañana") << false << "OK" << QByteArray("Disc\r\n\tCD2\r\n\tManana\r\n\t\tb.exe\r\n");
        QTest::newRow("editor still open, Anuluj") << QString::fromUtf8("Mañana") << false << "Anuluj"
                                                   << QByteArray("Disc\r\n\tCD1\r\n\t\tb.exe\r\n\tCD2\r\n");
    }
    void closingWritesTheTreeEditedInPlace()
    {
        QFETCH(QString, typed);
        QFETCH(bool, enter);
        QFETCH(QString, answer);
        QFETCH(QByteArray, written);
        Entries c;
        const Kategoria k = Kategoria::Programy;
        TreeView *view = discInTree(c, k);
        ContentsTree &t = Form1->katalog.tree(k);
        t.selectNode(t.nodeAt(1)); // CD1
        view->setCurrentIndex(t.indexOf(t.nodeAt(1)));
        QTest::keyClick(view, Qt::Key_F2);
        auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        QVERIFY(editor && view->isAncestorOf(editor));
        editor->selectAll();
        editor->insert(typed); // keyClicks types ASCII only
        if (enter)
            QTest::keyClick(editor, Qt::Key_Return);
        QVERIFY(view->hasFocus() || view->isAncestorOf(QApplication::focusWidget()));
        QString box;
        if (!answer.isEmpty())
            answerReplacements(answer == "OK", &box);
        QCOMPARE(Form1->close(), answer != "Anuluj");
        if (!answer.isEmpty())
            QVERIFY2(box.contains(QString::fromUtf8("ñ → n")), qPrintable(box));
        QCOMPARE(fileBytes(c.treeFile(k, 1)), written);
        if (answer == "Anuluj") {
            QLineEdit *again = nullptr;
            for (QLineEdit *line : view->findChildren<QLineEdit *>())
                if (!line->isHidden())
                    again = line;
            QVERIFY(again);
            QCOMPARE(again->text(), typed);
            QTest::keyClick(again, Qt::Key_Escape);
            QVERIFY(Form1->close());
            QCOMPARE(fileBytes(c.treeFile(k, 1)), written);
        }
    }

    // A name typed in place with characters the code page lacks is asked
    // about once the editor has closed: OK stores it with their base letters
    // (and reaches the file also when the focus has left the tree already),
    // Anuluj opens the editor again with the name as typed.
    void editingTheTreeWithCharactersTheCodePageLacks_data()
    {
        QTest::addColumn<bool>("store");
        QTest::addColumn<bool>("leaveFirst"); // the focus leaves the editor instead of Enter
        QTest::newRow("OK after Enter") << true << false;
        QTest::newRow("OK after the focus left") << true << true;
        QTest::newRow("Anuluj") << false << false;
    }
    void editingTheTreeWithCharactersTheCodePageLacks()
    {
        QFETCH(bool, store);
        QFETCH(bool, leaveFirst);
        Entries c;
        const Kategoria k = Kategoria::Programy;
        TreeView *view = discInTree(c, k);
        ContentsTree &t = Form1->katalog.tree(k);
        t.selectNode(t.firstNode());
        QTest::keyClick(view, Qt::Key_Insert);
        QWidget *editor = QApplication::focusWidget();
        QVERIFY(editor && view->isAncestorOf(editor));
        QVERIFY(qobject_cast<QLineEdit *>(editor));
        qobject_cast<QLineEdit *>(editor)->insert(QString::fromUtf8("Mañana")); // keyClicks types ASCII only
        QString box;
        answerReplacements(store, &box);
        if (leaveFirst)
            Form1->grid(k)->setFocus();
        else
            QTest::keyClick(editor, Qt::Key_Return);
        QTRY_VERIFY(!box.isEmpty());
        QVERIFY2(box.contains(QString::fromUtf8("ñ → n")), qPrintable(box));
        if (store) {
            if (!leaveFirst) {
                QTRY_COMPARE(t.text(t.nodeAt(4)), QByteArray("Manana"));
                Form1->grid(k)->setFocus();
            }
            QTRY_COMPARE(fileBytes(c.treeFile(k, 1)),
                         QByteArray("Disc\r\n\tCD1\r\n\t\tb.exe\r\n\tCD2\r\n\tManana\r\n"));
            return;
        }
        QLineEdit *again = nullptr;
        QTRY_VERIFY(view->findChild<QLineEdit *>() && !view->findChild<QLineEdit *>()->isHidden());
        activate();
        QTRY_VERIFY((again = qobject_cast<QLineEdit *>(QApplication::focusWidget())) != nullptr);
        QVERIFY(view->isAncestorOf(again));
        QCOMPARE(again->text(), QString::fromUtf8("Mañana"));
        QTest::keyClick(again, Qt::Key_Escape);
        Form1->grid(k)->setFocus();
        QVERIFY(!fileBytes(c.treeFile(k, 1)).contains("Manana"));
    }

    // "Szukaj" opens the search beside the main window; every hit selects
    // the entry's row, shows its picture and tree, and selects the line's node.
    void searchFromTheTab()
    {
        Entries c;
        const Kategoria k = Kategoria::Muzyka;
        answerEntryDialog("B", c.path("disc"));
        key(k, Qt::Key_Insert);
        answerEntryDialog("A", c.path("disc/CD2"));
        key(k, Qt::Key_Insert);
        Form1->katalog.grid(k).setSelectedRow(0);
        QStringList seen;
        auto hit = [&] {
            const ContentsTree &t = Form1->katalog.tree(k);
            const ContentsTree::Node *n = t.selectedNode();
            seen << QStringLiteral("%1:%2").arg(Form1->katalog.grid(k).selectedRow()).arg(n ? QString(t.text(n)) : "-");
        };
        whenModal<TszukDlg>([&](TszukDlg *d) {
            QCOMPARE(d->pos(), Form1->frameGeometry().topLeft() + QPoint(400, 45));
            d->ComboBox1->setEditText(QStringLiteral("MP3"));
            d->Button1->click();
            hit();
            d->Button1->click();
            hit();
            whenModal<QMessageBox>([&](QMessageBox *box) {
                seen << box->text();
                box->accept();
            });
            d->Button1->click();
            QTest::keyClick(d->ComboBox1, Qt::Key_Escape);
        });
        Form1->Button2->click();
        QCOMPARE(seen, (QStringList{"1:a.mp3", "1:d.MP3", "Koniec szukania"}));
        QVERIFY(!szukDlg->isVisible());
        QCOMPARE(Form1->katalog.tree(k).nodeCount(), 5); // the hit's whole tree
    }

    // Deleting the root leaves an empty tree file and an entry without
    // contents, written as "nie" at close.
    void deletingTheRoot()
    {
        Entries c;
        const Kategoria k = Kategoria::Inne;
        answerEntryDialog("Disc", c.path("disc"));
        key(k, Qt::Key_Insert);
        Form1->wpisyGridClick(k);
        TreeView *view = Form1->tree(k);
        activate();
        view->setFocus();
        ContentsTree &t = Form1->katalog.tree(k);
        t.selectNode(t.firstNode());
        QTest::keyClick(view, Qt::Key_Delete);
        QVERIFY(t.isEmpty());
        QCOMPARE(fileBytes(c.treeFile(k, 1)), QByteArray());
        QVERIFY(!lista(k).pierwszy->maZawartosc());
        Form1->close();
        QVERIFY(fileBytes(c.path("Dane/daneinne.dat")).endsWith("\r\n1\r\nnie\r\n"));
    }
};

UITEST_MAIN(TestEntryTabs)
#include "tst_ui_entrytabs.moc"
