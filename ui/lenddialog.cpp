// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/lenddialog.h"

#include "catalogue/katalog.h"
#include "model/messages.h"
#include "ui/combobox.h"
#include "ui/dialogs.h"
#include "ui/loanswindow.h"
#include "ui/shell.h"

#include <QLabel>
#include <QPushButton>

namespace {

// Asks who borrows the selected entry and records the loan in the catalogue. One class serves five
// categories, with kWarianty supplying what differs in name, caption and height. Callers run
// addBorrowers before exec, as the film tab does; each showing then refreshes the last-loan line,
// and OKBtnClick checks the name, stores the loan and closes.
struct Wariant {
    const char *nazwa;  // the instance's name
    const char *podpis; // caption
    int wysokosc;       // client height; the width is 313 in all five
};

// In category order.
const Wariant kWarianty[] = {
    {"OKBottomDlg1", "Dialog", 133},
    {"poMuzykaDlg", "Komu pożyczamy", 133},
    {"poProgramyDlg", "Komu pożyczamy", 134},
    {"poGryDlg", "Komu pożyczamy", 134},
    {"poInneDlg", "Porzycz", 132},
};

} // namespace

LendDialog::LendDialog(Kategoria kategoria, Katalog &katalog) : m_kategoria(kategoria), m_katalog(katalog)
{
    // The category is the index, unchecked, so the table must keep the enum's order and have a row
    // for each category passed in.
    const Wariant &w = kWarianty[size_t(kategoria)];
    setUpDialog(this, w.nazwa, QString::fromUtf8(w.podpis), QSize(313, w.wysokosc));
    Bevel1 = addBevel(this, "Bevel1", {8, 8, 297, 81});
    Label1 = addLabel(this, "Label1", QStringLiteral("Komu pożyczamy:"), {24, 16});
    ComboBox1 = addComboBox(this, {24, 40, 265, 21});
    // Inside the frame, under the name: when the disc was last lent.
    ostatnio = new QLabel(this);
    ostatnio->setObjectName(QStringLiteral("ostatnio"));
    ostatnio->setGeometry(24, 66, 265, 16);
    OKBtn = addButton(this, "OKBtn", QStringLiteral("OK"), {79, 100, 75, 25}, true);
    CancelBtn = addButton(this, "CancelBtn", QStringLiteral("Cancel"), {159, 100, 75, 25});

    connect(OKBtn, &QPushButton::clicked, this, Shell::guarded([this] { OKBtnClick(); }));
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
}

void LendDialog::showEvent(QShowEvent *event)
{
    // Set at each showing and not in the constructor, because the same dialog is opened again for
    // other entries.
    ostatnio->setText(LoansWindow::lastLoan(m_katalog, m_kategoria));
    QDialog::showEvent(event);
}

void LendDialog::addBorrowers()
{
    // Films are held in a list apart from the one lista gives for the other categories. The
    // leading "::" calls the free function; without it the name would mean this method, which
    // takes no arguments.
    if (m_kategoria == Kategoria::Filmy)
        ::addBorrowers(ComboBox1, m_katalog.filmy);
    else
        ::addBorrowers(ComboBox1, m_katalog.lista(m_kategoria));
}

void LendDialog::OKBtnClick()
{
    // A name of exactly kNajdluzszaNazwa characters passes. A longer one leaves the dialog open,
    // with the focus back on the name to be shortened.
    if (ComboBox1->currentText().size() > kNajdluzszaNazwa) {
        Messages::show(
            QString::fromUtf8("Nazwa osoby jest za długa: może mieć najwyżej %1 znaków.").arg(kNajdluzszaNazwa));
        ComboBox1->setFocus();
        return;
    }
    // A refusal also leaves the dialog open with the typed name in place.
    if (!agreesToReplacements(this, {ComboBox1->currentText()}))
        return;
    const QByteArray komu = cp1250::fromTyped(ComboBox1->currentText());
    // The row is read at the moment of OK. accept comes after the loan, so an exception from
    // pozycz leaves the dialog unaccepted.
    m_katalog.pozycz(m_kategoria, m_katalog.grid(m_kategoria).selectedRow(), komu);
    accept();
}
