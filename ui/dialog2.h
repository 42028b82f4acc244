// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The film lend dialog, "Dialog": the lend dialog of the "Filmy" tab.

#include "ui/lenddialog.h"

class TOKBottomDlg1 : public LendDialog {
    Q_OBJECT
public:
    explicit TOKBottomDlg1(Katalog &katalog);
};

extern TOKBottomDlg1 *OKBottomDlg1;
