// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The film import: an import list and the folder of its BMP pictures.

#include <QDialog>

class Katalog;
class QFileDialog;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

class TImportDlg : public QDialog {
    Q_OBJECT
public:
    // Imports into the given catalogue's films; the list button runs the
    // given file-open dialog (none: the button does nothing).
    explicit TImportDlg(Katalog &katalog, QFileDialog *openList = nullptr);

    QLabel *cap;
    QLineEdit *Edit1; // the import list
    QToolButton *SpeedButton1;
    QLabel *Label1;
    QLineEdit *Edit2; // the picture folder
    QToolButton *SpeedButton2;
    QPushButton *OKBtn, *CancelBtn;

    // What the tab does before exec(): both fields empty, nothing imported.
    void prepare();

    void SpeedButton1Click();
    void SpeedButton2Click();
    // Gives the folder its closing "/", imports, and closes with OK also
    // when the import fails part way (the failure is shown).
    void OKBtnClick();

    // Films the last OK added when the import went through to its end; -1
    // when it stopped or was not run.
    int zaimportowano = -1;

    // The import list's format, told where the user chooses the list.
    static QString formatListy();

private:
    Katalog &m_katalog;
    QFileDialog *m_openList;
};

extern TImportDlg *ImportDlg;
