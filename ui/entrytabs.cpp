// SPDX-License-Identifier: GPL-3.0-or-later
// The "Muzyka", "Programy", "Gry" and "Inne" tabs, written once: the grid's
// display of the selected entry, its drawing and keys, the "Nowy" and
// "Szukaj" buttons, and the editing of the contents tree.

#include "contents/contentstree.h"
#include "model/cp1250.h"
#include "ui/dialog.h"
#include "ui/dodajGry.h"
#include "ui/dodajInne.h"
#include "ui/dodajProgram.h"
#include "ui/gridview.h"
#include "ui/imageview.h"
#include "ui/mainform.h"
#include "ui/poGry.h"
#include "ui/poInne.h"
#include "ui/poMuzyka.h"
#include "ui/poProgramy.h"
#include "ui/shell.h"
#include "ui/szukDialog.h"
#include "ui/treeview.h"

#include <QFileInfo>
#include <QPushButton>

namespace {

// The handlers each tab's controls are bound to, under their own names.
struct Uchwyty {
    void (TForm1::*gridClick)();
    void (TForm1::*gridDrawCell)(QPainter &, int, int, const QRect &, bool);
    void (TForm1::*gridKeyDown)(int, Qt::KeyboardModifiers);
    void (TForm1::*gridKeyUp)(int, Qt::KeyboardModifiers);
    void (TForm1::*nowyClick)();
    void (TForm1::*treeEnter)();
    void (TForm1::*treeKeyDown)(int);
    void (TForm1::*treeEditing)();
    void (TForm1::*treeExit)();
    void (TForm1::*szukajClick)();
};

#define UCHWYTY(Siatka, Drzewo, Nowy, Szukaj) \
    { \
        &TForm1::Siatka##Click, &TForm1::Siatka##DrawCell, &TForm1::Siatka##KeyDown, &TForm1::Siatka##KeyUp, \
            &TForm1::Nowy, &TForm1::Drzewo##Enter, &TForm1::Drzewo##KeyDown, &TForm1::Drzewo##Editing, \
            &TForm1::Drzewo##Exit, &TForm1::Szukaj \
    }

const Uchwyty kUchwyty[4] = {
    UCHWYTY(MuzykaGrid, MuzykaTree, MuzykaButtonClick, Button2Click),
    UCHWYTY(ProgramyGrid, ProgramyTree, Button3Click, Button6Click),
    UCHWYTY(GryGrid, GryTree, Button4Click, Button7Click),
    UCHWYTY(InneGrid, InneTree, Button5Click, Button8Click),
};

const Uchwyty &uchwyty(Kategoria k)
{
    return kUchwyty[size_t(k) - 1];
}

EntryDialog *dialogWpisu(Kategoria k)
{
    switch (k) {
    case Kategoria::Muzyka: return OKBottomDlg;
    case Kategoria::Programy: return OKBottomDlg2;
    case Kategoria::Gry: return OKBottomDlg3;
    default: break;
    }
    return OKBottomDlg4;
}

LendDialog *dialogPozyczenia(Kategoria k)
{
    switch (k) {
    case Kategoria::Muzyka: return poMuzykaDlg;
    case Kategoria::Programy: return poProgramyDlg;
    case Kategoria::Gry: return poGryDlg;
    default: break;
    }
    return poInneDlg;
}

} // namespace

// Binds a tab's controls to its handlers; done before the catalogue loads, so
// that a selection moved while loading shows its entry.
void TForm1::polaczWpisy(Kategoria k)
{
    const Uchwyty &u = uchwyty(k);
    GridView *siatka = grid(k);
    siatka->setDrawCell([this, f = u.gridDrawCell](QPainter &p, int c, int r, const QRect &rect, bool s) {
        (this->*f)(p, c, r, rect, s);
    });
    siatka->setKeyDown([this, f = u.gridKeyDown](int key, Qt::KeyboardModifiers shift) { (this->*f)(key, shift); });
    siatka->setKeyUp([this, f = u.gridKeyUp](int key, Qt::KeyboardModifiers shift) { (this->*f)(key, shift); });
    connect(siatka, &QAbstractItemView::clicked, this, Shell::guarded([this, f = u.gridClick] { (this->*f)(); }));
    connect(&katalog.grid(k), &GridModel::selectedRowChanged, this,
            Shell::guarded([this, f = u.gridClick] { (this->*f)(); }));
    connect(nowy(k), &QPushButton::clicked, this, Shell::guarded([this, f = u.nowyClick] { (this->*f)(); }));
    connect(szukaj(k), &QPushButton::clicked, this, Shell::guarded([this, f = u.szukajClick] { (this->*f)(); }));
    TreeView *drzewo = tree(k);
    connect(drzewo, &TreeView::entered, this, Shell::guarded([this, f = u.treeEnter] { (this->*f)(); }));
    connect(drzewo, &TreeView::exited, this, Shell::guarded([this, f = u.treeExit] { (this->*f)(); }));
    connect(drzewo, &TreeView::editingStarted, this, Shell::guarded([this, f = u.treeEditing] { (this->*f)(); }));
    connect(drzewo, &TreeView::keyDown, this, Shell::guarded([this, f = u.treeKeyDown](int key) { (this->*f)(key); }));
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
    if (QFileInfo(lista.sciezkaZdjecia(e)).isFile())
        image(k)->showPicture(lista.sciezkaZdjecia(e));
    ContentsTree &t = katalog.tree(k);
    ContentsTree::Node *root = t.firstNode();
    if (root)
        t.deleteChildren(root);
    else
        root = t.addRoot(QByteArray());
    t.setText(root, katalog.grid(k).cell(0, row));
    t.setHasChildrenMark(root, e->maZawartosc);
}

void TForm1::wpisyGridDrawCell(Kategoria k, QPainter &painter, int column, int row, const QRect &rect, bool selected)
{
    grid(k)->paintCell(painter, column, row, rect, selected);
}

void TForm1::wpisyGridKeyDown(Kategoria k, int key, Qt::KeyboardModifiers shift)
{
    listaMuzyka &lista = katalog.lista(k);
    // A catalogue open for viewing only takes no change; the type-ahead goes on.
    switch (Klawisz::zmieniajacy(key) && !katalog.moznaZmieniac() ? 0 : key) {
    case Klawisz::Backspace:
        lista.oddaj();
        katalog.zmienione(k) = true;
        break;
    case Klawisz::Enter: {
        LendDialog *dlg = dialogPozyczenia(k);
        dlg->dodajPozyczajacych();
        dlg->exec();
        katalog.zmienione(k) = true;
        break;
    }
    case Klawisz::Insert: (this->*uchwyty(k).nowyClick)(); break;
    case Klawisz::Delete:
        // Marked before: the entry and its files go even when its neighbour's
        // tree file then cannot be shown, and the close must write it out.
        katalog.zmienione(k) = true;
        lista.usun(image(k));
        break;
    case Klawisz::F4: zmienWpis(k); break;
    default: break;
    }
    krokSzukania(key, shift, lista);
}

void TForm1::wpisyGridKeyUp(Kategoria, int key, Qt::KeyboardModifiers)
{
    koniecSzukania(key);
}

void TForm1::wpisyNowyClick(Kategoria k)
{
    if (!katalog.moznaZmieniac())
        return;
    EntryDialog *dlg = dialogWpisu(k);
    dlg->przygotujNowy();
    dlg->exec(); // its own OK step stores the entry and sets the mark
}

// F4: the new version is added under a new number with the selection kept
// on the old one, which then goes with its picture and tree file.
void TForm1::zmienWpis(Kategoria k)
{
    EntryDialog *dlg = dialogWpisu(k);
    if (!dlg->przygotujZmiane())
        return;
    if (dlg->exec() != QDialog::Accepted)
        return;
    katalog.zmienione(k) = true;
    katalog.lista(k).usun(image(k));
}

void TForm1::wpisySzukajClick(Kategoria k)
{
    szukDlg->otworzDla(k, this);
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
        t.load(lista.sciezkaDrzewa(e));
}

void TForm1::wpisyTreeKeyDown(Kategoria k, int key)
{
    if ((key != Klawisz::Insert && key != Klawisz::Delete) || !katalog.moznaZmieniac())
        return;
    listaMuzyka &lista = katalog.lista(k);
    ContentsTree &t = katalog.tree(k);
    TreeView *view = tree(k);
    ContentsTree::Node *wybrany = t.selectedNode();
    // The tree file of the entry at the grid's selected row gets every change
    // at once, and the entry's contents mark follows the root.
    auto zapisz = [&] {
        if (muzyka *e = lista.element(katalog.grid(k).selectedRow())) {
            t.save(lista.sciezkaDrzewa(e));
            e->maZawartosc = !t.isEmpty() && t.hasChildrenMark(t.firstNode());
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
    } else if (wybrany) {
        ContentsTree::Node *rodzic = t.parentOf(wybrany);
        t.deleteNode(wybrany);
        zapisz();
        t.selectNode(rodzic);
    }
    katalog.zmienione(k) = true;
}

void TForm1::wpisyTreeEditing(Kategoria k)
{
    katalog.edycja(k) = true;
}

// Leaving the tree view writes the tree file when a node's text was edited
// in place since the tree view got the focus.
void TForm1::wpisyTreeExit(Kategoria k)
{
    bool &edycja = katalog.edycja(k);
    if (edycja && !katalog.tylkoDoPrzegladania()) {
        listaMuzyka &lista = katalog.lista(k);
        if (const muzyka *e = lista.element(katalog.grid(k).selectedRow()))
            katalog.tree(k).save(lista.sciezkaDrzewa(e));
    }
    edycja = false;
}
