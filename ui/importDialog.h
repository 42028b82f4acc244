// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The film import: an import list and the folder of its BMP pictures.

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

class TImportDlg : public QDialog {
    Q_OBJECT
public:
    TImportDlg();

    QLabel *cap;
    QLineEdit *Edit1; // the import list
    QToolButton *SpeedButton1;
    QLabel *Label1;
    QLineEdit *Edit2; // the picture folder
    QToolButton *SpeedButton2;
    QPushButton *OKBtn, *CancelBtn;

    void SpeedButton1Click();
    void SpeedButton2Click();
    // Gives the folder its closing "/", imports, and closes with OK also
    // when the import fails part way (the failure is shown).
    void OKBtnClick();
};

extern TImportDlg *ImportDlg;
