// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/dialog.h"

#include <QLineEdit>

// Ties the general entry dialog to Muzyka; the global pointer starts null.
TOKBottomDlg *OKBottomDlg = nullptr;

TOKBottomDlg::TOKBottomDlg(Katalog &katalog, QFileDialog *openPicture)
    : EntryDialog(Kategoria::Muzyka, katalog, openPicture)
{
    // Edit5 must already exist here, made by the base constructor.
    connect(Edit5, &QLineEdit::textChanged, this, [this] { Edit5Change(); });
}
