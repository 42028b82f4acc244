// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The catalogue's one feed of changes. Whatever the catalogue changes, or is
// told was changed (an entry a dialog added, a tree file written), it
// announces here once the change is done, saying what changed. Whoever keeps
// something that depends on the catalogue (the autosave, the search index's
// tree files, the open windows, the counts) follows the feed: no step that
// changes the catalogue has to know who they are.

#include "model/kategoria.h"

#include <QByteArray>
#include <QObject>
#include <QString>

struct CatalogueChange {
    enum class Kind { EntryAdded, EntryModified, EntryDeleted, EntryRestored, Lent, Returned, TreeWritten, Imported };
    Kind kind;
    Kategoria kategoria;
    // The entry's key (its picture's name); a modified entry's new
    // version's. Empty where no one entry is meant (an import).
    QByteArray key;
    QString treeFile; // the file written, for TreeWritten
};

class ChangeFeed : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    void announce(const CatalogueChange &change) { emit changed(change); }

signals:
    void changed(const CatalogueChange &change);
};
