#pragma once
// The directory scan: builds an entry's contents tree from a folder (normally
// the root of a disc) in the category's tree view and writes its tree file.
//
// Folders are native paths ending with "/"; the folder "/" alone means that
// no folder was given. Under each node stand first the subfolders, then the
// files whose names match the mask, each group in the order of their name
// bytes; hidden entries (a name beginning with ".") never appear.

#include "contents/contentstree.h"

#include <QByteArray>
#include <QString>

class listaMuzyka;

// Scans `folder` down to `depth` folder levels under a root with `rootText`,
// writes the tree file katalogDrzew + treeFileName and brings the view back to
// the entry selected in the grid, if any. True when the root got children.
// "Cannot create file %s" when the tree file cannot be written (the view is
// brought back first).
bool skanuj(listaMuzyka &lista, const QByteArray &rootText, const QString &folder,
            const QByteArray &treeFileName, const QByteArray &mask, qint32 depth);

// Lists one folder under `parent` and each of its subfolders with one level
// less; the mask (Windows-1250, "*" and "?", letters in any case) picks the
// files, the empty mask none.
void dodajKatalog(listaMuzyka &lista, const QString &folder, const QByteArray &mask,
                  ContentsTree::Node *parent, qint32 depth);
