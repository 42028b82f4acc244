#include "ui/poProgramy.h"

TpoProgramyDlg *poProgramyDlg = nullptr;

TpoProgramyDlg::TpoProgramyDlg(Katalog *katalog) : LendDialog(Kategoria::Programy, katalog) {}
