// SPDX-License-Identifier: GPL-3.0-or-later
// The "Filmy" tab of the main window: the grid's keys, its drawing, the
// display of the selected film and the "Nowy" button.

#include "model/cp1250.h"
#include "ui/DodajDlg.h"
#include "ui/dialog2.h"
#include "ui/gridview.h"
#include "ui/imageview.h"
#include "ui/lenddialog.h"
#include "ui/mainform.h"

#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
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
    const QString path = filmy.sciezkaZdjecia(f);
    if (QFileInfo(path).isFile())
        Image2->showPicture(path);
    Memo1->setPlainText(opisJakoTekst(f->opis));
}

void TForm1::FilmGridDrawCell(QPainter &painter, int column, int row, const QRect &rect, bool selected)
{
    FilmGrid->paintCell(painter, column, row, rect, selected);
}

void TForm1::FilmGridKeyDown(int key, Qt::KeyboardModifiers shift)
{
    listaFilmow &filmy = katalog.filmy;
    // A catalogue open for viewing only takes no change; the type-ahead goes on.
    switch (Klawisz::zmieniajacy(key) && !katalog.moznaZmieniac() ? 0 : key) {
    case Klawisz::Backspace:
        filmy.oddaj();
        katalog.zmienioneFilmy = true;
        break;
    case Klawisz::Enter: {
        dodajPozyczajacych(OKBottomDlg1->ComboBox1, filmy);
        OKBottomDlg1->exec();
        katalog.zmienioneFilmy = true;
        break;
    }
    case Klawisz::Insert: FilmNowyClick(); break;
    case Klawisz::Delete:
        // Marked before, as in the entry tabs: whatever stops the deletion
        // part way, the close writes what it did.
        katalog.zmienioneFilmy = true;
        filmy.usun(Image2);
        break;
    case Klawisz::F4: zmienFilm(); break;
    default: break;
    }
    krokSzukania(key, shift, filmy);
}

void TForm1::FilmGridKeyUp(int key, Qt::KeyboardModifiers)
{
    koniecSzukania(key);
}

void TForm1::FilmNowyClick()
{
    if (!katalog.moznaZmieniac())
        return;
    DodajDialog->Edit1->clear();
    DodajDialog->Edit2->clear();
    DodajDialog->Edit4->clear();
    DodajDialog->Memo1->clear();
    DodajDialog->Edit3->setText(QStringLiteral("1"));
    DodajDialog->gdzie = QByteArrayLiteral("dom");
    DodajDialog->exec();
}

// F4: the changed film is added as a new film with a new picture number;
// the selection stays on the old version, which then goes with its picture.
void TForm1::zmienFilm()
{
    listaFilmow &filmy = katalog.filmy;
    const film *f = filmy.element(katalog.filmGrid.selectedRow());
    if (!f)
        return;
    DodajDialog->Edit1->setText(cp1250::toUnicode(f->tytul.view()));
    DodajDialog->Edit2->setText(filmy.sciezkaZdjecia(f));
    DodajDialog->Edit4->setText(cp1250::toUnicode(f->rodzaj.view()));
    DodajDialog->Edit3->setText(QString::number(f->iloscCD));
    DodajDialog->gdzie = f->gdzie.toByteArray();
    DodajDialog->ustawOpis(f->opis.toList());
    if (DodajDialog->exec() != QDialog::Accepted)
        return;
    katalog.zmienioneFilmy = true;
    filmy.usun(Image2);
}
