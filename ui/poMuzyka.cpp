// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/poMuzyka.h"

// LendDialog does the work for Muzyka; the pointer starts null and needs assigning separately.
TpoMuzykaDlg *poMuzykaDlg = nullptr;

TpoMuzykaDlg::TpoMuzykaDlg(Katalog &katalog) : LendDialog(Kategoria::Muzyka, katalog) {}
