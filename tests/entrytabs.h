// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The entry tabs' tests' catalogue and steps: a catalogue folder with every
// category's folders and the forms over it, the entry dialog answered, an
// entry's tree shown with the focus in it.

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
inline void activate()
{
    QApplication::setActiveWindow(Form1);
    QVERIFY(QTest::qWaitForWindowActive(Form1));
}

inline listaMuzyka &lista(Kategoria k)
{
    return Form1->katalog.lista(k);
}

inline void key(Kategoria k, int qtKey)
{
    Form1->PageControl1->setCurrentIndex(int(k));
    Form1->grid(k)->setFocus();
    QTest::keyClick(Form1->grid(k), Qt::Key(qtKey));
}

// Answers the entry dialog: name, folder chosen with the folder button (or
// the browser cancelled when the folder is empty), OK.
inline void answerEntryDialog(const QString &name, const QString &folder, bool useFolderButton = true)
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
inline TreeView *discInTree(Entries &c, Kategoria k)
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

inline QByteArray treeOf(const ContentsTree &t)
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
inline int hits(CatalogSearch &search, const QString &text)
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
inline TreeView *treeWithNode(Entries &c, Kategoria k, const QByteArray &file, int node)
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
inline void undoFromTheFilms()
{
    Form1->PageControl1->setCurrentIndex(int(Kategoria::Filmy));
    activate();
    Form1->FilmGrid->setFocus();
    QTest::keyClick(Form1->FilmGrid, Qt::Key_Z, Qt::ControlModifier);
}

} // namespace
