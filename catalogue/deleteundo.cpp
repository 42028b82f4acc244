// SPDX-License-Identifier: GPL-3.0-or-later
// The one Delete that can be undone: the last one of the run, of a grid or of
// a contents tree. A grid's entry's files wait under hidden names beside
// where they stood until the undo moves them back, or the next Delete or the
// end of the session deletes them. A tree's branch is kept as the tree file
// stood before the Delete.
#include "catalogue/katalog.h"
#include "model/cp1250.h"
#include "model/error.h"
#include "model/messages.h"
#include "storage/linefile.h"
#include "storage/picturestore.h"

void Katalog::deleteEntry(Kategoria k, int row, PictureDisplay *image)
{
    dropHeldDelete();
    const auto ile = [&] { return k == Kategoria::Filmy ? filmy.ilosc : lista(k).ilosc; };
    const qint32 przed = ile();
    const QByteArray klucz = kluczWiersza(k, row);
    changedMark(k) = true;
    m_held.emplace(HeldDelete{k, {}, usuwany(k, row)});
    // Nothing was deleted (no entry at the row): nothing to undo, and the
    // loans stay the entry's. What was deleted is announced, even when its
    // neighbour's tree could not be shown.
    const auto sprawdz = [&] {
        if (ile() == przed) {
            if (wypozyczenia.bringBack(m_held->wypozyczenia))
                zmienioneWypozyczenia = true;
            m_held.reset();
        } else {
            announce({CatalogueChange::Kind::EntryDeleted, k, klucz, {}});
        }
    };
    try {
        grid(k).setSelectedRow(row);
        if (k == Kategoria::Filmy)
            filmy.usun(image, &m_held->wpis);
        else
            lista(k).usun(image, &m_held->wpis);
    } catch (...) {
        sprawdz();
        throw;
    }
    sprawdz();
}

std::optional<Katalog::Undone> Katalog::undoDelete()
{
    if (m_heldBranch) {
        HeldBranch h = std::move(*m_heldBranch);
        m_heldBranch.reset();
        return undoBranch(std::move(h));
    }
    if (!m_held)
        return std::nullopt;
    // Another program may have put files of its own under the entry's
    // numbers meanwhile: the entry would come back showing them, and its own
    // would go. Then nothing comes back and the Delete stays held, for an
    // undo once those names are free again.
    QStringList zajete;
    for (const HeldEntry::MovedFile &m : m_held->wpis.pliki)
        if (!heldPlaceFree(m.held, m.path))
            zajete << m.path;
    if (!zajete.isEmpty()) {
        Messages::show(QString::fromUtf8("Nie można cofnąć usunięcia wpisu „%1”: pod nazwami jego plików są już "
                                         "inne pliki:\n%2\n\nNic nie zostało przywrócone. Gdy tamte pliki "
                                         "zostaną przeniesione, Ctrl+Z przywróci wpis.")
                           .arg(cp1250::toUnicode(m_held->wpis.nazwa), zajete.join(u'\n')));
        return std::nullopt;
    }
    const HeldDelete o = std::move(*m_held);
    m_held.reset();
    const Kategoria k = o.kategoria;
    const int row = k == Kategoria::Filmy ? filmy.restore(o.wpis) : lista(k).restore(o.wpis);
    grid(k).setSelectedRow(row);
    // Its loans come back with it, the one the deletion ended open again.
    if (wypozyczenia.bringBack(o.wypozyczenia))
        zmienioneWypozyczenia = true;
    if (wypozyczenia.reconcile(loanEntries(), m_bezZapisu))
        zmienioneWypozyczenia = true;
    announce({CatalogueChange::Kind::EntryRestored, k, kluczWiersza(k, row), {}});
    return Undone{k, -1, -1};
}

void Katalog::dropHeldDelete()
{
    m_heldBranch.reset();
    if (!m_held)
        return;
    const HeldDelete o = std::move(*m_held);
    m_held.reset();
    for (const HeldEntry::MovedFile &m : o.wpis.pliki)
        if (!m.held.isEmpty())
            dropHeldFile(m.held, m.path);
}

void Katalog::deleteBranch(Kategoria k, int row)
{
    ContentsTree &t = tree(k);
    ContentsTree::Node *wybrany = t.selectedNode();
    if (!wybrany)
        return;
    dropHeldDelete();
    listaMuzyka &l = lista(k);
    ::muzyka *e = l.element(row);
    std::optional<HeldBranch> h;
    if (e) {
        h.emplace(HeldBranch{k, e, l.treePath(e), t.absoluteIndexOf(wybrany), t.fileBytes(), {}, e->maZawartosc()});
        // A file the program did not write (spaces for TABs, LF line ends)
        // comes back as it was, when it holds just what the tree shows.
        try {
            const QByteArray dysk = LineFile::readAll(h->plik);
            if (dysk != h->przed) {
                ContentsTree odczyt;
                odczyt.load(h->plik);
                if (odczyt.fileBytes() == h->przed)
                    h->przed = dysk;
            }
        } catch (const PlytomirError &) {
            // Not readable as a tree: the tree shown is what comes back.
        }
    }
    ContentsTree::Node *rodzic = t.parentOf(wybrany);
    t.deleteNode(wybrany);
    changedMark(k) = true;
    if (e) {
        t.save(h->plik); // announced by the tree
        e->setMaZawartosc(!t.isEmpty() && t.hasChildrenMark(t.firstNode()));
        h->po = t.fileBytes();
        m_heldBranch = std::move(h);
    }
    t.selectNode(rodzic);
}

std::optional<Katalog::Undone> Katalog::undoBranch(HeldBranch h)
{
    const Kategoria k = h.kategoria;
    listaMuzyka &l = lista(k);
    int row = 0;
    ::muzyka *e = l.pierwszy;
    while (e && e != h.wpis) {
        e = e->nastepny;
        ++row;
    }
    // The entry deleted, or its tree changed since (edited, scanned again):
    // the branch has no place to go back to.
    if (!e || l.treePath(e) != h.plik)
        return std::nullopt;
    try {
        if (LineFile::readAll(h.plik) != h.po)
            return std::nullopt;
    } catch (const PlytomirError &) {
        return std::nullopt;
    }
    LineFile::writeAll(h.plik, h.przed);
    e->setMaZawartosc(h.maZawartosc);
    changedMark(k) = true;
    announce({CatalogueChange::Kind::TreeWritten, k, e->zdjecie().toByteArray(), h.plik});
    return Undone{k, row, h.wezel};
}
