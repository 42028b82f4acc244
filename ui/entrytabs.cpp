// SPDX-License-Identifier: GPL-3.0-or-later
// The "Muzyka", "Programy", "Gry" and "Inne" tabs, written once: the grid's
// display of the selected entry, its drawing and keys, the "Nowy" and
// "Szukaj" buttons, and the editing of the contents tree.

#include "contents/contentstree.h"
#include "model/cp1250.h"
#include "ui/entrydialog.h"
#include "ui/gridview.h"
#include "ui/imageview.h"
#include "ui/lenddialog.h"
#include "ui/mainform.h"
#include "ui/shell.h"
#include "ui/szukDialog.h"
#include "ui/treeview.h"

#include <QFileInfo>
#include <QPushButton>

// Binds a tab's controls to its handlers; done before the catalogue loads, so
// that a selection moved while loading shows its entry.
void TForm1::connectEntryTab(Kategoria k)
{
    GridView *siatka = grid(k);
    siatka->setDrawCell(
        [this, k](QPainter &p, int c, int r, const QRect &rect, bool s) { wpisyGridDrawCell(k, p, c, r, rect, s); });
    siatka->setKeyDown([this, k](int key, Qt::KeyboardModifiers shift) { wpisyGridKeyDown(k, key, shift); });
    siatka->setKeyUp([this, k](int key, Qt::KeyboardModifiers shift) { wpisyGridKeyUp(k, key, shift); });
    connect(siatka, &QAbstractItemView::clicked, this, Shell::guarded([this, k] { wpisyGridClick(k); }));
    connect(&katalog.grid(k), &GridModel::selectedRowChanged, this, Shell::guarded([this, k] { wpisyGridClick(k); }));
    // The tab first in front shows the selected entry whether or not the
    // load moved the selection onto it.
    connect(siatka, &GridView::takenUp, this, Shell::guarded([this, k] { wpisyGridClick(k); }));
    connect(nowy(k), &QPushButton::clicked, this, Shell::guarded([this, k] { wpisyNowyClick(k); }));
    connect(szukaj(k), &QPushButton::clicked, this, Shell::guarded([this, k] { wpisySzukajClick(k); }));
    TreeView *drzewo = tree(k);
    connect(drzewo, &TreeView::entered, this, Shell::guarded([this, k] { wpisyTreeEnter(k); }));
    connect(drzewo, &TreeView::exited, this, Shell::guarded([this, k] { wpisyTreeExit(k); }));
    connect(drzewo, &TreeView::editingStarted, this, Shell::guarded([this, k] { wpisyTreeEditing(k); }));
    connect(drzewo, &TreeView::keyDown, this, Shell::guarded([this, k](int key) { wpisyTreeKeyDown(k, key); }));
}

// The selected entry's picture, and its root alone in the tree view with an
// expand button exactly when it has contents; the whole tree is read when
// the tree view gets the focus.
void TForm1::wpisyGridClick(Kategoria k)
{
    listaMuzyka &lista = katalog.lista(k);
    const int row = katalog.grid(k).selectedRow();
    if (lista.ilosc == 0 || row >= lista.ilosc)
        return;
    const muzyka *e = lista.element(row);
    if (QFileInfo(lista.picturePathOf(e)).isFile())
        image(k)->showPicture(lista.picturePathOf(e));
    ContentsTree &t = katalog.tree(k);
    ContentsTree::Node *root = t.firstNode();
    if (root)
        t.deleteChildren(root);
    else
        root = t.addRoot(QByteArray());
    t.setText(root, katalog.grid(k).cell(0, row));
    t.setHasChildrenMark(root, e->maZawartosc());
}

void TForm1::wpisyGridDrawCell(Kategoria k, QPainter &painter, int column, int row, const QRect &rect, bool selected)
{
    grid(k)->paintCell(painter, column, row, rect, selected);
}

void TForm1::wpisyGridKeyDown(Kategoria k, int key, Qt::KeyboardModifiers shift)
{
    listaMuzyka &lista = katalog.lista(k);
    // A catalogue open for viewing only takes no change; the type-ahead goes on.
    switch (Klawisz::changesCatalogue(key) && !katalog.mayChange() ? 0 : key) {
    case Klawisz::Backspace: returnDisc(k, katalog.grid(k).selectedRow()); break;
    case Klawisz::Enter: {
        LendDialog *dlg = dialogs.lend[size_t(k)];
        dlg->addBorrowers();
        dlg->exec(); // its OK lends the selected entry
        // Marked whatever the answer, as the design's Enter does; a lend
        // cancelled changes nothing, so nothing is announced.
        katalog.changedMark(k) = true;
        break;
    }
    case Klawisz::Insert: wpisyNowyClick(k); break;
    case Klawisz::Delete: katalog.deleteEntry(k, katalog.grid(k).selectedRow(), image(k)); break;
    case Klawisz::F4: modifyEntry(k); break;
    default: break;
    }
    krokSzukania(key, shift, lista);
}

void TForm1::wpisyGridKeyUp(Kategoria, int key, Qt::KeyboardModifiers)
{
    endTypeAhead(key);
}

void TForm1::wpisyNowyClick(Kategoria k)
{
    if (!katalog.mayChange())
        return;
    EntryDialog *dlg = dialogs.entry[size_t(k)];
    dlg->prepareNew();
    dlg->exec(); // its own OK step stores the entry and announces it
}

// F4: the new version is added under a new number with the selection kept
// on the old one, which then goes with its picture and tree file.
void TForm1::modifyEntry(Kategoria k)
{
    EntryDialog *dlg = dialogs.entry[size_t(k)];
    if (!dlg->prepareModify())
        return;
    if (dlg->exec() != QDialog::Accepted)
        return;
    katalog.replaceEntry(k, katalog.grid(k).selectedRow(), image(k));
}

void TForm1::wpisySzukajClick(Kategoria k)
{
    dialogs.search->openFor(k, this);
}

// Entering the tree view reads the selected entry's tree file when only its
// root is shown.
void TForm1::wpisyTreeEnter(Kategoria k)
{
    listaMuzyka &lista = katalog.lista(k);
    ContentsTree &t = katalog.tree(k);
    if (lista.ilosc == 0 || t.isEmpty() || t.firstChild(t.firstNode()))
        return;
    const muzyka *e = lista.element(katalog.grid(k).selectedRow());
    if (e)
        t.load(lista.treePath(e));
}

void TForm1::wpisyTreeKeyDown(Kategoria k, int key)
{
    if ((key != Klawisz::Insert && key != Klawisz::Delete) || !katalog.mayChange())
        return;
    listaMuzyka &lista = katalog.lista(k);
    ContentsTree &t = katalog.tree(k);
    TreeView *view = tree(k);
    ContentsTree::Node *wybrany = t.selectedNode();
    // The tree file of the entry at the grid's selected row gets every change
    // at once, and the entry's contents mark follows the root.
    auto zapisz = [&] {
        if (muzyka *e = lista.element(katalog.grid(k).selectedRow())) {
            t.save(lista.treePath(e));
            e->setMaZawartosc(!t.isEmpty() && t.hasChildrenMark(t.firstNode()));
        }
    };
    if (key == Klawisz::Insert) {
        ContentsTree::Node *nowy = t.addChild(wybrany, QByteArray());
        const QModelIndex index = t.indexOf(nowy);
        t.selectNode(nowy);
        view->edit(index);
        zapisz();
        // The parent is selected again; the new node stays current, so its
        // in-place editor stays open for the name.
        view->selectionModel()->select(wybrany ? t.indexOf(wybrany) : QModelIndex(),
                                       QItemSelectionModel::ClearAndSelect);
        katalog.changedMark(k) = true; // the entry's contents mark
    } else if (wybrany) {
        katalog.deleteBranch(k, katalog.grid(k).selectedRow()); // kept for Ctrl+Z
    }
}

void TForm1::wpisyTreeEditing(Kategoria k)
{
    edycja(k) = true;
}

// Leaving the tree view writes the tree file when a node's text was edited
// in place since the tree view got the focus.
void TForm1::wpisyTreeExit(Kategoria k)
{
    bool &edited = edycja(k);
    if (edited && !katalog.viewOnly()) {
        listaMuzyka &lista = katalog.lista(k);
        if (const muzyka *e = lista.element(katalog.grid(k).selectedRow()))
            katalog.tree(k).save(lista.treePath(e));
    }
    edited = false;
}
