#include "ui/poMuzyka.h"

TpoMuzykaDlg *poMuzykaDlg = nullptr;

TpoMuzykaDlg::TpoMuzykaDlg(Katalog *katalog) : LendDialog(Kategoria::Muzyka, katalog) {}
