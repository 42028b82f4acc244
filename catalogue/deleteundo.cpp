// SPDX-License-Identifier: GPL-3.0-or-later
// The one Delete of a grid that can be undone: the last one of the run. Its
// files wait under hidden names beside where they stood until the undo moves
// them back, or the next Delete or the end of the session deletes them.
#include "catalogue/katalog.h"
#include "storage/picturestore.h"

void Katalog::deleteEntry(Kategoria k, PictureDisplay *image)
{
    dropHeldDelete();
    const auto ile = [&] { return k == Kategoria::Filmy ? filmy.ilosc : lista(k).ilosc; };
    const qint32 przed = ile();
    m_held.emplace(HeldDelete{k, {}});
    // Nothing was deleted (no entry at the selected row): nothing to undo.
    const auto sprawdz = [&] {
        if (ile() == przed)
            m_held.reset();
    };
    try {
        if (k == Kategoria::Filmy)
            filmy.usun(image, &m_held->wpis);
        else
            lista(k).usun(image, &m_held->wpis);
    } catch (...) {
        // The entry is gone even when its neighbour's tree could not be shown.
        sprawdz();
        throw;
    }
    sprawdz();
}

std::optional<Kategoria> Katalog::undoDelete()
{
    if (!m_held)
        return std::nullopt;
    const HeldDelete o = std::move(*m_held);
    m_held.reset();
    const Kategoria k = o.kategoria;
    const int row = k == Kategoria::Filmy ? filmy.restore(o.wpis) : lista(k).restore(o.wpis);
    grid(k).setSelectedRow(row);
    changedMark(k) = true;
    // The deletion closed a lent entry's loan; back in the catalogue, lent,
    // it has an open one again, from a day the journal does not know.
    zaimportowano();
    return k;
}

void Katalog::dropHeldDelete()
{
    if (!m_held)
        return;
    const HeldDelete o = std::move(*m_held);
    m_held.reset();
    for (const HeldEntry::MovedFile &m : o.wpis.pliki)
        dropHeldFile(m.held, m.path);
}
