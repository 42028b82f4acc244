// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/namesort.h"

#include "model/hugepages.h"

#include <QtEndian>
#include <algorithm>
#include <memory>
#include <type_traits>

namespace nazwy {
namespace {

int porownajNazwy(const Nazwa &a, const Nazwa &b)
{
    return porownaj(a.bajty, a.dlugosc, b.bajty, b.dlugosc);
}

// A name's eight bytes from a depth on, as a big-endian number (so numbers
// order as the bytes do); bytes past its end count as 0, which no byte of a
// name is.
quint64 kawalek(const Nazwa &n, qsizetype od)
{
    const qsizetype zostalo = n.dlugosc - od;
    if (zostalo >= 8)
        return qFromBigEndian<quint64>(n.bajty + od);
    unsigned char b[8] = {};
    if (zostalo > 0)
        memcpy(b, n.bajty + od, size_t(zostalo));
    return qFromBigEndian<quint64>(b);
}

// A name from a depth on: its next 24 bytes as three numbers, its length
// and its place in the file.
struct Klucz {
    quint64 kawalki[3];
    quint32 nr;
    quint32 dlugosc;

    // Byte p (0 to 23) of the 24; 0 past the name's end, which no byte of
    // a name is.
    unsigned bajt(int p) const { return unsigned(kawalki[p >> 3] >> (56 - 8 * (p & 7))) & 0xFF; }
};

constexpr int kBajty = 24;

void wczytajKawalki(Klucz &k, const Nazwa &n, qsizetype od)
{
    for (int i = 0; i < kBajty / 8; ++i)
        k.kawalki[i] = kawalek(n, od + 8 * i);
}

// A file the program wrote is in order already, and one in reverse order is
// the order turned round; either takes one pass. Answers whether the names
// were in either order, with out filled.
bool fastPath(std::span<const Nazwa> names, Kolejnosc &out)
{
    const size_t n = names.size();
    bool rosnaco = true, malejaco = true;
    for (size_t i = 1; i < n && (rosnaco || malejaco); ++i) {
        const int c = porownajNazwy(names[i - 1], names[i]);
        rosnaco = rosnaco && c <= 0;
        malejaco = malejaco && c >= 0;
    }
    if (malejaco) {
        for (size_t i = 0; i < n; ++i)
            out[i] = quint32(n - 1 - i);
        return true;
    }
    if (rosnaco) {
        // Equal names stand in the order read: the later goes first.
        for (size_t i = 0; i < n;) {
            size_t j = i + 1;
            while (j < n && porownajNazwy(names[i], names[j]) == 0)
                ++j;
            for (size_t k = i; k < j; ++k)
                out[k] = quint32(j - 1 - (k - i));
            i = j;
        }
        return true;
    }
    return false;
}

// A run of keys still to be put in order.
struct Zakres {
    size_t od, doKonca;
    int bajt;            // the byte of the 24 that tells the names apart next
    qsizetype glebokosc; // where the 24 bytes begin in the names
};

// Whether x goes before y, both alike before the depth.
bool mniejszy(std::span<const Nazwa> names, const Klucz &x, const Klucz &y, qsizetype glebokosc)
{
    for (int i = 0; i < kBajty / 8; ++i)
        if (x.kawalki[i] != y.kawalki[i])
            return x.kawalki[i] < y.kawalki[i];
    const qsizetype dalej = glebokosc + kBajty;
    if (x.dlugosc <= dalej || y.dlugosc <= dalej)
        return x.dlugosc < y.dlugosc;
    return porownaj(names[x.nr].bajty + dalej, x.dlugosc - dalej, names[y.nr].bajty + dalej, y.dlugosc - dalej) < 0;
}

// The tail of the sort: a few names, sorted by insertion, ties staying in
// their order.
void tail(std::span<const Nazwa> names, Klucz *a, size_t ile, qsizetype glebokosc)
{
    for (size_t i = 1; i < ile; ++i) {
        const Klucz k = a[i];
        size_t j = i;
        for (; j > 0 && mniejszy(names, k, a[j - 1], glebokosc); --j)
            a[j] = a[j - 1];
        a[j] = k;
    }
}

// One pass of the radix sort over a run: the run put in order by the first
// byte where its names differ, each group of two or more with one byte left
// to tell apart pushed for a later pass. Ties keep their order.
void radixPass(std::span<const Nazwa> names, Klucz *keys, Klucz *tmp, Zakres z, std::vector<Zakres> &stos)
{
    Klucz *a = keys + z.od;
    const size_t ile = z.doKonca - z.od;
    if (z.bajt == kBajty) {
        // Names that tie on 24 bytes: their next 24, fetched ahead.
        z.glebokosc += kBajty;
        z.bajt = 0;
        for (size_t i = 0; i < ile; ++i) {
            if (i + 8 < ile)
                __builtin_prefetch(names[a[i + 8].nr].bajty + z.glebokosc);
            wczytajKawalki(a[i], names[a[i].nr], z.glebokosc);
        }
    }
    // The first of the 24 bytes where the names differ, in one pass.
    quint64 r0 = 0, r1 = 0, r2 = 0;
    for (size_t i = 1; i < ile; ++i) {
        r0 |= a[i].kawalki[0] ^ a[0].kawalki[0];
        r1 |= a[i].kawalki[1] ^ a[0].kawalki[1];
        r2 |= a[i].kawalki[2] ^ a[0].kawalki[2];
    }
    const quint64 rozne[kBajty / 8] = {r0, r1, r2};
    int w = 0;
    while (w < kBajty / 8 && !rozne[w])
        ++w;
    if (w == kBajty / 8) {
        // Alike in all 24: equal names when every one ends there, else on
        // (whichever of them stands first); those that end there come
        // first at the next depth, where all their bytes read as 0.
        const qsizetype dalej = z.glebokosc + kBajty;
        if (std::any_of(a, a + ile, [dalej](const Klucz &k) { return k.dlugosc > dalej; }))
            stos.push_back({z.od, z.doKonca, kBajty, z.glebokosc});
        return;
    }
    z.bajt = 8 * w + qCountLeadingZeroBits(rozne[w]) / 8;
    // Counted in two tables, so that runs of one byte do not wait on
    // one counter.
    size_t licz[256] = {}, licz2[256] = {};
    size_t para = 0;
    for (; para + 1 < ile; para += 2) {
        ++licz[a[para].bajt(z.bajt)];
        ++licz2[a[para + 1].bajt(z.bajt)];
    }
    if (para < ile)
        ++licz[a[para].bajt(z.bajt)];
    for (int c = 0; c < 256; ++c)
        licz[c] += licz2[c];
    size_t poczatek[256];
    size_t miejsce = 0;
    for (int c = 0; c < 256; ++c) {
        poczatek[c] = miejsce;
        miejsce += licz[c];
    }
    size_t wstaw[256];
    std::copy(poczatek, poczatek + 256, wstaw);
    for (size_t k = 0; k < ile; ++k)
        tmp[wstaw[a[k].bajt(z.bajt)]++] = a[k];
    std::copy(tmp, tmp + ile, a);
    // Byte 0: names that end here, equal to one another.
    for (int c = 1; c < 256; ++c)
        if (licz[c] > 1)
            stos.push_back({z.od + poczatek[c], z.od + poczatek[c] + licz[c], z.bajt + 1, z.glebokosc});
}

} // namespace

Kolejnosc uporzadkuj(std::span<const Nazwa> names)
{
    const size_t n = names.size();
    Kolejnosc out(n);
    if (n == 0 || fastPath(names, out))
        return out;

    // Otherwise a radix sort from the first byte on, which looks at no more
    // bytes of a name than it takes to tell it from the others. The names'
    // first 24 bytes are taken in one pass in file order, each key written
    // straight to the place of its first byte; the few that tie on them are
    // read again further on. Every step keeps the order of ties, and the
    // names start in reverse file order: of equal names, the later read
    // comes first. The keys are left unset until filled, so that their pages
    // are first touched in large pieces.
    static_assert(std::is_trivially_copyable_v<Klucz>);
    const HugeBuffer<Klucz> keys = hugeBuffer<Klucz>(n * sizeof(Klucz), alignof(Klucz));
    size_t licz[256] = {};
    for (const Nazwa &name : names)
        ++licz[name.dlugosc ? quint8(name.bajty[0]) : 0];
    size_t wstaw[256];
    for (size_t c = 0, miejsce = 0; c < 256; ++c) {
        wstaw[c] = miejsce;
        miejsce += licz[c];
    }
    for (size_t i = 0; i < n; ++i) {
        const quint32 nr = quint32(n - 1 - i);
        const Nazwa &name = names[nr];
        Klucz &k = keys.get()[wstaw[name.dlugosc ? quint8(name.bajty[0]) : 0]++];
        k.nr = nr;
        k.dlugosc = quint32(name.dlugosc);
        wczytajKawalki(k, name, 0);
    }
    // Each group of a first byte is put in order on its own (byte 0: empty
    // names, equal); the room for the passes is that of the largest.
    std::vector<Zakres> stos;
    size_t najwiekszy = 0;
    for (size_t c = 1; c < 256; ++c) {
        if (licz[c] > 1)
            stos.push_back({wstaw[c] - licz[c], wstaw[c], 1, 0});
        najwiekszy = std::max(najwiekszy, licz[c]);
    }
    const HugeBuffer<Klucz> pomoc = hugeBuffer<Klucz>(std::max<size_t>(najwiekszy, 1) * sizeof(Klucz), alignof(Klucz));
    while (!stos.empty()) {
        const Zakres z = stos.back();
        stos.pop_back();
        if (z.doKonca - z.od < 32)
            tail(names, keys.get() + z.od, z.doKonca - z.od, z.glebokosc);
        else
            radixPass(names, keys.get(), pomoc.get(), z, stos);
    }
    for (size_t i = 0; i < n; ++i)
        out[i] = keys.get()[i].nr;
    return out;
}

} // namespace nazwy
