// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Name order of the collections: the bytes compared as unsigned values, a
// name that is the beginning of another first. The order of a whole data
// file's names is found at once: names compared eight bytes at a time as
// numbers, a file already in order (or in reverse order) taking one pass.

#include "model/hugepages.h"
#include "model/tekst.h"

#include <QtGlobal>
#include <cstring>
#include <span>
#include <vector>

namespace nazwy {

struct Nazwa {
    const char *bajty;
    qsizetype dlugosc;
};

inline int porownaj(const char *a, qsizetype na, const char *b, qsizetype nb)
{
    const int c = memcmp(a, b, size_t(std::min(na, nb)));
    if (c)
        return c;
    return na < nb ? -1 : na > nb ? 1 : 0;
}

inline bool mniejsza(const Tekst &a, const Tekst &b)
{
    return porownaj(a.constData(), a.size(), b.constData(), b.size()) < 0;
}

// The places of names read one after another, as adding them one by one puts
// them: ascending, and of equal names the one read later first. Answers the
// indexes into `names` in that order. The names hold no NUL byte, as no text
// read from a line file does.
using Kolejnosc = HugeVector<quint32>;
Kolejnosc uporzadkuj(std::span<const Nazwa> names);

} // namespace nazwy
