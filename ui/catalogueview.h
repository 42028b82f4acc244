// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the windows beside the main window (the live search, the discs out,
// the disc notice) reach it by: the catalogue it shows and the few things
// they ask of it. None of them knows the main window's form.

#include "model/kategoria.h"

#include <QString>

class Katalog;
class QAbstractItemView;
class QWidget;

class CatalogueView {
public:
    virtual ~CatalogueView() = default;

    virtual Katalog &catalogue() = 0;
    // The window the others stand beside, and own.
    virtual QWidget *mainWindow() = 0;
    // Shows the entry at a row of its category: its tab, its grid row
    // selected and, with a node (its pre-order place in the entry's contents
    // tree), the tree loaded and the node selected; the focus goes there.
    // False when the row is no longer there.
    virtual bool showEntry(Kategoria k, int row, int node = -1) = 0;
    // Changes the entry at a row as F4 does, its contents scanned again from
    // a folder; the old version goes once the new one is stored.
    virtual void rescanEntry(Kategoria k, int row, const QString &folder) = 0;
    // A new entry of a category from a folder, its name proposed.
    virtual void addEntry(Kategoria k, const QString &name, const QString &folder) = 0;
    // Returns the disc at a row, as Backspace in its grid does.
    virtual void returnDisc(Kategoria k, int row) = 0;
    // The grid a category's entries are shown in.
    virtual QAbstractItemView *gridView(Kategoria k) = 0;
};
