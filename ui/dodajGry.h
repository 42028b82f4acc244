// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The "Gry" entry dialog, "Dodaj Gry".

#include "ui/entrydialog.h"

class TOKBottomDlg3 : public EntryDialog {
    Q_OBJECT
public:
    explicit TOKBottomDlg3(Katalog &katalog, QFileDialog *openPicture = nullptr);
};

extern TOKBottomDlg3 *OKBottomDlg3;
