// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The film dialog: a new film, or the new version of a changed film. Its OK
// step stores the picture under the next picture number and adds the film;
// the dialog answers OK exactly when it added one.

#include <QByteArray>
#include <QDialog>

class Katalog;
class QFileDialog;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

class TDodajDialog : public QDialog {
    Q_OBJECT
public:
    // Works on the given catalogue's films; the picture button runs the
    // given picture-open dialog (none: the button does nothing).
    explicit TDodajDialog(Katalog &katalog, QFileDialog *openPicture = nullptr);

    QLabel *Label1, *Label2, *Label3, *Label4;
    QLineEdit *Edit1; // title
    QLineEdit *Edit2; // full path of the chosen picture (BMP or JPG)
    QToolButton *SpeedButton1;
    QLineEdit *Edit4; // genre
    QLineEdit *Edit3; // number of discs
    QGroupBox *GroupBox1;
    QPlainTextEdit *Memo1; // description, a line per line
    QPushButton *OKBtn, *CancelBtn;

    // The whereabouts the film gets.
    QByteArray gdzie;

    // What the tab does before exec(). For a new film: empty fields, one
    // disc, "dom". For a change of the film selected in the grid: its
    // values and whereabouts; false (nothing set) when no film is selected.
    void prepareNew();
    bool prepareModify();

    void SpeedButton1Click();
    void OKBtnClick();
    void CancelBtnClick();

    // The description as lines: none for an empty box, and the empty line
    // after a last line break does not count.
    QList<QByteArray> opis() const;
    // Puts description lines into the box so that opis() gives them back:
    // every line ended by a line break, so that empty last lines, and a
    // description of one empty line, stay.
    void ustawOpis(const QList<QByteArray> &lines);

private:
    void krokOK();

    Katalog &m_katalog;
    QFileDialog *m_openPicture;
};

extern TDodajDialog *DodajDialog;
