// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The "Programy" entry dialog, "Dodaj Program".

#include "ui/entrydialog.h"

class TOKBottomDlg2 : public EntryDialog {
    Q_OBJECT
public:
    explicit TOKBottomDlg2(Katalog &katalog, QFileDialog *openPicture = nullptr);
};

extern TOKBottomDlg2 *OKBottomDlg2;
