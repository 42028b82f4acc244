// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/importDialog.h"

#include "catalogue/katalog.h"
#include "ui/dialogs.h"
#include "ui/shell.h"

#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>

// Asks for a film list and a picture folder and imports them into the catalogue given at
// construction. The caller runs prepare before exec and reads zaimportowano afterwards. The two
// small buttons fill the fields, and OKBtnClick imports from whatever the fields then hold, typed
// or chosen.
TImportDlg *ImportDlg = nullptr;

namespace {

QToolButton *przyciskWyboru(QWidget *parent, const char *name, const QRect &geometry)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setGeometry(geometry);
    b->setIcon(parent->style()->standardIcon(QStyle::SP_DirOpenIcon));
    // The button takes no focus, so Tab goes past it and a click leaves the cursor in the field.
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

} // namespace

TImportDlg::TImportDlg(Katalog &katalog, QFileDialog *openList) : m_katalog(katalog), m_openList(openList)
{
    setUpDialog(this, "ImportDlg", QStringLiteral("Import"), QSize(345, 141));
    Edit1 = addLineEdit(this, "Edit1", QRect(8, 24, 301, 21));
    cap = addLabel(this, "cap", QStringLiteral("Podaj plik z danymi"), {8, 8});
    cap->setBuddy(Edit1);
    // The list's format, where the list is asked for (the layout has no room
    // for a line of text).
    for (QWidget *w : std::initializer_list<QWidget *>{cap, Edit1})
        w->setToolTip(formatListy());
    SpeedButton1 = przyciskWyboru(this, "SpeedButton1", QRect(313, 23, 24, 23));
    Edit2 = addLineEdit(this, "Edit2", QRect(8, 72, 301, 21));
    Label1 = addLabel(this, "Label1", QStringLiteral("Podaj katalog ze zdjęciami"), {8, 56});
    Label1->setBuddy(Edit2);
    SpeedButton2 = przyciskWyboru(this, "SpeedButton2", QRect(313, 71, 24, 23));
    OKBtn = addButton(this, "OKBtn", QStringLiteral("Importuj"), QRect(182, 108, 75, 25), true);
    CancelBtn = addButton(this, "CancelBtn", QStringLiteral("Anuluj"), QRect(262, 108, 75, 25));

    connect(SpeedButton1, &QToolButton::clicked, this, Shell::guarded([this] { SpeedButton1Click(); }));
    connect(SpeedButton2, &QToolButton::clicked, this, Shell::guarded([this] { SpeedButton2Click(); }));
    connect(OKBtn, &QPushButton::clicked, this, Shell::guarded([this] { OKBtnClick(); }));
    // Cancel goes straight to reject and leaves zaimportowano at the -1 set by prepare.
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
}

void TImportDlg::prepare()
{
    Edit1->clear();
    Edit2->clear();
    zaimportowano = -1;
}

QString TImportDlg::formatListy()
{
    // The help window describes the same four lines in its own words, so the two texts change
    // together.
    return QString::fromUtf8("Lista filmów: plik tekstowy, po cztery wiersze na film – tytuł, nazwa obrazka BMP "
                             "bez „.bmp”, gdzie jest płyta, liczba płyt.");
}

void TImportDlg::SpeedButton1Click()
{
    if (!m_openList)
        return;
    const QString path = chooseFile(m_openList);
    // An empty path leaves the field as it was.
    if (!path.isEmpty())
        Edit1->setText(path);
}

void TImportDlg::SpeedButton2Click()
{
    Edit2->setText(QDir::toNativeSeparators(QFileDialog::getExistingDirectory(
        this, QStringLiteral("Select Working Directory!"), QString(), QFileDialog::ShowDirsOnly)));
}

void TImportDlg::OKBtnClick()
{
    // "D:/obrazy" becomes "D:/obrazy/", while a folder already ending in "/" is left alone.
    if (!Edit2->text().endsWith(u'/'))
        Edit2->setText(Edit2->text() + u'/');
    // The destructor closes the dialog however the function is left, also by an exception from
    // importuj. It is declared before klepsydra and so destroyed after it: klepsydra is gone
    // before accept runs.
    struct ZamknijZOK {
        QDialog *d;
        ~ZamknijZOK() { d->accept(); }
    } zamknij{this};
    Klepsydra klepsydra;
    // Set before the import, so that an exception leaves -1 and not the count of an earlier run.
    zaimportowano = -1;
    const qint32 przed = m_katalog.filmy.ilosc;
    m_katalog.filmy.importuj(Edit1->text(), Edit2->text());
    // Reached only when importuj returns. With 120 films before and 123 after, the result is 3; 0
    // means the import ran through and added nothing.
    zaimportowano = m_katalog.filmy.ilosc - przed;
}
