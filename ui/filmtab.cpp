// SPDX-License-Identifier: GPL-3.0-or-later
// The "Filmy" tab of the main window: the grid's keys, its drawing, the
// display of the selected film and the "Nowy" button.

#include "model/cp1250.h"
#include "ui/DodajDlg.h"
#include "ui/gridview.h"
#include "ui/imageview.h"
#include "ui/lenddialog.h"
#include "ui/mainform.h"

#include <QFileInfo>
#include <QPlainTextEdit>

namespace {

QString opisJakoTekst(const Linie &opis)
{
    QStringList lines;
    lines.reserve(opis.size());
    for (const QByteArray &l : opis)
        lines.append(cp1250::toUnicode(l));
    return lines.join(u'\n');
}

} // namespace

void TForm1::FilmGridClick()
{
    const listaFilmow &filmy = katalog.filmy;
    const int row = katalog.filmGrid.selectedRow();
    if (filmy.ilosc == 0 || row >= filmy.ilosc)
        return;
    const film *f = filmy.element(row);
    const QString path = filmy.picturePathOf(f);
    if (QFileInfo(path).isFile())
        Image2->showPicture(path);
    Memo1->setPlainText(opisJakoTekst(f->opis()));
}

void TForm1::FilmGridDrawCell(QPainter &painter, int column, int row, const QRect &rect, bool selected)
{
    FilmGrid->paintCell(painter, column, row, rect, selected);
}

void TForm1::FilmGridKeyDown(int key, Qt::KeyboardModifiers shift)
{
    listaFilmow &filmy = katalog.filmy;
    // A catalogue open for viewing only takes no change; the type-ahead goes on.
    switch (Klawisz::changesCatalogue(key) && !katalog.mayChange() ? 0 : key) {
    case Klawisz::Backspace: returnDisc(Kategoria::Filmy, katalog.filmGrid.selectedRow()); break;
    case Klawisz::Enter: {
        LendDialog *dlg = dialogs.lend[size_t(Kategoria::Filmy)];
        dlg->addBorrowers();
        dlg->exec();                   // its OK lends the selected film
        katalog.zmienioneFilmy = true; // whatever the answer, as in the entry tabs
        break;
    }
    case Klawisz::Insert: FilmNowyClick(); break;
    case Klawisz::Delete: katalog.deleteEntry(Kategoria::Filmy, katalog.filmGrid.selectedRow(), Image2); break;
    case Klawisz::F4: modifyFilm(); break;
    default: break;
    }
    krokSzukania(key, shift, filmy);
}

void TForm1::FilmGridKeyUp(int key, Qt::KeyboardModifiers)
{
    endTypeAhead(key);
}

void TForm1::FilmNowyClick()
{
    if (!katalog.mayChange())
        return;
    dialogs.film->prepareNew();
    dialogs.film->exec(); // its own OK step stores the film and announces it
}

// F4: the changed film is added as a new film with a new picture number;
// the selection stays on the old version, which then goes with its picture.
void TForm1::modifyFilm()
{
    if (!dialogs.film->prepareModify())
        return;
    if (dialogs.film->exec() != QDialog::Accepted)
        return;
    katalog.replaceEntry(Kategoria::Filmy, katalog.filmGrid.selectedRow(), Image2);
}
