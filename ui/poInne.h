// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The "Inne" lend dialog, "Porzycz".

#include "ui/lenddialog.h"

class TpoInneDlg : public LendDialog {
    Q_OBJECT
public:
    explicit TpoInneDlg(Katalog &katalog);
};

extern TpoInneDlg *poInneDlg;
