// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/poGry.h"

// Fixes LendDialog to the Gry category; the constructor leaves this pointer null.
TpoGryDlg *poGryDlg = nullptr;

TpoGryDlg::TpoGryDlg(Katalog &katalog) : LendDialog(Kategoria::Gry, katalog) {}
