#include "ui/poInne.h"

TpoInneDlg *poInneDlg = nullptr;

TpoInneDlg::TpoInneDlg(Katalog *katalog) : LendDialog(Kategoria::Inne, katalog) {}
