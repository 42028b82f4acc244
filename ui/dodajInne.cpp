// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/dodajInne.h"

// Ties the entry dialog to Inne; openPicture, null by default, passes through.
TOKBottomDlg4 *OKBottomDlg4 = nullptr;

TOKBottomDlg4::TOKBottomDlg4(Katalog &katalog, QFileDialog *openPicture)
    : EntryDialog(Kategoria::Inne, katalog, openPicture)
{
}
