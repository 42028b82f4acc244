#include "ui/lenddialog.h"

#include "model/katalog.h"
#include "ui/katalogdialogu.h"
#include "ui/shell.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>

namespace {

struct Wariant {
    const char *nazwa;  // the instance's name
    const char *podpis; // caption
    int wysokosc;       // client height; the width is 313 in all four
};

const Wariant kWarianty[] = {
    {"poMuzykaDlg", "Komu pożyczamy", 133},
    {"poProgramyDlg", "Komu pożyczamy", 134},
    {"poGryDlg", "Komu pożyczamy", 134},
    {"poInneDlg", "Porzycz", 132},
};

} // namespace

LendDialog::LendDialog(Kategoria kategoria, Katalog *katalog) : m_kategoria(kategoria), m_katalog(katalog)
{
    const Wariant &w = kWarianty[size_t(kategoria) - 1];
    setObjectName(QLatin1String(w.nazwa));
    setWindowTitle(QString::fromUtf8(w.podpis));
    setFixedSize(313, w.wysokosc);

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
    ComboBox1->setGeometry(24, 40, 265, 21);

    // Enter in the name is OK; on a focused button it presses that button.
    OKBtn = new QPushButton(QStringLiteral("OK"), this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    OKBtn->setGeometry(79, 100, 75, 25);
    OKBtn->setDefault(true);
    CancelBtn = new QPushButton(QStringLiteral("Cancel"), this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    CancelBtn->setGeometry(159, 100, 75, 25);

    connect(OKBtn, &QPushButton::clicked, this, Shell::guarded([this] { OKBtnClick(); }));
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
}

void LendDialog::dodajPozyczajacych()
{
    ::dodajPozyczajacych(ComboBox1, katalogDialogu(m_katalog).lista(m_kategoria));
}

void LendDialog::OKBtnClick()
{
    katalogDialogu(m_katalog).lista(m_kategoria).pozycz(cp1250::fromUnicode(ComboBox1->currentText()));
    accept();
}
