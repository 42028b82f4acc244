// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/dialog2.h"

// Ties the lend dialog to Filmy; the global pointer starts null.
TOKBottomDlg1 *OKBottomDlg1 = nullptr;

TOKBottomDlg1::TOKBottomDlg1(Katalog &katalog) : LendDialog(Kategoria::Filmy, katalog) {}
