// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/DodajDlg.h"

#include "catalogue/katalog.h"
#include "model/cp1250.h"
#include "storage/integer.h"
#include "storage/picturestore.h"
#include "ui/dialogs.h"
#include "ui/shell.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>

// Fills the film form and turns what was typed into a stored film. A prepare call sets the fields
// and gdzie before the dialog runs; OK then asks about characters the code page lacks, stores the
// picture and, only if that worked, adds the film and announces it. The widgets and gdzie are the
// only state carried between these steps, and gdzie has no widget, so it is whatever the last
// prepare call left. Text is Unicode in the widgets and code page bytes in the catalogue,
// converted on the way in and out.
TDodajDialog *DodajDialog = nullptr;

namespace {

QLabel *podpis(QWidget *parent, const char *name, const QString &text, QPoint at, QWidget *buddy)
{
    QLabel *label = addLabel(parent, name, text, at);
    label->setBuddy(buddy);
    return label;
}

} // namespace

TDodajDialog::TDodajDialog(Katalog &katalog, QFileDialog *openPicture) : m_katalog(katalog), m_openPicture(openPicture)
{
    setUpDialog(this, "DodajDialog", QStringLiteral("Dodaj film do bazy"), QSize(401, 331));

    Edit1 = addLineEdit(this, "Edit1", QRect(8, 24, 385, 21));
    Label1 = podpis(this, "Label1", QStringLiteral("Tytul filmu"), {8, 8}, Edit1);
    Edit2 = addLineEdit(this, "Edit2", QRect(8, 68, 357, 21));
    Label2 = podpis(this, "Label2", QStringLiteral("Zdjęcie format BMP"), {8, 52}, Edit2);
    SpeedButton1 = new QToolButton(this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setGeometry(369, 67, 24, 23);
    SpeedButton1->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
    // Clicking the button leaves the focus in the field being typed in, and Tab passes it by.
    SpeedButton1->setFocusPolicy(Qt::NoFocus);
    Edit4 = addLineEdit(this, "Edit4", QRect(8, 112, 297, 21));
    Label3 = podpis(this, "Label3", QStringLiteral("Rodzaj filmu"), {8, 96}, Edit4);
    Edit3 = addLineEdit(this, "Edit3", QRect(321, 112, 41, 21));
    Edit3->setText(QStringLiteral("1"));
    Label4 = podpis(this, "Label4", QStringLiteral("Ilosc CD"), {321, 96}, Edit3);

    GroupBox1 = new QGroupBox(QStringLiteral("Opis Filmu"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    GroupBox1->setGeometry(8, 144, 385, 142);
    Memo1 = new QPlainTextEdit(GroupBox1);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setGeometry(8, 20, 369, 114);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Tab must leave the description for OK; otherwise it would type a tab character and the tab
    // order below would end here.
    Memo1->setTabChangesFocus(true);

    OKBtn = addButton(this, "OKBtn", QStringLiteral("OK"), QRect(238, 298, 75, 25), true);
    CancelBtn = addButton(this, "CancelBtn", QStringLiteral("Cancel"), QRect(318, 298, 75, 25));

    setTabOrder(Edit1, Edit2);
    setTabOrder(Edit2, Edit4);
    setTabOrder(Edit4, Edit3);
    setTabOrder(Edit3, Memo1);
    setTabOrder(Memo1, OKBtn);
    setTabOrder(OKBtn, CancelBtn);

    connect(SpeedButton1, &QToolButton::clicked, this, Shell::guarded([this] { SpeedButton1Click(); }));
    connect(OKBtn, &QPushButton::clicked, this, Shell::guarded([this] { OKBtnClick(); }));
    connect(CancelBtn, &QPushButton::clicked, this, Shell::guarded([this] { CancelBtnClick(); }));
}

void TDodajDialog::prepareNew()
{
    Edit1->clear();
    Edit2->clear();
    Edit4->clear();
    Memo1->clear();
    Edit3->setText(QStringLiteral("1"));
    // No field shows this value, so without the reset a new film would take the whereabouts of the
    // film changed before it.
    gdzie = QByteArrayLiteral("dom");
}

bool TDodajDialog::prepareModify()
{
    const listaFilmow &filmy = m_katalog.filmy;
    const film *f = filmy.element(m_katalog.filmGrid.selectedRow());
    if (!f)
        return false;
    Edit1->setText(cp1250::toUnicode(f->tytul().view()));
    // The full path, not the stored name: krokOK() reads the picture from this field again, so a
    // film whose picture was not touched still gets it stored under the new number.
    Edit2->setText(filmy.picturePathOf(f));
    Edit4->setText(cp1250::toUnicode(f->rodzaj().view()));
    Edit3->setText(QString::number(f->iloscCD()));
    gdzie = f->gdzie().toByteArray();
    ustawOpis(f->opis().toList());
    return true;
}

void TDodajDialog::SpeedButton1Click()
{
    if (!m_openPicture)
        return;
    const QString path = chooseFile(m_openPicture);
    if (!path.isEmpty())
        Edit2->setText(path);
}

// Both checks come before krokOK(): going back from the question leaves the dialog open with
// everything still typed in. Only the three texts that pass through cp1250::fromTyped() are asked
// about.
void TDodajDialog::OKBtnClick()
{
    // What the code page cannot hold is said before anything is stored.
    if (!agreesToReplacements(this, {Edit1->text(), Edit4->text(), Memo1->toPlainText()}))
        return;
    // A film being changed stays as it was unless the new version was added.
    okStep(this, [this] { krokOK(); });
}

void TDodajDialog::krokOK()
{
    listaFilmow &filmy = m_katalog.filmy;
    const qint32 n = nextNumber(filmy.numerZdjecia);
    QList<QByteArray> lines = opis();
    const std::optional<QByteArray> zdjecie = zapiszZdjecie(filmy.katalogZdjec, Edit2->text(), n);
    // Without a stored picture no film is added, and the dialog must then not answer OK, as its
    // caller takes OK to mean that a film was added.
    if (!zdjecie) {
        reject();
        return;
    }
    const qint32 iloscCD = Integer::parse(Edit3->text());
    filmy.dodaj(cp1250::fromTyped(Edit1->text()), *zdjecie, cp1250::fromTyped(Edit4->text()), gdzie, iloscCD,
                std::move(lines));
    // Comes after dodaj(), so that whoever reads the films on this announcement finds the new one
    // among them.
    m_katalog.announce({CatalogueChange::Kind::EntryAdded, Kategoria::Filmy, *zdjecie, {}});
    accept();
}

void TDodajDialog::CancelBtnClick()
{
    reject();
}

QList<QByteArray> TDodajDialog::opis() const
{
    QList<QByteArray> lines;
    const QString text = Memo1->toPlainText();
    if (text.isEmpty())
        return lines;
    QStringList parts = text.split(u'\n');
    // Only one empty part goes: "a\n\n" splits into "a", "", "" and gives the two lines "a" and
    // "", while "a" without a break gives one line.
    if (parts.constLast().isEmpty())
        parts.removeLast();
    for (const QString &part : parts)
        lines.append(cp1250::fromTyped(part));
    return lines;
}

// The closing break on each line is the one opis() drops. A single empty line becomes "\n", which
// splits into two empty parts and comes back as one line; no lines at all give an empty box and
// come back as none.
void TDodajDialog::ustawOpis(const QList<QByteArray> &lines)
{
    QString text;
    for (const QByteArray &l : lines)
        text += cp1250::toUnicode(l) + u'\n';
    Memo1->setPlainText(text);
}
