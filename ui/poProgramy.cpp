// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/poProgramy.h"

// Ties the common lend dialog to Kategoria::Programy; the global pointer starts null.
TpoProgramyDlg *poProgramyDlg = nullptr;

TpoProgramyDlg::TpoProgramyDlg(Katalog &katalog) : LendDialog(Kategoria::Programy, katalog) {}
