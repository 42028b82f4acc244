// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the film collection and the four entry collections share: a doubly
// linked list of entries kept in name order (unsigned bytes, a prefix first,
// a new entry in front of equal names), mirrored row for row in a grid, with
// the counts of entries and of lent ones.
//
// The entries are made together in an arena and released together. The
// grid keeps the entry of every row, so an entry is reached by its position
// at once; its cells are read from the entry when the grid is drawn.
//
// E is a GridEntry and provides: links nastepny, poprzedni; gdzie() and
// lent() (whether gdzie() is not "dom"), setGdzie(); sortKey() (the sort key);
// kFields (its field table, model/fields.h), kGridColumns and gridColumn(k)
// (its grid cells). Derived may hide element().

#include "model/cp1250.h"
#include "model/entrylink.h"
#include "model/fields.h"
#include "model/gridmodel.h"
#include "model/hugepages.h"
#include "model/namesort.h"
#include "model/tekst.h"

#include <algorithm>
#include <exception>
#include <vector>

template <class Derived, class E>
class EntryList : public GridCells {
public:
    EntryList() = default;
    EntryList(const EntryList &) = delete;
    EntryList &operator=(const EntryList &) = delete;
    ~EntryList() override { releaseAll(); }

    E *pierwszy = nullptr;
    qint32 ilosc = 0;
    qint32 pozyczone = 0;
    GridModel *siatka = nullptr;
    // The line, counted from 1, where a NUL byte ended the reading of the data
    // file: the records after it were not read. 0 when the file was read whole.
    qsizetype cutAtLine = 0;

    static bool wDomu(const QByteArray &gdzie) { return gdzie == "dom"; }
    static bool wDomu(const Tekst &gdzie) { return gdzie == "dom"; }

    // The lent entries, in no particular order: kept with the count, so that
    // what asks about lent entries only (the loans) never walks the rest.
    const std::vector<E *> &lent() const { return m_lent; }

    // The entry at a position, or none past the last.
    E *element(int pozycja) const
    {
        if (pozycja < 0 || pozycja >= ilosc || pozycja >= siatka->rows())
            return nullptr;
        return static_cast<E *>(siatka->entry(pozycja));
    }

    // The selected entry lent to a name (any text, "dom" and the empty text too).
    void pozycz(const QByteArray &komu) { pozycz(siatka->selectedRow(), komu); }
    // The same for the entry at a row.
    void pozycz(int row, const QByteArray &komu)
    {
        E *e = self()->element(row);
        if (!e)
            return;
        const bool byl = e->lent(), bedzie = !wDomu(komu);
        pozyczone += int(bedzie) - int(byl);
        if (bedzie && !byl)
            m_lent.push_back(e);
        else if (byl && !bedzie)
            dropLent(e);
        e->setGdzie(komu);
        siatka->rowChanged(row);
    }

    void oddaj() { pozycz(QByteArrayLiteral("dom")); }

    // Selects the first entry whose upper-cased key begins with the prefix.
    void szukaj(const QByteArray &prefiks)
    {
        int pos = 0;
        for (E *e = pierwszy; e; e = e->nastepny, ++pos) {
            if (cp1250::upperStartsWith(e->sortKey().view(), prefiks)) {
                siatka->setSelectedRow(pos);
                return;
            }
        }
    }

    // Makes an entry for this collection, not yet in the list.
    // For a reading that makes about n entries at once, then gives back what
    // the guess left unused.
    void reserveEntries(size_t n) { m_wpisy.reserve(n); }
    void trimEntries() { m_wpisy.trim(); }

    template <class... Args>
    E *makeEntry(Args &&...args)
    {
        return m_wpisy.make(std::forward<Args>(args)...);
    }

    // The entries made while reading a data file, in the order read, with
    // their names (which the reader has measured already).
    struct Parsed {
        HugeVector<E *> wpisy;
        HugeVector<nazwy::Nazwa> nazwy;
        // The entries linked in name order, as link() leaves them: the rows,
        // the lent entries, the row of the entry read first. Empty when not
        // linked yet (then nazwy holds the names).
        GridModel::Rows wiersze;
        std::vector<E *> lent;
        int selected = 0;
        // An entry read, with its name and whether it is lent (which the
        // reader has at hand).
        void dodaj(E *e, const char *nazwa, qsizetype dlugosc, bool pozyczony)
        {
            wpisy.push_back(e);
            nazwy.push_back({nazwa, dlugosc});
            if (pozyczony)
                lent.push_back(e);
        }
    };

    // Puts the entries read in name order: links them to one another, lists
    // their rows and the lent ones. Touches the entries read only, so it runs
    // on the reading's thread, leaving insertAll() little to do on the grid's.
    static void link(Parsed &w)
    {
        const HugeVector<E *> &wczytane = w.wpisy;
        if (wczytane.empty() || !w.wiersze.empty())
            return;
        // The names go only once nothing can fail: without the memory for a
        // step, the linking is tried again from them as the entries are
        // taken in.
        const nazwy::Kolejnosc kolejnosc = nazwy::uporzadkuj(w.nazwy);
        w.wiersze.resize(kolejnosc.size());
        w.nazwy = {};
        E *prev = nullptr;
        for (size_t i = 0; i < kolejnosc.size(); ++i) {
            // Linked in name order, which is anywhere in memory: fetch ahead.
            if (i + 8 < kolejnosc.size())
                __builtin_prefetch(wczytane[kolejnosc[i + 8]], 1);
            E *e = wczytane[kolejnosc[i]];
            e->poprzedni = prev;
            e->nastepny = nullptr;
            if (prev)
                prev->nastepny = e;
            prev = e;
            if (kolejnosc[i] == 0)
                w.selected = int(i);
            w.wiersze[i] = e;
        }
        trimHuge(w.wiersze); // kept by the grid
    }

    // Takes the entries read from a data file, and keeps the file's bytes
    // that their packed values lie in.
    void takeIn(HugeBytes bytes, Parsed wczytane)
    {
        m_wczytane.push_back(std::move(bytes));
        insertAll(std::move(wczytane));
    }

    // A data file read and parsed but not yet taken in: made on any thread,
    // as long as nothing else uses the collection meanwhile, since nothing
    // in it touches the grid; taken in by takeIn() on the grid's thread.
    struct FileReading {
        HugeBytes bytes;
        Parsed wczytane;
        bool doPrzyjecia = false; // whether the file had records to take in
        std::exception_ptr blad;  // what stopped the reading, after the records before it
    };

    // Takes in what a data file gave, then throws what stopped its reading.
    void takeIn(FileReading odczyt)
    {
        if (odczyt.doPrzyjecia)
            takeIn(std::move(odczyt.bytes), std::move(odczyt.wczytane));
        if (odczyt.blad)
            std::rethrow_exception(odczyt.blad);
    }

    // Frees every entry at once, and with them the data files' bytes their
    // texts pointed into; the grid is left with its one empty row. A text
    // taken out as an owning copy stays valid; a view does not.
    void releaseAll()
    {
        if (siatka && ilosc > 0)
            siatka->replaceAll({}, 0);
        m_wpisy.clear();
        m_wczytane.clear();
        m_lent.clear();
        pierwszy = nullptr;
        ilosc = pozyczone = 0;
    }

protected:
    Derived *self() { return static_cast<Derived *>(this); }

    // The grid shows the fields of E's table that have a column. Its rows
    // hold this collection's entries only. A cell is a view: the grid draws
    // or compares it at once and keeps nothing.
    int columns() const final { return E::kGridColumns; }
    int columnWidth(int column) const final
    {
        for (const fields::Field &f : E::kFields)
            if (f.gridColumn == column)
                return f.width;
        return 0;
    }
    QByteArray cell(const GridEntry &entry, int column) const final
    {
        return static_cast<const E &>(entry).gridColumn(column).view();
    }
    bool lent(const GridEntry &entry) const final { return static_cast<const E &>(entry).lent(); }

    // Links a new entry in at its place, with its grid row. When it goes in at
    // or above the selected row, the selection moves down with the entry it was
    // on, which counts as a change of selection.
    void wstaw(E *e)
    {
        siatka->setCells(this);
        if (e->lent()) {
            ++pozyczone;
            m_lent.push_back(e);
        }
        if (!pierwszy) {
            pierwszy = e;
            ++ilosc;
            siatka->setEntry(0, e);
            return;
        }
        // The first entry whose name does not sort before the new one; the
        // end when every name does.
        int lo = 0, hi = ilosc;
        while (lo < hi) {
            const int mid = lo + (hi - lo) / 2;
            if (nazwy::mniejsza(element(mid)->sortKey(), e->sortKey()))
                lo = mid + 1;
            else
                hi = mid;
        }
        const int r = lo;
        E *next = element(r);
        E *prev = r > 0 ? element(r - 1) : nullptr;
        e->poprzedni = prev;
        e->nastepny = next;
        if (prev)
            prev->nastepny = e;
        else
            pierwszy = e;
        if (next)
            next->poprzedni = e;
        ++ilosc;
        siatka->insertRowAt(r, e);
        if (next && r <= siatka->selectedRow())
            siatka->setSelectedRow(siatka->selectedRow() + 1);
    }

    // Adds entries, in the order read, to an empty collection with the same
    // result as adding them one by one: name order with the later of equal
    // names first, the same grid rows, the selection on the entry read first
    // (announced when it moved), the same counts; in O(n log n).
    void insertAll(Parsed w)
    {
        if (w.wpisy.empty())
            return;
        if (pierwszy) {
            for (E *e : w.wpisy)
                wstaw(e);
            return;
        }
        link(w);
        siatka->setCells(this);
        pozyczone += int(w.lent.size());
        if (m_lent.empty())
            m_lent = std::move(w.lent);
        else
            m_lent.insert(m_lent.end(), w.lent.begin(), w.lent.end());
        pierwszy = static_cast<E *>(static_cast<GridEntry *>(w.wiersze.front()));
        ilosc = qint32(w.wpisy.size());
        siatka->replaceAll(std::move(w.wiersze), 0);
        siatka->setSelectedRow(w.selected);
    }

    // Unlinks the entry at the selected row and takes its grid row out; the
    // neighbour is the entry now at the selected row (none when it was the
    // only one). The counts change in discard(), after the caller's steps.
    E *unlinkSelected(E *&sasiad)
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

    // The grid row of an entry of the collection; -1 when it is not in it.
    int rowOf(const E *wpis) const
    {
        int row = 0;
        for (const E *e = pierwszy; e; e = e->nastepny, ++row)
            if (e == wpis)
                return row;
        return -1;
    }

    // Whether a file that a leaving entry names (in the field `pole`) may go
    // with it: not when the name is empty, which names the whole folder, nor
    // while an entry in the list still names it, as a data file edited by
    // hand can make two entries do. Called once the entry is unlinked.
    bool fileUnshared(Tekst (E::*pole)() const, const Tekst &nazwa) const
    {
        if (nazwa.isEmpty())
            return false;
        for (const E *e = pierwszy; e; e = e->nastepny)
            if ((e->*pole)() == nazwa)
                return false;
        return true;
    }

    void discard(E *e)
    {
        if (e->lent()) {
            --pozyczone;
            dropLent(e);
        }
        --ilosc;
        m_wpisy.destroy(e);
    }

private:
    void dropLent(E *e)
    {
        const auto it = std::find(m_lent.begin(), m_lent.end(), e);
        if (it == m_lent.end())
            return;
        *it = m_lent.back();
        m_lent.pop_back();
    }

    EntryArena<E> m_wpisy;
    std::vector<E *> m_lent;
    // The data files' bytes that loaded texts point into: every file read,
    // kept until releaseAll() or the collection's end (a second load adds to
    // the entries, so the first file's bytes stay).
    std::vector<HugeBytes> m_wczytane;
};
