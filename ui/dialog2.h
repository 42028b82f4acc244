// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The film lend dialog: whom the selected film goes to. The list of earlier
// borrowers and the typed name are kept for the program's whole run.

#include <QDialog>

class QComboBox;
class QFrame;
class QLabel;
class QPushButton;

class TOKBottomDlg1 : public QDialog {
    Q_OBJECT
public:
    TOKBottomDlg1();

    QFrame *Bevel1;
    QLabel *Label1;
    QComboBox *ComboBox1;
    QPushButton *OKBtn, *CancelBtn;

    // Lends the film at the film grid's selected row to the typed name,
    // whatever it is, and closes with OK.
    void OKBtnClick();
};

extern TOKBottomDlg1 *OKBottomDlg1;
