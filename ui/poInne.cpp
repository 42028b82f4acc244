// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/poInne.h"

// Binds LendDialog to Inne; constructing a dialog does not set this pointer.
TpoInneDlg *poInneDlg = nullptr;

TpoInneDlg::TpoInneDlg(Katalog &katalog) : LendDialog(Kategoria::Inne, katalog) {}
