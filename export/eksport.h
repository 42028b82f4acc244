// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The export of the whole catalogue into a folder, to share or to print:
// "plytomir.html", one self-contained UTF-8 page with a table per category
// and the entries' contents trees, and a CSV file per category (RFC 4180,
// UTF-8, a header row) with every field of its data file. The six files
// replace those of the same names together, or none of them changes.

#include "catalogue/katalog.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace Eksport {

inline constexpr const char *kStrona = "plytomir.html";

// "filmy.csv", "muzyka.csv", "programy.csv", "gry.csv", "inne.csv".
QString plikCsv(Kategoria k);

// Visits the entries of a collection in the grid's order.
template <class Lista, class F>
void inOrder(Lista &lista, F &&f)
{
    for (int i = 0; i < lista.ilosc; ++i)
        if (auto *e = lista.element(i))
            f(*e);
}

// Writes the six files into the folder. An entry whose tree file cannot be
// read stands in the page without its contents; the answer holds one error
// text for each such tree file. A folder that does not exist or cannot be
// written throws, and then no file in it has changed.
QStringList exportTo(Katalog &katalog, const QString &folder);

// The page and the CSV files' bytes, as exportTo() writes them.
QByteArray page(Katalog &katalog, QStringList &bledy);
QByteArray csv(Katalog &katalog, Kategoria k);

} // namespace Eksport
