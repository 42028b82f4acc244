// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The "Muzyka" lend dialog, "Komu pożyczamy".

#include "ui/lenddialog.h"

class TpoMuzykaDlg : public LendDialog {
    Q_OBJECT
public:
    explicit TpoMuzykaDlg(Katalog &katalog);
};

extern TpoMuzykaDlg *poMuzykaDlg;
