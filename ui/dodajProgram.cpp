// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/dodajProgram.h"

// Ties the entry dialog to Programy; the global is null until assigned.
TOKBottomDlg2 *OKBottomDlg2 = nullptr;

TOKBottomDlg2::TOKBottomDlg2(Katalog &katalog, QFileDialog *openPicture)
    : EntryDialog(Kategoria::Programy, katalog, openPicture)
{
}
