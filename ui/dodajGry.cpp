// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/dodajGry.h"

// Ties the entry dialog to Gry, adding no behaviour of its own.
TOKBottomDlg3 *OKBottomDlg3 = nullptr;

TOKBottomDlg3::TOKBottomDlg3(Katalog &katalog, QFileDialog *openPicture)
    : EntryDialog(Kategoria::Gry, katalog, openPicture)
{
}
