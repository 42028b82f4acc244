// SPDX-License-Identifier: GPL-3.0-or-later
// The four entry tabs on the real main window: adding, modifying, lending,
// deleting entries from the grid's keys, and editing the contents tree.

#include "dialogtest.h"

#include "catalogue/catalogsearch.h"
#include "contents/contentstree.h"
#include "model/cp1250.h"
#include "ui/entrydialog.h"
#include "ui/gridview.h"
#include "ui/imageview.h"
#include "ui/lenddialog.h"
#include "ui/szukDialog.h"
#include "ui/treeview.h"

#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QToolButton>
#include <functional>

using namespace uitest;

Q_DECLARE_METATYPE(Kategoria)

namespace {

// A catalogue folder with every category's folders, the forms created over it.
struct Entries : Catalogue {
    // files writes the catalogue's files before the forms are created.
    explicit Entries(const std::function<void(Entries &)> &files = {})
    {
        QDir base(dir.path());
        for (const OpisKategorii &o : kategorie) {
            const QString pictures = QString::fromLatin1(o.katalogZdjec).mid(1);
            base.mkdir(pictures);
            writeBytes(path(pictures + "brak.jpg"), brak);
            if (o.katalogDrzew)
                base.mkdir(QString::fromLatin1(o.katalogDrzew).mid(1));
        }
        // The disc the tests catalogue: two folders, files of every kind.
        for (const char *f : {"disc/CD1/a.mp3", "disc/CD1/b.exe", "disc/CD2/c.zip", "disc/d.MP3", "disc/e.txt"}) {
            base.mkpath(QFileInfo(path(f)).path());
            writeBytes(path(f), "x");
        }
        if (files)
            files(*this);
        QVERIFY(create());
        Form1->show();
        QApplication::setActiveWindow(Form1);
        QVERIFY(QTest::qWaitForWindowActive(Form1));
    }
    QString treeFile(Kategoria k, int number) const
    {
        return path(QString::fromLatin1(opis(k).katalogDrzew).mid(1) + QString::number(number));
    }
};

// The main window active again, as the desktop makes it when a dialog closes.
void activate()
{
    QApplication::setActiveWindow(Form1);
    QVERIFY(QTest::qWaitForWindowActive(Form1));
}

listaMuzyka &lista(Kategoria k)
{
    return Form1->katalog.lista(k);
}

void key(Kategoria k, int qtKey)
{
    Form1->PageControl1->setCurrentIndex(int(k));
    Form1->grid(k)->setFocus();
    QTest::keyClick(Form1->grid(k), Qt::Key(qtKey));
}

// Answers the entry dialog: name, folder chosen with the folder button (or
// the browser cancelled when the folder is empty), OK.
void answerEntryDialog(const QString &name, const QString &folder, bool useFolderButton = true)
{
    whenModal<EntryDialog>([=](EntryDialog *d) {
        if (!name.isNull())
            d->Edit1->setText(name);
        if (useFolderButton) {
            whenModal<QFileDialog>([=](QFileDialog *browser) {
                if (folder.isEmpty())
                    browser->reject();
                else
                    dialogtest::choose(browser, folder);
            });
            d->SpeedButton2->click();
        }
        d->OKBtn->click();
    });
}

// One entry "Disc" catalogued from the test disc, its tree shown and the
// focus in the tree view.
TreeView *discInTree(Entries &c, Kategoria k)
{
    answerEntryDialog("Disc", c.path("disc"));
    key(k, Qt::Key_Insert);
    Form1->katalog.grid(k).setSelectedRow(0);
    Form1->wpisyGridClick(k);
    TreeView *view = Form1->tree(k);
    activate();
    view->setFocus();
    return view;
}

QByteArray treeOf(const ContentsTree &t)
{
    QByteArray out;
    for (int i = 0; i < t.nodeCount(); ++i) {
        const ContentsTree::Node *n = t.nodeAt(i);
        int level = 0;
        for (const ContentsTree::Node *p = t.parentOf(n); p; p = t.parentOf(p))
            ++level;
        out += QByteArray(level, '\t') + t.text(n) + "\r\n";
    }
    return out;
}

// How many hits the catalogue's index finds for the text.
int hits(CatalogSearch &search, const QString &text)
{
    int n = 0;
    search.find(SearchQuery(text), [&](const CatalogHit &, const CatalogSearch::NodePath *) { ++n; });
    return n;
}

// The tree of the undo tests: "Zeta" before "Alfa", as no sorting would
// put them, folders and leaves on three levels.
const QByteArray kDrzewo = "Disc\r\n\tZeta\r\n\t\tz1.mp3\r\n\t\tz2.mp3\r\n\tAlfa\r\n\t\ta0.mp3\r\n\t\ta1\r\n"
                           "\t\t\ta11.mp3\r\n\t\t\ta12.mp3\r\n\t\ta2\r\n\t\t\ta21.mp3\r\n\tOmega.mp3\r\n";

// "Disc" with kDrzewo (or the given tree file) and "Other" after it in
// the grid; the focus on Disc's node (pre-order index), its whole tree shown.
TreeView *treeWithNode(Entries &c, Kategoria k, const QByteArray &file, int node)
{
    answerEntryDialog("Disc", c.path("disc"));
    key(k, Qt::Key_Insert);
    answerEntryDialog("Other", c.path("disc/CD2"));
    key(k, Qt::Key_Insert);
    writeBytes(c.treeFile(k, 1), file);
    Form1->katalog.grid(k).setSelectedRow(0);
    Form1->wpisyGridClick(k);
    TreeView *view = Form1->tree(k);
    activate();
    view->setFocus();
    ContentsTree &t = Form1->katalog.tree(k);
    t.selectNode(t.nodeAt(node));
    return view;
}

// Ctrl+Z pressed in the film grid, far from the tree.
void undoFromTheFilms()
{
    Form1->PageControl1->setCurrentIndex(int(Kategoria::Filmy));
    activate();
    Form1->FilmGrid->setFocus();
    QTest::keyClick(Form1->FilmGrid, Qt::Key_Z, Qt::ControlModifier);
}

} // namespace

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
