#include "ui/poGry.h"

TpoGryDlg *poGryDlg = nullptr;

TpoGryDlg::TpoGryDlg(Katalog *katalog) : LendDialog(Kategoria::Gry, katalog) {}
