// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The "Muzyka" entry dialog, "Dodaj muzykę".

#include "ui/entrydialog.h"

class TOKBottomDlg : public EntryDialog {
    Q_OBJECT
public:
    explicit TOKBottomDlg(Katalog &katalog, QFileDialog *openPicture = nullptr);

    // A change of the folder field; nothing depends on it yet.
    void Edit5Change() {}
};

extern TOKBottomDlg *OKBottomDlg;
