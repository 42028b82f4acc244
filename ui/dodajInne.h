// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The "Inne" entry dialog, "Dodaj Inne": its mask stays "*.zip", as toggling
// "Tylko katalogi" leaves the mask field disabled.

#include "ui/entrydialog.h"

class TOKBottomDlg4 : public EntryDialog {
    Q_OBJECT
public:
    explicit TOKBottomDlg4(Katalog &katalog, QFileDialog *openPicture = nullptr);
};

extern TOKBottomDlg4 *OKBottomDlg4;
