// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The "Gry" lend dialog, "Komu pożyczamy".

#include "ui/lenddialog.h"

class TpoGryDlg : public LendDialog {
    Q_OBJECT
public:
    explicit TpoGryDlg(Katalog &katalog);
};

extern TpoGryDlg *poGryDlg;
