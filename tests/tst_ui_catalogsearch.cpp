// SPDX-License-Identifier: GPL-3.0-or-later
// The window "Szukaj w katalogu": hits while typing, the sort of its
// columns, Enter showing a hit in the main window, Escape and Ctrl+F.

#include "uitest.h"

#include "contents/contentstree.h"
#include "model/cp1250.h"
#include "ui/catalogsearchwindow.h"
#include "ui/gridview.h"
#include "ui/treeview.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTabWidget>
#include <QTableView>

using namespace uitest;

Q_DECLARE_METATYPE(Kategoria)

namespace {

// Two films; "Iksy - Pomoc" and a lent "Beta" in "Muzyka"; "Delta" in
// "Programy"; every form created over them. More files in "Pomoc!" when asked.
struct Searchable : Catalogue {
    explicit Searchable(int moreFiles = 0)
        : Catalogue({{cp("Żółw"), "1.jpg", "Animacja", "dom"}, {"Alfa", "2.jpg", "Dramat", "Kasia"}})
    {
        QList<QByteArray> iksy{"Iksy - Pomoc", "\tPomoc!", "\t\t01 Pomoc.mp3", "\t\t02 Inne.mp3"};
        for (int i = 0; i < moreFiles; ++i)
            iksy << "\t\tplik" + QByteArray::number(i) + ".mp3";
        iksy << "\tokładka.jpg";
        QList<const char *> lines;
        for (const QByteArray &l : iksy)
            lines << l.constData();
        for (const char *d : {"Imagesmuzyka", "Imagesprogramy", "Imagesgry", "Imagesinne", "Danemuzy", "Daneprogramy",
                              "Danegry", "Daneinne"})
            QDir(dir.path()).mkdir(d);
        for (const char *d : {"Imagesmuzyka", "Imagesprogramy", "Imagesgry", "Imagesinne"})
            writeBytes(path(QString::fromLatin1(d) + "/brak.jpg"), brak);
        writeBytes(path("Dane/danemuzyka.dat"), crlf({"Iksy - Pomoc", "1.jpg", "", "dom", "1", "1", "tak", "Beta",
                                                      "2.jpg", "", "Ola", "1", "2", "tak"}));
        writeBytes(path("Danemuzy/1"), crlf(lines));
        writeBytes(path("Danemuzy/2"), crlf({"Beta", "\tzolw.mp3"}));
        writeBytes(path("Dane/daneprogramy.dat"), crlf({"Delta", "3.jpg", "", "dom", "1", "3", "tak"}));
        writeBytes(path("Daneprogramy/3"), crlf({"Delta", "\tbin", "\t\tżółw.exe"}));
        if (!create())
            return;
        Shell::showMainWindow();
        window = CatalogSearchWindow::of(Form1);
        window->showSearch();
    }

    CatalogSearchWindow *window = nullptr;

    QStringList rows() const
    {
        QStringList out;
        const QAbstractItemModel *m = window->list()->model();
        for (int r = 0; r < m->rowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < 4; ++c)
                cells << m->index(r, c).data().toString();
            out << cells.join('|');
        }
        return out;
    }
    void clickHeader(int column)
    {
        QHeaderView *header = window->list()->horizontalHeader();
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(column) + 5, header->height() / 2));
    }
};

} // namespace

class TestUiCatalogSearch : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { verifyAnswersUsed(); }

    // Every key shows the hits at once, counted.
    void typing_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("hits");
        QTest::newRow("one letter") << "p"
                                    << QStringList{"Muzyka|Beta|Beta/zolw.mp3|Ola",
                                                   "Muzyka|Iksy - Pomoc|nazwa: Iksy - Pomoc|dom",
                                                   "Muzyka|Iksy - Pomoc|Iksy - Pomoc|dom",
                                                   "Muzyka|Iksy - Pomoc|Iksy - Pomoc/Pomoc!|dom",
                                                   "Muzyka|Iksy - Pomoc|Iksy - Pomoc/Pomoc!/01 Pomoc.mp3|dom",
                                                   "Muzyka|Iksy - Pomoc|Iksy - Pomoc/Pomoc!/02 Inne.mp3|dom",
                                                   "Muzyka|Iksy - Pomoc|Iksy - Pomoc/okładka.jpg|dom"};
        QTest::newRow("two words") << "iksy 01"
                                   << QStringList{"Muzyka|Iksy - Pomoc|Iksy - Pomoc/Pomoc!/01 Pomoc.mp3|dom"};
        QTest::newRow("base letters, every category")
            << "zolw"
            << QStringList{"Filmy|Żółw|nazwa: Żółw|dom", "Muzyka|Beta|Beta/zolw.mp3|Ola",
                           "Programy|Delta|Delta/bin/żółw.exe|dom"};
        QTest::newRow("a borrower") << "kasia" << QStringList{"Filmy|Alfa|gdzie: Kasia|Kasia"};
        QTest::newRow("nothing") << "xyz" << QStringList{};
    }
    void typing()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, hits);
        Searchable s;
        QVERIFY(s.window);
        QLineEdit *text = s.window->text();
        for (int i = 1; i <= typed.size(); ++i) {
            QTest::keyClicks(text, typed.mid(i - 1, 1));
            // Live: after each key the list answers the text typed so far.
            QCOMPARE(s.window->count()->text(), QStringLiteral("Znaleziono: %1").arg(s.window->model()->rowCount()));
        }
        QCOMPARE(s.rows(), hits);
    }

    // A query with many hits shows their count at once and finds a row's hit
    // only when the row is asked for: the last one when scrolled to.
    void manyHitsFoundAsShown()
    {
        Searchable s(2000);
        QVERIFY(s.window);
        CatalogSearch &engine = s.window->engine();
        engine.buildIndex(s.window, {});
        QTRY_VERIFY(engine.indexReady());
        QTest::keyClicks(s.window->text(), "p");
        const int count = 2007;
        QCOMPARE(s.window->count()->text(), QStringLiteral("Znaleziono: %1").arg(count));
        QCOMPARE(s.window->model()->rowCount(), count);
        QVERIFY(engine.hitsFound().size() < size_t(count));
        s.window->list()->scrollToBottom();
        const QAbstractItemModel *m = s.window->list()->model();
        QCOMPARE(m->index(count - 2, 2).data().toString(), "Iksy - Pomoc/Pomoc!/plik1999.mp3");
        QCOMPARE(m->index(count - 1, 2).data().toString(), "Iksy - Pomoc/okładka.jpg");
        QCOMPARE(engine.hitsFound().size(), size_t(count));
        // Typed on: the hits found that still match, the rest counted.
        QTest::keyClicks(s.window->text(), "lik1");
        QCOMPARE(s.window->model()->rowCount(), 1111);
        QCOMPARE(m->index(1110, 2).data().toString(), "Iksy - Pomoc/Pomoc!/plik1999.mp3");
    }

    // A click on a header sorts by that column, a second click the other way;
    // equal texts keep the catalogue's order.
    void sorting()
    {
        Searchable s;
        QVERIFY(s.window);
        QTest::keyClicks(s.window->text(), "o");
        const QStringList found = s.rows();
        s.clickHeader(3); // "Gdzie"
        QStringList where;
        for (const QString &r : s.rows())
            where << r.section('|', 3, 3);
        QCOMPARE(where.first(), "dom");
        QCOMPARE(where.last(), "Ola");
        QCOMPARE(s.rows().count(), found.count());
        s.clickHeader(2); // "Ścieżka"
        QStringList paths;
        for (const QString &r : s.rows())
            paths << r.section('|', 2, 2);
        QStringList sorted = paths;
        std::sort(sorted.begin(), sorted.end(), [](const QString &a, const QString &b) {
            return a.toUpper().replace(u'Ż', u'Z').replace(u'Ó', u'O').replace(u'Ł', u'L') <
                   b.toUpper().replace(u'Ż', u'Z').replace(u'Ó', u'O').replace(u'Ł', u'L');
        });
        QCOMPARE(paths, sorted);
        s.clickHeader(2);
        std::reverse(sorted.begin(), sorted.end());
        paths.clear();
        for (const QString &r : s.rows())
            paths << r.section('|', 2, 2);
        QCOMPARE(paths, sorted);
    }

    // Down goes into the list, Enter shows the hit: the tab, the grid row,
    // the tree loaded with the node selected, and the focus on it; the search
    // window stays open.
    void enterShowsTheHit_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("downs");
        QTest::addColumn<Kategoria>("kategoria");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("node"); // none: a field hit, the focus on the grid
        QTest::newRow("a file deep in a tree") << "iksy 01" << 1 << Kategoria::Muzyka << 1 << "01 Pomoc.mp3";
        QTest::newRow("the second hit") << "zolw" << 2 << Kategoria::Muzyka << 0 << "zolw.mp3";
        QTest::newRow("another category") << "exe" << 1 << Kategoria::Programy << 0 << QString::fromUtf8("żółw.exe");
        QTest::newRow("a film") << "kasia" << 1 << Kategoria::Filmy << 0 << QString();
        QTest::newRow("an entry's field") << "ola" << 1 << Kategoria::Muzyka << 0 << QString();
    }
    void enterShowsTheHit()
    {
        QFETCH(QString, typed);
        QFETCH(int, downs);
        QFETCH(Kategoria, kategoria);
        QFETCH(int, row);
        QFETCH(QString, node);
        Searchable s;
        QVERIFY(s.window);
        QTest::keyClicks(s.window->text(), typed);
        QTest::keyClick(s.window->text(), Qt::Key_Down);
        QCOMPARE(s.window->focusWidget(), s.window->list());
        for (int i = 1; i < downs; ++i)
            QTest::keyClick(s.window->list(), Qt::Key_Down);
        QTest::keyClick(s.window->list(), Qt::Key_Return);
        QCoreApplication::processEvents(); // what the showing left queued changes nothing of it
        QCOMPARE(Form1->PageControl1->currentIndex(), int(kategoria));
        Katalog &k = Form1->katalog;
        GridModel &grid = kategoria == Kategoria::Filmy ? k.filmGrid : k.grid(kategoria);
        QCOMPARE(grid.selectedRow(), row);
        QVERIFY(s.window->isVisible());
        if (node.isEmpty()) {
            QCOMPARE(Form1->focusWidget(), Form1->grid(kategoria));
            return;
        }
        ContentsTree &tree = k.tree(kategoria);
        QVERIFY(tree.selectedNode());
        QCOMPARE(cp1250::toUnicode(tree.text(tree.selectedNode())), node);
        QCOMPARE(Form1->focusWidget(), Form1->tree(kategoria));
        const QModelIndex current = Form1->tree(kategoria)->currentIndex();
        QCOMPARE(current, tree.indexOf(tree.selectedNode()));
        for (QModelIndex p = current.parent(); p.isValid(); p = p.parent())
            QVERIFY(Form1->tree(kategoria)->isExpanded(p));
    }

    // Another program changes the tree file after the search: Enter shows
    // the node the hit named, found by its path wherever it stands now; a
    // hit whose node is gone says so, and the entry is shown. Either way
    // the list then follows the file, as a search from the command line
    // would find it.
    void enterAfterAnOutsideChange_data()
    {
        QTest::addColumn<bool>("index");
        QTest::addColumn<QByteArray>("file");  // Danemuzy/1 afterwards
        QTest::addColumn<QStringList>("hits"); // then, of "iksy 01"
        QTest::addColumn<bool>("found");
        const QStringList stays{"Muzyka|Iksy - Pomoc|Iksy - Pomoc/Pomoc!/01 Pomoc.mp3|dom"};
        for (const bool index : {false, true}) {
            const QString how = index ? ", the index" : ", the trees kept";
            QTest::newRow(qPrintable("node renamed" + how))
                << index << crlf({"Iksy - Pomoc", "\tPomoc!", "\t\tZorro.mp3", "\t\t02 Inne.mp3", "\tokładka.jpg"})
                << QStringList{} << false;
            QTest::newRow(qPrintable("node removed" + how))
                << index << crlf({"Iksy - Pomoc", "\tPomoc!", "\t\t02 Inne.mp3", "\tokładka.jpg"}) << QStringList{}
                << false;
            QTest::newRow(qPrintable("lines inserted above" + how))
                << index
                << crlf({"Iksy - Pomoc", "\tA", "\t\ta1.mp3", "\t\ta2.mp3", "\tPomoc!", "\t\t01 Pomoc.mp3",
                         "\t\t02 Inne.mp3", "\tokładka.jpg"})
                << stays << true;
        }
    }
    void enterAfterAnOutsideChange()
    {
        QFETCH(bool, index);
        QFETCH(QByteArray, file);
        QFETCH(QStringList, hits);
        QFETCH(bool, found);
        Searchable s;
        QVERIFY(s.window);
        if (index) {
            s.window->engine().buildIndex(s.window, {});
            QTRY_VERIFY(s.window->engine().indexReady());
        }
        QTest::keyClicks(s.window->text(), "iksy 01");
        QCOMPARE(s.rows(), QStringList{"Muzyka|Iksy - Pomoc|Iksy - Pomoc/Pomoc!/01 Pomoc.mp3|dom"});
        QTest::keyClick(s.window->text(), Qt::Key_Down);
        QTest::qSleep(20); // a moment later, as another program's write comes
        writeBytes(s.path("Danemuzy/1"), file);
        QString said;
        if (!found)
            whenModal<QMessageBox>([&](QMessageBox *box) {
                said = box->text();
                box->accept();
            });
        QTest::keyClick(s.window->list(), Qt::Key_Return);
        const Kategoria k = Kategoria::Muzyka;
        Katalog &katalog = Form1->katalog;
        QCOMPARE(Form1->PageControl1->currentIndex(), int(k));
        QCOMPARE(katalog.grid(k).selectedRow(), 1);
        if (found) {
            ContentsTree &tree = katalog.tree(k);
            QVERIFY(tree.selectedNode());
            QCOMPARE(tree.text(tree.selectedNode()), QByteArray("01 Pomoc.mp3"));
            QCOMPARE(tree.text(tree.parentOf(tree.selectedNode())), QByteArray("Pomoc!"));
            QCOMPARE(Form1->focusWidget(), Form1->tree(k));
        } else {
            QCOMPARE(said, QString::fromUtf8("Nie ma już „Iksy - Pomoc/Pomoc!/01 Pomoc.mp3” w zawartości płyty "
                                             "„Iksy - Pomoc”: plik %1 zmienił się od wyszukania.")
                               .arg(s.path("Danemuzy/1")));
            QCOMPARE(Form1->focusWidget(), Form1->grid(k));
        }
        QTRY_COMPARE(s.rows(), hits);
    }

    // Escape closes the window; Ctrl+F from the main window opens it again
    // with the last text selected, and its hits.
    void escapeAndCtrlF()
    {
        Searchable s;
        QVERIFY(s.window);
        QTest::keyClicks(s.window->text(), "pomoc");
        QTest::keyClick(s.window->text(), Qt::Key_Escape);
        QVERIFY(!s.window->isVisible());
        Form1->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(Form1));
        QTest::keyClick(Form1->grid(Kategoria::Filmy), Qt::Key_F, Qt::ControlModifier);
        QTRY_VERIFY(s.window->isVisible());
        QCOMPARE(s.window->text()->selectedText(), "pomoc");
        QCOMPARE(s.window->model()->rowCount(), 4);
        // Escape from the list as well.
        QTest::keyClick(s.window->text(), Qt::Key_Down);
        QTest::keyClick(s.window->list(), Qt::Key_Escape);
        QVERIFY(!s.window->isVisible());
    }

    // The list follows the catalogue once each change is done: a lent entry
    // shows its borrower; a node renamed in place is no longer a hit once
    // its tree file is written (the focus leaving the tree), though the
    // list was looked at in between; a branch deleted in the tree shown and
    // brought back by Ctrl+Z is found again.
    void followsChanges_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QStringList>("hits");
        QTest::newRow("lent") << "lent" << QStringList{"Muzyka|Iksy - Pomoc|Iksy - Pomoc/Pomoc!/01 Pomoc.mp3|Janek"};
        QTest::newRow("renamed") << "renamed" << QStringList{};
        QTest::newRow("undone") << "undone" << QStringList{"Muzyka|Iksy - Pomoc|Iksy - Pomoc/Pomoc!/01 Pomoc.mp3|dom"};
    }
    void followsChanges()
    {
        QFETCH(QString, change);
        QFETCH(QStringList, hits);
        Searchable s;
        QVERIFY(s.window);
        QTest::keyClicks(s.window->text(), "iksy 01");
        Katalog &k = Form1->katalog;
        const int row = 1; // "Iksy - Pomoc", after "Beta"
        listaMuzyka &lista = k.lista(Kategoria::Muzyka);
        ContentsTree &tree = k.tree(Kategoria::Muzyka);
        if (change == "lent") {
            k.pozycz(Kategoria::Muzyka, row, "Janek");
        } else if (change == "renamed") {
            k.grid(Kategoria::Muzyka).setSelectedRow(row);
            tree.load(lista.treePath(lista.element(row)));
            tree.setText(tree.nodeAt(2), "03 Ratunku.mp3");
            Form1->edycja(Kategoria::Muzyka) = true;
            QTest::qWait(20);
            Form1->wpisyTreeExit(Kategoria::Muzyka);
        } else {
            QVERIFY(Form1->showEntry(Kategoria::Muzyka, row, 1)); // "Pomoc!"
            k.deleteBranch(Kategoria::Muzyka, row);
            QTRY_COMPARE(s.rows(), QStringList{});
            Form1->undoDelete();
        }
        QTRY_COMPARE(s.rows(), hits);
    }
};

UITEST_MAIN(TestUiCatalogSearch)
#include "tst_ui_catalogsearch.moc"
