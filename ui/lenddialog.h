// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The lend dialog of a tab, the film tab's and the four entry tabs': whom the
// film or entry selected in the grid goes to. The borrowers' list and the
// typed name last for the program's whole run; the list grows by the tab's
// Enter step and is never emptied.

#include "model/cp1250.h"
#include "model/kategoria.h"

#include <QComboBox>
#include <QDialog>

class Katalog;
class QFrame;
class QLabel;
class QPushButton;

// Appends each lent entry's whereabouts that the list does not hold yet,
// letter case ignored, in list order; the typed text stays as it was.
template <class Lista>
void addBorrowers(QComboBox *komu, const Lista &lista)
{
    const QString tekst = komu->currentText();
    for (const auto *e = lista.pierwszy; e; e = e->nastepny) {
        if (Lista::wDomu(e->gdzie()))
            continue;
        const QString name = cp1250::toUnicode(e->gdzie().view());
        if (komu->findText(name, Qt::MatchFixedString) < 0)
            komu->addItem(name);
    }
    // The first item added to an empty list would become the text.
    komu->setEditText(tekst);
}

class LendDialog : public QDialog {
    Q_OBJECT
public:
    Kategoria kategoria() const { return m_kategoria; }

    QFrame *Bevel1;
    QLabel *Label1;
    QComboBox *ComboBox1;
    QLabel *ostatnio; // the entry's last loan: to whom, from when
    QPushButton *OKBtn, *CancelBtn;

    // The Enter step's list: the borrowers of the category's collection.
    void addBorrowers();

    // The longest name taken: a line of the data file, which no real name
    // reaches; a longer one is refused, never cut.
    static constexpr int kNajdluzszaNazwa = 255;

    // Lends the selected entry to the typed name and closes with OK; a name
    // longer than kNajdluzszaNazwa is said and the dialog stays open.
    void OKBtnClick();

protected:
    void showEvent(QShowEvent *event) override;
    // Works on the given catalogue's collection of the category.
    LendDialog(Kategoria kategoria, Katalog &katalog);

private:
    Kategoria m_kategoria;
    Katalog &m_katalog;
};
