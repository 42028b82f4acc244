// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The information box: the program's icon, name and version. Enter, the OK
// button and the close box close it; Escape does not.

#include <QDialog>

class QFrame;
class QLabel;
class QPushButton;

class TInfoDlg : public QDialog {
    Q_OBJECT
public:
    TInfoDlg();

    QFrame *Bevel1;
    QLabel *Image1;
    QLabel *Label1;
    QPushButton *OKBtn;

protected:
    void keyPressEvent(QKeyEvent *event) override;
};

extern TInfoDlg *InfoDlg;
