#pragma once
// What the film collection and the four entry collections share: a doubly
// linked list of entries kept in name order (unsigned bytes, a prefix first,
// a new entry in front of equal names), mirrored row for row in a grid, with
// the counts of entries and of lent ones.
//
// E provides: E *nastepny, *poprzedni; QByteArray gdzie; klucz() (the sort
// key) and wiersz() (its three grid cells). Derived may hide element().

#include "model/cp1250.h"
#include "model/gridmodel.h"

#include <algorithm>
#include <vector>

template <class Derived, class E>
class EntryList {
public:
    EntryList() = default;
    EntryList(const EntryList &) = delete;
    EntryList &operator=(const EntryList &) = delete;
    ~EntryList() { zwolnij(); }

    E *pierwszy = nullptr;
    qint32 ilosc = 0;
    qint32 pozyczone = 0;
    GridModel *siatka = nullptr;

    static bool wDomu(const QByteArray &gdzie) { return gdzie == "dom"; }

    // The entry at a position, or none when the list ends first.
    E *element(int pozycja) const
    {
        if (pozycja < 0)
            return nullptr;
        E *e = pierwszy;
        for (int i = 0; e && i < pozycja; ++i)
            e = e->nastepny;
        return e;
    }

    // The selected entry lent to a name (any text, "dom" and the empty text too).
    void pozycz(const QByteArray &komu)
    {
        const int row = siatka->selectedRow();
        E *e = self()->element(row);
        if (!e)
            return;
        const bool byl = !wDomu(e->gdzie), bedzie = !wDomu(komu);
        pozyczone += int(bedzie) - int(byl);
        e->gdzie = komu;
        siatka->setCell(2, row, komu);
    }

    void oddaj() { pozycz(QByteArrayLiteral("dom")); }

    // Selects the first entry whose upper-cased key begins with the prefix.
    void szukaj(const QByteArray &prefiks)
    {
        int pos = 0;
        for (E *e = pierwszy; e; e = e->nastepny, ++pos) {
            if (cp1250::upperStartsWith(e->klucz(), prefiks)) {
                siatka->setSelectedRow(pos);
                return;
            }
        }
    }

    // Takes the entries read from a data file, in the order read, and keeps
    // the file's bytes that their texts point into.
    void przyjmij(QByteArray bytes, std::vector<E *> wczytane)
    {
        zachowaj(std::move(bytes));
        wstawWszystkie(std::move(wczytane));
    }

    // A guess of the data file's size for writing it: what was read, grown
    // by a tenth, or a size per entry when nothing was read.
    qsizetype rozmiarPliku(qsizetype naWpis) const
    {
        qsizetype wczytane = 0;
        for (const QByteArray &b : m_wczytane)
            wczytane += b.size();
        return std::max(qsizetype(ilosc) * naWpis, wczytane + wczytane / 10);
    }

    // Frees every entry; the grid is left as it is.
    void zwolnij()
    {
        for (E *e = pierwszy; e;) {
            E *next = e->nastepny;
            delete e;
            e = next;
        }
        pierwszy = nullptr;
        ilosc = pozyczone = 0;
    }

protected:
    // Keeps the bytes of a data file that loaded texts point into, for as
    // long as the collection and its grid may show them.
    void zachowaj(QByteArray bytes) { m_wczytane.push_back(std::move(bytes)); }

    Derived *self() { return static_cast<Derived *>(this); }

    // Links a new entry in at its place, with its grid row. When it goes in at
    // or above the selected row, the selection moves down with the entry it was
    // on, which counts as a change of selection.
    void wstaw(E *e)
    {
        if (!wDomu(e->gdzie))
            ++pozyczone;
        if (!pierwszy) {
            pierwszy = e;
            ++ilosc;
            siatka->setRow(0, e->wiersz());
            return;
        }
        E *at = pierwszy;
        int r = 0;
        while (at->nastepny && cp1250::nameLess(at->klucz(), e->klucz())) {
            at = at->nastepny;
            ++r;
        }
        ++ilosc;
        if (cp1250::nameLess(at->klucz(), e->klucz())) {
            at->nastepny = e;
            e->poprzedni = at;
            siatka->insertRowAt(r + 1, e->wiersz());
            return;
        }
        e->nastepny = at;
        e->poprzedni = at->poprzedni;
        if (at->poprzedni)
            at->poprzedni->nastepny = e;
        else
            pierwszy = e;
        at->poprzedni = e;
        siatka->insertRowAt(r, e->wiersz());
        if (r <= siatka->selectedRow())
            siatka->setSelectedRow(siatka->selectedRow() + 1);
    }

private:
    std::vector<QByteArray> m_wczytane;

protected:

    // Adds entries, in the order read, to an empty collection with the same
    // result as adding them one by one: name order with the later of equal
    // names first, the same grid rows, the selection on the entry read first
    // (announced when it moved), the same counts; in O(n log n).
    void wstawWszystkie(std::vector<E *> wczytane)
    {
        if (wczytane.empty())
            return;
        if (pierwszy) {
            for (E *e : wczytane)
                wstaw(e);
            return;
        }
        E *first = wczytane.front();
        std::reverse(wczytane.begin(), wczytane.end());
        std::stable_sort(wczytane.begin(), wczytane.end(),
                         [](const E *a, const E *b) { return cp1250::nameLess(a->klucz(), b->klucz()); });
        std::vector<GridModel::Row> rows;
        rows.reserve(wczytane.size());
        int selected = 0;
        E *prev = nullptr;
        for (size_t i = 0; i < wczytane.size(); ++i) {
            E *e = wczytane[i];
            e->poprzedni = prev;
            e->nastepny = nullptr;
            if (prev)
                prev->nastepny = e;
            prev = e;
            if (!wDomu(e->gdzie))
                ++pozyczone;
            if (e == first)
                selected = int(i);
            rows.push_back(e->wiersz());
        }
        pierwszy = wczytane.front();
        ilosc = qint32(wczytane.size());
        siatka->replaceAll(std::move(rows), 0);
        siatka->setSelectedRow(selected);
    }

    // Unlinks the entry at the selected row and takes its grid row out; the
    // neighbour is the entry now at the selected row (none when it was the
    // only one). The counts change in wyrzuc(), after the caller's steps.
    E *odlaczWybrany(E *&sasiad)
    {
        const int row = siatka->selectedRow();
        E *e = self()->element(row);
        sasiad = nullptr;
        if (!e)
            return nullptr;
        if (e->poprzedni)
            e->poprzedni->nastepny = e->nastepny;
        else
            pierwszy = e->nastepny;
        if (e->nastepny)
            e->nastepny->poprzedni = e->poprzedni;
        sasiad = e->nastepny ? e->nastepny : e->poprzedni;
        if (sasiad)
            siatka->removeRowAt(row);
        else
            siatka->clearRow(0);
        return e;
    }

    void wyrzuc(E *e)
    {
        if (!wDomu(e->gdzie))
            --pozyczone;
        --ilosc;
        delete e;
    }
};
