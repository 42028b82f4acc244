// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The dialog that stores a catalogued disc of "Muzyka", "Programy", "Gry" or
// "Inne": one design, configured per category (caption, width, first focus,
// designed mask and options). Its OK step stores the picture under the next
// entry number, scans the chosen folder into the tree file of that number (or
// carries the replaced entry's tree file over) and adds the entry; the dialog
// answers OK exactly when it added one.

#include "model/kategoria.h"

#include <QByteArray>
#include <QDialog>

class Katalog;
class MountedVolumes;
class QCheckBox;
class QFileDialog;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

class EntryDialog : public QDialog {
    Q_OBJECT
public:
    Kategoria kategoria() const { return m_kategoria; }

    QFrame *Bevel1;
    QLabel *Label1, *Label2, *Label3, *Label4, *Label5, *Label6, *Label7;
    QLineEdit *Edit1; // the disc's name
    QLineEdit *Edit2; // path of the picture file
    QToolButton *SpeedButton1;
    QLineEdit *Edit4; // the description
    QLineEdit *Edit5; // the folder to catalogue
    QToolButton *SpeedButton2;
    QLineEdit *Edit6;     // the file mask
    QCheckBox *CheckBox1; // "Tylko katalogi"
    QLineEdit *Edit7;     // the depth
    QCheckBox *CheckBox2; // "Poziomy"
    QLineEdit *Edit3;     // number of discs
    QPushButton *OKBtn, *CancelBtn;

    bool trybZmiany = false;     // replaces the entry selected in the grid
    bool wybranoKatalog = false; // the folder button was used since the tab prepared the dialog
    QByteArray gdzie;            // whereabouts of the entry to be stored
    // Where the folder button finds a disc's label; none: the system's.
    const MountedVolumes *volumes = nullptr;

    // What the tab does before exec(). For a new entry: empty fields, one
    // disc, the category's mask, "dom". For a modify of the entry selected in
    // the grid: its values, its whereabouts, and the folder field telling
    // that only the folder button leads to a new scan; false (nothing set)
    // when no entry is selected. "Poziomy" and the depth keep their state.
    void prepareNew();
    bool prepareModify();

    void SpeedButton1Click();
    void SpeedButton2Click();
    void CheckBox1Click();
    void CheckBox2Click();
    // Stops with Cancel on the first failing step; errors of the file and
    // conversion services go on to the caller after the dialog answered Cancel.
    // A scan longer than half a second shows its progress and can be stopped
    // there: the picture it stored under the new number is removed again and
    // the dialog stays open with everything typed, for a retry or Cancel.
    // A modify's scan that finds nothing, of an entry with contents, asks
    // first ("Tak"/"Nie", naming the entry and the folder); "Nie" is a stop.
    void OKBtnClick();

protected:
    // Works on the given catalogue; the picture button runs the given
    // picture-open dialog (none: the button does nothing).
    EntryDialog(Kategoria kategoria, Katalog &katalog, QFileDialog *openPicture);

private:
    void krokOK();
    void uncheckFoldersOnly();

    Kategoria m_kategoria;
    bool m_maCheckBox1Click;
    Katalog &m_katalog;
    QFileDialog *m_openPicture;
};
