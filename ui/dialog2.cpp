#include "ui/dialog2.h"

#include "model/cp1250.h"
#include "ui/mainform.h"
#include "ui/shell.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>

TOKBottomDlg1 *OKBottomDlg1 = nullptr;

TOKBottomDlg1::TOKBottomDlg1()
{
    setObjectName(QStringLiteral("OKBottomDlg1"));
    setWindowTitle(QStringLiteral("Dialog"));
    setFixedSize(313, 133);

    Bevel1 = new QFrame(this);
    Bevel1->setObjectName(QStringLiteral("Bevel1"));
    Bevel1->setFrameStyle(QFrame::Box | QFrame::Sunken);
    Bevel1->setGeometry(8, 8, 297, 81);
    Label1 = new QLabel(QStringLiteral("Komu pożyczamy:"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->move(24, 16);
    Label1->adjustSize();
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setEditable(true);
    ComboBox1->setInsertPolicy(QComboBox::NoInsert);
    ComboBox1->setDuplicatesEnabled(true);
    ComboBox1->setGeometry(24, 40, 265, 21);
    Label1->setBuddy(ComboBox1);

    OKBtn = new QPushButton(QStringLiteral("OK"), this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    OKBtn->setGeometry(79, 100, 75, 25);
    OKBtn->setDefault(true);
    CancelBtn = new QPushButton(QStringLiteral("Cancel"), this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    CancelBtn->setGeometry(159, 100, 75, 25);
    CancelBtn->setAutoDefault(false);

    connect(OKBtn, &QPushButton::clicked, this, Shell::guarded([this] { OKBtnClick(); }));
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
}

void TOKBottomDlg1::OKBtnClick()
{
    Form1->katalog.filmy.pozycz(cp1250::fromUnicode(ComboBox1->currentText()));
    accept();
}
