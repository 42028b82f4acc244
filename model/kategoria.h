// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The five categories, always in this order: tabs, collections, changed
// marks, writing at close.

#include <array>
#include <cstddef>

enum class Kategoria { Filmy, Muzyka, Programy, Gry, Inne };

struct OpisKategorii {
    Kategoria kategoria;
    const char *nazwa;        // the tab's caption
    const char *plikDanych;   // in the data folder "Dane"
    const char *katalogZdjec; // appended to the base folder
    const char *katalogDrzew; // appended to the base folder; none for films
    const char *maska;        // offered for a new entry; none for films
};

inline constexpr std::array<OpisKategorii, 5> kategorie = {{
    {Kategoria::Filmy, "Filmy", "danefilm.dat", "/Images/", nullptr, nullptr},
    {Kategoria::Muzyka, "Muzyka", "danemuzyka.dat", "/Imagesmuzyka/", "/Danemuzy/", "*.mp3"},
    {Kategoria::Programy, "Programy", "daneprogramy.dat", "/Imagesprogramy/", "/Daneprogramy/", "*.exe"},
    {Kategoria::Gry, "Gry", "danegry.dat", "/Imagesgry/", "/Danegry/", "*.zip"},
    {Kategoria::Inne, "Inne", "daneinne.dat", "/Imagesinne/", "/Daneinne/", "*.zip"},
}};

inline constexpr const char *kDane = "/Dane/";

inline const OpisKategorii &opis(Kategoria k)
{
    return kategorie[size_t(k)];
}
