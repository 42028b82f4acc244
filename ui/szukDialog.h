// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The search through the tree files of one entry category, shared by the four
// entry tabs. Every "Znajdź" shows the next line holding the text, case
// ignored; the positions and the texts searched for last for the program's
// whole run, and the positions go back to the start when the text changes.

#include "model/kategoria.h"

#include <QDialog>

class Katalog;
class QComboBox;
class QFrame;
class QKeyEvent;
class QLabel;
class QPushButton;

class TszukDlg : public QDialog {
    Q_OBJECT
public:
    // Searches the given catalogue.
    explicit TszukDlg(Katalog &katalog);

    QFrame *Bevel1;
    QLabel *Label1;
    QComboBox *ComboBox1; // the text, with the texts searched for
    QPushButton *Button1, *Button2;

    qint32 nrWpisu = 0;     // entry position where the next search starts
    qint32 nrLinii = 0;     // line of that entry's tree file where it starts
    qint32 nrKategorii = 0; // 0 "Muzyka", 1 "Programy", 2 "Gry", 3 "Inne"

    // The "Szukaj" button of an entry tab: the dialog 400, 45 from the main
    // window's outer top-left corner (where it was when none is given),
    // searching that category, modal; positions and texts as they were left.
    void openFor(Kategoria kategoria, const QWidget *oknoGlowne);

    // "Znajdź": remembers the text, shows the next hit or "Koniec szukania".
    // An unreadable tree file goes on to the caller.
    void Button1Click();
    void Button2Click();
    void ComboBox1Change();
    // The keys typed in the text field, on either button or on the dialog:
    // Escape closes the dialog; true when the key was taken.
    bool ComboBox1KeyPress(const QKeyEvent *event);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    Katalog &m_katalog;
};

extern TszukDlg *szukDlg;
