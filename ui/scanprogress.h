// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The window that a long scan shows over the entry dialog: how many folders
// and files the contents tree has so far, the folder being read, and
// "Anuluj", which stops the scan. Escape, Enter and closing the window stop
// it too. It comes up only when the scan runs longer than half a second, and
// closes itself when the scan has ended.

#include "contents/scan.h"

#include <QDialog>

class QFrame;
class QLabel;
class QPushButton;

class ScanProgress : public QDialog, public ScanWatch {
    Q_OBJECT
public:
    explicit ScanProgress(QWidget *parent = nullptr);

    QFrame *Bevel1;
    QLabel *Label1; // folders so far
    QLabel *Label2; // files so far
    QLabel *Label3; // "Czytany katalog:"
    QLabel *Label4; // the folder being read
    QPushButton *CancelBtn;

    // Stops the scan; the window stays until the walk has ended.
    void reject() override;

protected:
    void shown() override;
    void refresh() override;
    void hidden() override;
};
