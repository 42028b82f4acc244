// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The "Programy" lend dialog, "Komu pożyczamy".

#include "ui/lenddialog.h"

class TpoProgramyDlg : public LendDialog {
    Q_OBJECT
public:
    explicit TpoProgramyDlg(Katalog &katalog);
};

extern TpoProgramyDlg *poProgramyDlg;
