// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/mainform.h"

#include "export/eksport.h"
#include "model/messages.h"
#include "ui/catalogsearchwindow.h"
#include "ui/dialogs.h"
#include "ui/entrydialog.h"
#include "ui/gridview.h"
#include "ui/helpwindow.h"
#include "ui/imageview.h"
#include "ui/importDialog.h"
#include "ui/infoDialog.h"
#include "ui/loanswindow.h"
#include "ui/panel.h"
#include "ui/pictures.h"
#include "ui/shell.h"
#include "ui/treeview.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QFrame>
#include <QGridLayout>
#include <QHeaderView>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QSplitter>
#include <QStyle>
#include <QTabWidget>
#include <QTreeView>
#include <algorithm>
#include <cstdio>
#include <vector>

TForm1 *Form1 = nullptr;

namespace {

template <class W>
struct Kontrolka {
    W *TForm1::*pole;
    const char *nazwa;
};
#define KONTROLKA(pole) \
    { \
        &TForm1::pole, #pole \
    }

const char *const kPodpowiedzSiatki =
    "INSERT - nowy; ENTER - porzyczanie; BACSPACE - oddawanie; DEL - usuwanie; F4 - modyfikacja";

// The four entry tabs: the same controls at the same places; names, tab
// orders, the grid's hint and whether the tree hides its selection differ.
struct ZakladkaWpisow {
    Kategoria kategoria;
    Kontrolka<GridView> siatka;
    int tabSiatki;
    const char *podpowiedzSiatki;
    Kontrolka<QPushButton> nowy;
    Kontrolka<ImageView> obraz;
    Kontrolka<QPushButton> szukaj;
    Kontrolka<TreeView> drzewo;
    int tabDrzewa;
    bool ukrywaZaznaczenie;
};

const ZakladkaWpisow kZakladkiWpisow[] = {
    {Kategoria::Muzyka, KONTROLKA(MuzykaGrid), 1,
     "INSERT - nowy; ENTER - porzyczanie; BACSPACE - oddawanie; DEL - usuwanie; F4 - modyfikacja;",
     KONTROLKA(MuzykaButton), KONTROLKA(MuzykaImage), KONTROLKA(Button2), KONTROLKA(MuzykaTree), 0, false},
    {Kategoria::Programy, KONTROLKA(ProgramyGrid), 0, kPodpowiedzSiatki, KONTROLKA(Button3), KONTROLKA(ProgramyImage),
     KONTROLKA(Button6), KONTROLKA(ProgramyTree), 1, false},
    {Kategoria::Gry, KONTROLKA(GryGrid), 1, kPodpowiedzSiatki, KONTROLKA(Button4), KONTROLKA(GryImage),
     KONTROLKA(Button7), KONTROLKA(GryTree), 0, false},
    {Kategoria::Inne, KONTROLKA(InneGrid), 1, kPodpowiedzSiatki, KONTROLKA(Button5), KONTROLKA(InneImage),
     KONTROLKA(Button8), KONTROLKA(InneTree), 0, true},
};

const ZakladkaWpisow &zakladka(Kategoria k)
{
    return kZakladkiWpisow[size_t(k) - 1];
}

// "Administracja": a panel per category, in category order, with the number
// of its first label (caption, "w bazie : ", count, "porzyczone :", count).
struct PanelKategorii {
    int gora;
    int pierwszaEtykieta;
    const char *podpis;
};
// The least gap between a caption and its count.
constexpr int kOdstepLiczby = 5;
const PanelKategorii kPanele[5] = {
    {8, 6, "Filmy :"}, {104, 1, "Muzyka :"}, {200, 11, "Programy :"}, {296, 16, "Gry :"}, {392, 21, "Inne :"},
};

template <class W>
W *postaw(QWidget *parent, const QString &name, const QRect &geometry)
{
    auto *w = new W(parent);
    w->setObjectName(name);
    w->setGeometry(geometry);
    return w;
}

QLabel *etykieta(QWidget *parent, int number, const QString &text, QPoint at)
{
    return addLabel(parent, QByteArray("Label" + QByteArray::number(number)).constData(), text, at);
}

void ustawTekst(QLabel *label, qint32 n)
{
    label->setText(QString::number(n));
    label->adjustSize();
}

// The tab order of a sheet, from its order numbers.
void kolejnosc(std::vector<std::pair<int, QWidget *>> controls)
{
    std::sort(controls.begin(), controls.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    for (size_t i = 1; i < controls.size(); ++i)
        QWidget::setTabOrder(controls[i - 1].second, controls[i].second);
}

// The file dialogs' first size: room for the folder list with the name, size,
// type and date of every file, and for the picture preview.
constexpr QSize kRozmiarOknaZdjec(820, 460);
constexpr QSize kRozmiarOknaPliku(660, 420);
constexpr int kSzerokoscMiejsc = 120; // the places: "Komputer", the home folder

// The picture-open dialog's preview of the picture under the cursor.
void dodajPodglad(QFileDialog *dialog)
{
    auto *grid = qobject_cast<QGridLayout *>(dialog->layout());
    if (!grid)
        return;
    auto *preview = new QLabel(dialog);
    preview->setObjectName(QStringLiteral("podglad"));
    preview->setFixedSize(160, 160);
    preview->setAlignment(Qt::AlignCenter);
    preview->setFrameShape(QFrame::StyledPanel);
    grid->addWidget(preview, 1, grid->columnCount(), 2, 1);
    QObject::connect(dialog, &QFileDialog::currentChanged, preview, [preview](const QString &path) {
        QImageReader reader(path);
        reader.setDecideFormatFromContent(true);
        const QSize size = reader.size();
        if (size.isValid())
            reader.setScaledSize(size.scaled(preview->contentsRect().size(), Qt::KeepAspectRatio));
        const QImage image = reader.read();
        preview->setPixmap(image.isNull() ? QPixmap() : QPixmap::fromImage(image));
    });
}

} // namespace

TForm1::TForm1()
{
    // The data files and the loan journal are read on the other threads
    // while the window is built, from its first widget on.
    const QString bazowy = Katalog::currentFolder();
    katalog.startReading(bazowy, true);

    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Plytomir"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    // 729 x 520 and no smaller; larger (dragged or maximised), the page
    // control fills the window and the grids and trees take the room.
    resize(729, 520);
    setMinimumSize(729, 520);

    // Not in a layout: every control stands at its place at 729 x 520, and
    // a larger window moves or grows them from there (growWithWindow).
    PageControl1 = postaw<QTabWidget>(this, "PageControl1", QRect(0, 0, 729, 521));
    QWidget **sheets[] = {&TabSheet1, &TabSheet2, &TabSheet3, &TabSheet4, &TabSheet5, &TabSheet6};
    const char *captions[] = {"Filmy", "Muzyka", "Programy", "Gry", "Inne", "Administracja"};
    for (int i = 0; i < 6; ++i) {
        *sheets[i] = new QWidget;
        (*sheets[i])->setObjectName(QStringLiteral("TabSheet%1").arg(i + 1));
        PageControl1->addTab(*sheets[i], QLatin1String(captions[i]));
    }

    buildFilmTab();
    buildEntryTabs();
    buildAdminTab();
    buildFileDialogs();

    // An autosave's failure waits while the user answers a dialog or a menu.
    katalog.inDialog = [] { return QApplication::activeModalWidget() || QApplication::activePopupWidget(); };
    katalog.takeLock(bazowy);
    katalog.openCatalogue(bazowy);
    // Viewing only: no node is renamed in place, so no tree file is written.
    if (katalog.viewOnly())
        for (Kategoria k : {Kategoria::Muzyka, Kategoria::Programy, Kategoria::Gry, Kategoria::Inne})
            tree(k)->setEditTriggers(QAbstractItemView::NoEditTriggers);
    PageControl1->setCurrentIndex(0);
    connect(PageControl1, &QTabWidget::currentChanged, this,
            Shell::guarded([this](int index) { PageControl1Change(index); }));
    connect(&katalog.feed(), &ChangeFeed::changed, this,
            Shell::guarded([this](const CatalogueChange &c) { followChange(c); }));
    CatalogSearchWindow::install(this, PageControl1, [this] { return !m_prefiksSzukania.isEmpty(); });
    LoansWindow::install(this, TabSheet6, BitBtn3);
    showFocusAlways(this);
    installWindowKeys();
    growWithWindow();
}

TForm1::~TForm1() = default;

void TForm1::buildFilmTab()
{
    FilmGrid = postaw<GridView>(TabSheet1, "FilmGrid", QRect(0, 0, 353, 489));
    FilmGrid->setToolTip(QLatin1String(kPodpowiedzSiatki));
    FilmGrid->bind(&katalog.filmGrid);
    Button1 = postaw<QPushButton>(TabSheet1, "Button1", QRect(360, 0, 33, 489));
    Button1->setText(QStringLiteral("Nowy"));
    Image2 = postaw<ImageView>(TabSheet1, "Image2", QRect(400, 0, 321, 393));
    Memo1 = postaw<QPlainTextEdit>(TabSheet1, "Memo1", QRect(400, 400, 321, 89));
    Memo1->setReadOnly(true);
    Memo1->setEnabled(false);
    // Disabled only so that it takes no input: the description stays readable.
    QPalette memo = Memo1->palette();
    memo.setColor(QPalette::Disabled, QPalette::Text, memo.color(QPalette::Active, QPalette::Text));
    Memo1->setPalette(memo);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    kolejnosc({{0, FilmGrid}, {1, Button1}, {2, Memo1}});

    FilmGrid->setDrawCell([this](QPainter &p, int c, int r, const QRect &rect, bool selected) {
        FilmGridDrawCell(p, c, r, rect, selected);
    });
    FilmGrid->setKeyDown([this](int key, Qt::KeyboardModifiers shift) { FilmGridKeyDown(key, shift); });
    FilmGrid->setKeyUp([this](int key, Qt::KeyboardModifiers shift) { FilmGridKeyUp(key, shift); });
    connect(FilmGrid, &QAbstractItemView::clicked, this, Shell::guarded([this] { FilmGridClick(); }));
    connect(&katalog.filmGrid, &GridModel::selectedRowChanged, this, Shell::guarded([this] { FilmGridClick(); }));
    connect(Button1, &QPushButton::clicked, this, Shell::guarded([this] { FilmNowyClick(); }));
}

void TForm1::buildEntryTabs()
{
    for (const ZakladkaWpisow &z : kZakladkiWpisow) {
        QWidget *sheet = PageControl1->widget(int(z.kategoria));
        GridView *grid = this->*z.siatka.pole = postaw<GridView>(sheet, z.siatka.nazwa, QRect(0, 0, 353, 489));
        grid->setToolTip(QLatin1String(z.podpowiedzSiatki));
        grid->bind(&katalog.grid(z.kategoria));
        QPushButton *nowy = this->*z.nowy.pole = postaw<QPushButton>(sheet, z.nowy.nazwa, QRect(360, 0, 33, 489));
        nowy->setText(QStringLiteral("Nowy"));
        this->*z.obraz.pole = postaw<ImageView>(sheet, z.obraz.nazwa, QRect(400, 0, 233, 201));
        QPushButton *szukaj = this->*z.szukaj.pole = postaw<QPushButton>(sheet, z.szukaj.nazwa, QRect(640, 0, 81, 201));
        szukaj->setText(QStringLiteral("Szukaj"));
        szukaj->setToolTip(QStringLiteral("Wyszukiwanie słowa w bazie"));
        TreeView *tree = this->*z.drzewo.pole = postaw<TreeView>(sheet, z.drzewo.nazwa, QRect(400, 208, 321, 281));
        tree->setToolTip(QStringLiteral("INSERT - wstawianie podklucza; DELETE - usunięcie klucza"));
        tree->bind(&katalog.tree(z.kategoria));
        tree->setHideSelection(z.ukrywaZaznaczenie);
        kolejnosc({{z.tabSiatki, grid}, {2, nowy}, {3, szukaj}, {z.tabDrzewa, tree}});
        connectEntryTab(z.kategoria);
    }
}

void TForm1::buildAdminTab()
{
    for (const OpisKategorii &o : kategorie) {
        const size_t i = size_t(o.kategoria);
        const PanelKategorii &p = kPanele[i];
        QFrame *panel = Panel[i] = postaw<::Panel>(TabSheet6, QStringLiteral("Panel%1").arg(i + 1),
                                                   QRect(8, p.gora, 169, 81));
        etykieta(panel, p.pierwszaEtykieta, QLatin1String(p.podpis), {16, 16});
        const QLabel *wBazieOpis = etykieta(panel, p.pierwszaEtykieta + 1, QStringLiteral("w bazie : "), {48, 32});
        wBazie[i] = etykieta(panel, p.pierwszaEtykieta + 2, QStringLiteral("0"), {120, 32});
        const QLabel *porzyczoneOpis = etykieta(panel, p.pierwszaEtykieta + 3, QStringLiteral("porzyczone :"),
                                                {48, 48});
        porzyczone[i] = etykieta(panel, p.pierwszaEtykieta + 4, QStringLiteral("0"), {120, 48});
        // The counts stand in one column at 120, moved right where the
        // desktop's font makes a caption reach closer than a few pixels.
        const int x = std::max(120, std::max(wBazieOpis->geometry().right(), porzyczoneOpis->geometry().right()) +
                                        kOdstepLiczby);
        wBazie[i]->move(x, 32);
        porzyczone[i]->move(x, 48);
    }
    BitBtn1 = postaw<QPushButton>(TabSheet6, "BitBtn1", QRect(648, 8, 65, 25));
    BitBtn1->setText(QStringLiteral("Info"));
    BitBtn1->setIcon(style()->standardIcon(QStyle::SP_MessageBoxQuestion));
    BitBtn2 = postaw<QPushButton>(TabSheet6, "BitBtn2", QRect(648, 40, 67, 25));
    BitBtn2->setText(QStringLiteral("Import"));
    BitBtn2->setIcon(importIcon());
    BitBtn3 = postaw<QPushButton>(TabSheet6, "BitBtn3", QRect(648, 72, 67, 25));
    BitBtn3->setText(QStringLiteral("Eksport"));
    BitBtn3->setIcon(eksportIcon());
    kolejnosc({{5, BitBtn1}, {6, BitBtn2}, {7, BitBtn3}});
    connect(BitBtn1, &QPushButton::clicked, this, Shell::guarded([this] { BitBtn1Click(); }));
    connect(BitBtn2, &QPushButton::clicked, this, Shell::guarded([this] { BitBtn2Click(); }));
    connect(BitBtn3, &QPushButton::clicked, this, Shell::guarded([this] { BitBtn3Click(); }));
}

void TForm1::buildFileDialogs()
{
    // Qt's own dialogs, run with exec(): the same on every desktop, and a
    // test can answer them. The filter shows its label alone; its patterns
    // match names whatever the case of their letters (Cover.JPG), as names
    // on the disk are case-sensitive.
    OpenPictureDialog1 = new QFileDialog(this, QString(), QString(),
                                         QStringLiteral("Bitmaps (*.bmp); Jpeg (*.jpg) (*.bmp *.jpg)"));
    OpenDialog1 = new QFileDialog(this, QString(), QString(), QStringLiteral("Plik Plytomir (*.dat)"));
    OpenPictureDialog1->setObjectName(QStringLiteral("OpenPictureDialog1"));
    OpenDialog1->setObjectName(QStringLiteral("OpenDialog1"));
    // The film import's list: kept by the user, not in the catalogue.
    OpenDialog1->setWindowTitle(QString::fromUtf8("Wybierz listę filmów do importu"));
    OpenDialog1->setDirectory(QDir::homePath());
    for (QFileDialog *d : {OpenPictureDialog1, OpenDialog1}) {
        d->setOption(QFileDialog::DontUseNativeDialog);
        d->setOption(QFileDialog::HideNameFilterDetails);
        d->setFileMode(QFileDialog::ExistingFile);
        d->setAcceptMode(QFileDialog::AcceptOpen);
        d->setFilter(d->filter() & ~QDir::CaseSensitive);
        // The places beside the folder are named in full; the name takes the
        // room left; size, type and date are never cut.
        if (auto *split = d->findChild<QSplitter *>(QStringLiteral("splitter")))
            split->setSizes({kSzerokoscMiejsc, split->width() - kSzerokoscMiejsc});
        if (auto *list = d->findChild<QTreeView *>(QStringLiteral("treeView"))) {
            QHeaderView *header = list->header();
            header->setStretchLastSection(false);
            header->setSectionResizeMode(0, QHeaderView::Stretch);
            for (int c = 1; c < header->count(); ++c)
                header->setSectionResizeMode(c, QHeaderView::ResizeToContents);
        }
    }
    dodajPodglad(OpenPictureDialog1);
    OpenPictureDialog1->resize(kRozmiarOknaZdjec);
    OpenDialog1->resize(kRozmiarOknaPliku);
}

GridView *TForm1::grid(Kategoria k) const
{
    return k == Kategoria::Filmy ? FilmGrid : this->*zakladka(k).siatka.pole;
}

ImageView *TForm1::image(Kategoria k) const
{
    return k == Kategoria::Filmy ? Image2 : this->*zakladka(k).obraz.pole;
}

QPushButton *TForm1::nowy(Kategoria k) const
{
    return k == Kategoria::Filmy ? Button1 : this->*zakladka(k).nowy.pole;
}

QPushButton *TForm1::szukaj(Kategoria k) const
{
    return k == Kategoria::Filmy ? nullptr : this->*zakladka(k).szukaj.pole;
}

TreeView *TForm1::tree(Kategoria k) const
{
    return k == Kategoria::Filmy ? nullptr : this->*zakladka(k).drzewo.pole;
}

bool TForm1::showEntry(Kategoria c, int row, int node)
{
    Katalog &k = katalog;
    QWidget *focus = grid(c);
    PageControl1->setCurrentIndex(int(c));
    if (c == Kategoria::Filmy) {
        if (!k.filmy.element(row))
            return false;
        k.filmGrid.setSelectedRow(row);
    } else {
        listaMuzyka &lista = k.lista(c);
        const muzyka *e = lista.element(row);
        if (!e)
            return false;
        k.grid(c).setSelectedRow(row);
        if (node >= 0) {
            ContentsTree &t = k.tree(c);
            t.load(lista.treePath(e));
            if (node < t.nodeCount()) {
                t.selectNode(t.nodeAt(node));
                focus = tree(c);
            }
        }
    }
    raise();
    activateWindow();
    focus->setFocus(Qt::OtherFocusReason);
    return true;
}

void TForm1::rescanEntry(Kategoria k, int row, const QString &folder)
{
    if (!showEntry(k, row))
        return;
    EntryDialog *dlg = dialogs.entry[size_t(k)];
    if (!dlg->prepareModify())
        return;
    dlg->Edit5->setText(folder);
    dlg->wybranoKatalog = true;
    if (dlg->exec() != QDialog::Accepted)
        return;
    katalog.replaceEntry(k, katalog.grid(k).selectedRow(), image(k));
}

void TForm1::addEntry(Kategoria k, const QString &name, const QString &folder)
{
    PageControl1->setCurrentIndex(int(k));
    EntryDialog *dlg = dialogs.entry[size_t(k)];
    dlg->prepareNew();
    dlg->Edit1->setText(name);
    dlg->Edit5->setText(folder);
    dlg->exec();
}

void TForm1::returnDisc(Kategoria k, int row)
{
    if (katalog.mayChange())
        katalog.oddaj(k, row);
}

QAbstractItemView *TForm1::gridView(Kategoria k)
{
    return grid(k);
}

void TForm1::undoDelete()
{
    // A name still waiting to be written goes to its tree file first: a
    // branch whose tree has changed since its Delete does not come back.
    writeEditedTrees();
    const std::optional<Katalog::Undone> u = katalog.undoDelete();
    if (!u)
        return;
    const Kategoria k = u->kategoria;
    if (u->node >= 0) {
        // The whole tree is shown, the restored node selected, the focus on it.
        showEntry(k, u->row, u->node);
        return;
    }
    PageControl1->setCurrentIndex(int(k));
    // Its tab shows the entry as a click on it would, the focus in its grid.
    if (k == Kategoria::Filmy)
        FilmGridClick();
    else
        wpisyGridClick(k);
    grid(k)->setFocus(Qt::OtherFocusReason);
}

void TForm1::endTypeAhead(int key)
{
    if (key == Klawisz::Ctrl)
        m_prefiksSzukania.clear();
}

void TForm1::followChange(const CatalogueChange &)
{
    // The counts, when they are in front: a disc returned from the loans
    // window or added from the disc notice changes them there.
    PageControl1Change(PageControl1->currentIndex());
}

// A node's text edited in place is written when the focus leaves the tree;
// the end of the session writes what is still waiting for that, an editor
// still open included.
void TForm1::writeEditedTrees()
{
    for (Kategoria k : {Kategoria::Muzyka, Kategoria::Programy, Kategoria::Gry, Kategoria::Inne}) {
        tree(k)->commitOpenEditor();
        if (edycja(k))
            wpisyTreeExit(k);
    }
}

bool TForm1::finishTreeEdits()
{
    for (Kategoria k : {Kategoria::Muzyka, Kategoria::Programy, Kategoria::Gry, Kategoria::Inne})
        if (!tree(k)->finishOpenEditor())
            return false;
    return true;
}

void TForm1::FormClose()
{
    writeEditedTrees();
    katalog.writeChanged();
    katalog.releaseAll();
}

void TForm1::closeEvent(QCloseEvent *event)
{
    // Once written and freed, the collections are empty: a second close
    // must not write them again over the files.
    if (!m_zamkniete) {
        try {
            // A name being typed in a tree is finished before anything is
            // written; sent back to its editor, the user stays in the window.
            if (!finishTreeEdits()) {
                event->ignore();
                return;
            }
            FormClose();
            m_zamkniete = true;
        } catch (const std::exception &e) {
            Shell::showError(Shell::describe(e));
            // Where nothing can be written (a read-only medium, a full disk)
            // the user may give the changes up; the answer offered is to stay.
            if (Messages::ask(QString::fromUtf8("Zmian nie udało się zapisać. Zamknąć program bez ich zapisania?\n"
                                                "Niezapisane zmiany z tej sesji przepadną."))) {
                katalog.releaseAll();
                m_zamkniete = true;
            }
        }
    }
    if (m_zamkniete)
        event->accept();
    else
        event->ignore();
}

int TForm1::endSession()
{
    if (m_zamkniete)
        return 0;
    // The session is ending: no one is left to answer a box.
    MessageSink &boxes = Messages::sink();
    Messages::setSink(nullptr);
    int status = 0;
    try {
        writeEditedTrees();
        katalog.writeChanged();
        katalog.dropHeldDelete();
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", qPrintable(Shell::errorText(Shell::describe(e))));
        status = 1;
    }
    Messages::setSink(&boxes);
    return status;
}

void TForm1::PageControl1Change(int index)
{
    if (PageControl1->tabText(index) != QLatin1String("Administracja"))
        return;
    ustawTekst(wBazie[0], katalog.filmy.ilosc);
    ustawTekst(porzyczone[0], katalog.filmy.pozyczone);
    for (Kategoria k : {Kategoria::Muzyka, Kategoria::Programy, Kategoria::Gry, Kategoria::Inne}) {
        ustawTekst(wBazie[size_t(k)], katalog.lista(k).ilosc);
        ustawTekst(porzyczone[size_t(k)], katalog.lista(k).pozyczone);
    }
}

void TForm1::BitBtn1Click()
{
    dialogs.info->exec();
}

void TForm1::BitBtn2Click()
{
    if (!katalog.mayChange())
        return;
    dialogs.import->prepare();
    dialogs.import->exec();
    katalog.zaimportowano();
    if (dialogs.import->zaimportowano > 0)
        Messages::show(QString::fromUtf8("Zaimportowano %1 filmów").arg(dialogs.import->zaimportowano));
}

void TForm1::BitBtn3Click()
{
    const QString folder = QFileDialog::getExistingDirectory(
        this, QString::fromUtf8("Wybierz folder na eksport katalogu"), QString(), QFileDialog::ShowDirsOnly);
    if (folder.isEmpty())
        return;
    QStringList bledy;
    {
        Klepsydra klepsydra;
        bledy = Eksport::exportTo(katalog, folder);
    }
    QString tekst = QStringLiteral("Zapisano eksport w folderze %1").arg(QDir::toNativeSeparators(folder));
    if (!bledy.isEmpty()) {
        // The entries stand in the page without their contents.
        tekst += QStringLiteral("\n\nPominięto zawartość płyt, której nie można odczytać:");
        for (qsizetype i = 0; i < bledy.size() && i < 10; ++i)
            tekst += u'\n' + bledy[i];
        if (bledy.size() > 10)
            tekst += QStringLiteral("\n(i %1 więcej)").arg(bledy.size() - 10);
    }
    Messages::show(tekst);
}

// The main window's own keys, wherever its focus is, the grids and trees
// included: Ctrl+Tab and Ctrl+Page Down go to the next tab, Ctrl+Shift+Tab
// and Ctrl+Page Up to the one before (round the ends), Ctrl+Z undoes the
// last Delete, and F1 opens the help.
void TForm1::installWindowKeys()
{
    TForm1 *form = this;
    const auto bind = [form](QKeySequence keys, int step) {
        auto *shortcut = new QShortcut(keys, form);
        shortcut->setContext(Qt::WindowShortcut);
        QObject::connect(shortcut, &QShortcut::activated, form, Shell::guarded([form, step] {
                             QTabWidget *tabs = form->PageControl1;
                             const int n = tabs->count();
                             tabs->setCurrentIndex((tabs->currentIndex() + step + n) % n);
                         }));
    };
    bind(QKeySequence(Qt::CTRL | Qt::Key_Tab), 1);
    bind(QKeySequence(Qt::CTRL | Qt::Key_PageDown), 1);
    bind(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab), -1);
    bind(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab), -1);
    bind(QKeySequence(Qt::CTRL | Qt::Key_PageUp), -1);

    auto *undo = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z), form);
    undo->setContext(Qt::WindowShortcut);
    QObject::connect(undo, &QShortcut::activated, form, Shell::guarded([form] {
                         // Ctrl held while typing a name's beginning in a grid
                         // goes on typing it: Z is one of its letters then.
                         auto *grid = qobject_cast<GridView *>(QApplication::focusWidget());
                         if (grid && !form->prefiksSzukania().isEmpty()) {
                             QKeyEvent press(QEvent::KeyPress, Qt::Key_Z, Qt::ControlModifier, QStringLiteral("\x1a"));
                             QApplication::sendEvent(grid, &press);
                             return;
                         }
                         form->undoDelete();
                     }));

    auto *help = new QShortcut(QKeySequence(Qt::Key_F1), form);
    help->setContext(Qt::WindowShortcut);
    QObject::connect(help, &QShortcut::activated, form, Shell::guarded([form] {
                         auto *window = form->findChild<HelpWindow *>();
                         if (!window)
                             window = new HelpWindow(form, QDir(form->katalog.katalogBazowy).absolutePath());
                         window->show();
                         window->raise();
                         window->activateWindow();
                     }));
}
