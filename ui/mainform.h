// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The main window: six tabs on one page control of a 729 x 520 client area;
// a larger window gives the room to the grids and the contents trees. It owns the catalogue
// (the five collections, the base folder, the changed marks) and what only
// the window knows of (the type-ahead prefix, the trees edited in place), and
// handles the "Filmy" tab and the "Administracja" tab.
// The four entry tabs' controls are built here from one family table; their
// handlers are bound by their own code. The dialogs it opens are handed to it
// by the shell; it reaches none through its global.

#include "catalogue/katalog.h"
#include "ui/catalogueview.h"
#include "ui/keys.h"

#include <QWidget>
#include <array>

class EntryDialog;
class GridView;
class ImageView;
class LendDialog;
class TDodajDialog;
class TImportDlg;
class TInfoDlg;
class TszukDlg;
class TreeView;
class QFileDialog;
class QFrame;
class QLabel;
class QPainter;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

class TForm1 : public QWidget, public CatalogueView {
    Q_OBJECT
public:
    // Takes the current folder for this run and loads the catalogue from it;
    // a folder another copy holds, or a data file that cannot be read, throws
    // (PlytomirError) and no window is left.
    TForm1();
    ~TForm1() override;

    Katalog katalog;

    // The dialogs the window opens, handed in by the shell once every form
    // is made and taken back before the first goes.
    struct Dialogs {
        TDodajDialog *film = nullptr;
        std::array<LendDialog *, 5> lend{};   // by category, the films' too
        std::array<EntryDialog *, 5> entry{}; // by category; none for films
        TszukDlg *search = nullptr;
        TInfoDlg *info = nullptr;
        TImportDlg *import = nullptr;
    };
    Dialogs dialogs;

    QTabWidget *PageControl1;
    QWidget *TabSheet1, *TabSheet2, *TabSheet3, *TabSheet4, *TabSheet5, *TabSheet6;

    // "Filmy"
    GridView *FilmGrid;
    QPushButton *Button1;
    ImageView *Image2;
    QPlainTextEdit *Memo1;

    // "Muzyka", "Programy", "Gry", "Inne": grid, "Nowy", picture, "Szukaj", tree
    GridView *MuzykaGrid, *ProgramyGrid, *GryGrid, *InneGrid;
    QPushButton *MuzykaButton, *Button3, *Button4, *Button5;
    ImageView *MuzykaImage, *ProgramyImage, *GryImage, *InneImage;
    QPushButton *Button2, *Button6, *Button7, *Button8;
    TreeView *MuzykaTree, *ProgramyTree, *GryTree, *InneTree;

    // "Administracja": a panel per category with its two counts
    std::array<QFrame *, 5> Panel{};
    std::array<QLabel *, 5> wBazie{}, porzyczone{};
    QPushButton *BitBtn1, *BitBtn2, *BitBtn3;

    QFileDialog *OpenPictureDialog1, *OpenDialog1;

    // The controls of a category's tab (tree only for the entry tabs).
    GridView *grid(Kategoria k) const;
    ImageView *image(Kategoria k) const;
    QPushButton *nowy(Kategoria k) const;
    QPushButton *szukaj(Kategoria k) const;
    TreeView *tree(Kategoria k) const;

    // What the windows beside this one reach it by (ui/catalogueview.h).
    // Any window that goes to an entry (the catalogue search, lists of
    // entries) goes through showEntry.
    Katalog &catalogue() override { return katalog; }
    QWidget *mainWindow() override { return this; }
    bool showEntry(Kategoria k, int row, int node = -1) override;
    void rescanEntry(Kategoria k, int row, const QString &folder) override;
    void addEntry(Kategoria k, const QString &name, const QString &folder) override;
    void returnDisc(Kategoria k, int row) override;
    QAbstractItemView *gridView(Kategoria k) override;

    // Close: writes what changed, then frees the collections; throws when a
    // write fails (nothing freed then).
    void FormClose();
    void writeEditedTrees(); // writes the trees edited in place
    // A node's name still open in a tree's editor, finished as Enter
    // finishes it, its question included: false when the user went back to
    // the editor (the close then waits).
    bool finishTreeEdits();

    // The end of the session (a signal to end, the desktop logging out): the
    // close's writing, with no box to answer; the collections are left to
    // the window's destruction. A write that fails, and whatever else the
    // writing has to say, goes to standard error. The answer is the exit
    // status.
    int endSession();

    // "Filmy"
    void FilmGridClick();
    void FilmGridDrawCell(QPainter &painter, int column, int row, const QRect &rect, bool selected);
    void FilmGridKeyDown(int key, Qt::KeyboardModifiers shift);
    void FilmGridKeyUp(int key, Qt::KeyboardModifiers shift);
    void FilmNowyClick();

    // The four entry tabs, written once for the family: the grid-click
    // display, drawing, keys, "Nowy", the tree's focus, keys and in-place
    // edits, and "Szukaj".
    void wpisyGridClick(Kategoria k);
    void wpisyGridDrawCell(Kategoria k, QPainter &painter, int column, int row, const QRect &rect, bool selected);
    void wpisyGridKeyDown(Kategoria k, int key, Qt::KeyboardModifiers shift);
    void wpisyGridKeyUp(Kategoria k, int key, Qt::KeyboardModifiers shift);
    void wpisyNowyClick(Kategoria k);
    void wpisyTreeEnter(Kategoria k);
    void wpisyTreeKeyDown(Kategoria k, int key);
    void wpisyTreeEditing(Kategoria k);
    void wpisyTreeExit(Kategoria k);
    void wpisySzukajClick(Kategoria k);

    // "Administracja"
    void PageControl1Change(int index);
    void BitBtn1Click();
    void BitBtn2Click();
    // "Eksport": the whole catalogue into a folder chosen in the folder
    // browser, as a page and CSV files.
    void BitBtn3Click();

    // The type-ahead of the five grids: after a key pressed with Ctrl held
    // (Ctrl itself aside), the low byte of its code joins the prefix and the
    // collection selects the first entry whose upper-cased name begins with
    // it; releasing Ctrl empties the prefix.
    template <class Lista>
    void krokSzukania(int key, Qt::KeyboardModifiers shift, Lista &lista)
    {
        if (!shift.testFlag(Qt::ControlModifier) || key == Klawisz::Ctrl || key == 0)
            return;
        m_prefiksSzukania.append(char(key & 0xFF));
        lista.szukaj(m_prefiksSzukania);
    }
    void endTypeAhead(int key);
    // The name typed so far with Ctrl held; empty when none is being typed.
    const QByteArray &prefiksSzukania() const { return m_prefiksSzukania; }
    // Whether a node of the category's tree was renamed in place since the
    // tree got the focus (written when the focus leaves it).
    bool &edycja(Kategoria k) { return m_edycja.at(size_t(k)); }
    // Ctrl+Z: the last Delete undone in its tab: a grid's entry selected in
    // its grid, a tree's branch back in its place, selected, the focus on it.
    void undoDelete();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void installWindowKeys();
    // The window larger than its 729 x 520 (ui/windowsize.cpp): the page
    // control fills it, and on each tab the grids and the contents trees
    // take the extra room while the buttons, pictures and panels keep their
    // distance from the edge they stand by. Called once every tab is built.
    void growWithWindow();
    void buildFilmTab();
    void buildEntryTabs();
    void connectEntryTab(Kategoria k);
    void modifyEntry(Kategoria k);
    void buildAdminTab();
    void buildFileDialogs();
    void modifyFilm();

    bool m_zamkniete = false; // the close wrote and freed everything
    QByteArray m_prefiksSzukania;
    std::array<bool, 5> m_edycja{};
    void followChange(const CatalogueChange &change);
};

extern TForm1 *Form1;
