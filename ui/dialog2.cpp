// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/dialog2.h"

#include "model/cp1250.h"
#include "ui/dialogs.h"
#include "ui/mainform.h"
#include "ui/shell.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>

TOKBottomDlg1 *OKBottomDlg1 = nullptr;

TOKBottomDlg1::TOKBottomDlg1()
{
    setUpDialog(this, "OKBottomDlg1", QStringLiteral("Dialog"), QSize(313, 133));
    Bevel1 = addBevel(this, "Bevel1", QRect(8, 8, 297, 81));
    Label1 = addLabel(this, "Label1", QStringLiteral("Komu pożyczamy:"), {24, 16});
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setEditable(true);
    ComboBox1->setInsertPolicy(QComboBox::NoInsert);
    ComboBox1->setDuplicatesEnabled(true);
    ComboBox1->setGeometry(24, 40, 265, 21);
    Label1->setBuddy(ComboBox1);
    OKBtn = addButton(this, "OKBtn", QStringLiteral("OK"), QRect(79, 100, 75, 25), true);
    CancelBtn = addButton(this, "CancelBtn", QStringLiteral("Cancel"), QRect(159, 100, 75, 25));

    connect(OKBtn, &QPushButton::clicked, this, Shell::guarded([this] { OKBtnClick(); }));
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
}

void TOKBottomDlg1::OKBtnClick()
{
    if (!zgodaNaZamiany(this, {ComboBox1->currentText()}))
        return;
    Form1->katalog.filmy.pozycz(cp1250::fromTyped(ComboBox1->currentText()));
    accept();
}
