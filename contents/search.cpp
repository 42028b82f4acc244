// SPDX-License-Identifier: GPL-3.0-or-later
// The search through a category's tree files: every press of "Znajdź" finds
// the next line, entry after entry in grid order, that holds the upper-cased
// text, and shows it in the grid and the tree view.

#include "contents/search.h"

#include "contents/contentstree.h"
#include "model/cp1250.h"
#include "model/error.h"
#include "model/listamuzyka.h"
#include "storage/linefile.h"

bool listaMuzyka::znajdzDalej(const QByteArray &tekst, qint32 &nrWpisu, qint32 &nrLinii)
{
    if (nrWpisu < 0)
        nrWpisu = 0;
    if (nrWpisu >= ilosc)
        return false;
    // Every line is tested on its own: the empty text, and a text holding a
    // line end (pasted into the field), occur in no line.
    if (tekst.isEmpty() || tekst.contains('\r') || tekst.contains('\n')) {
        nrLinii = 0;
        return false;
    }
    const UpperSearch search(tekst);
    QByteArray bytes;
    muzyka *e = element(nrWpisu);
    for (qint32 i = nrWpisu; e && i < ilosc; ++i, e = e->nastepny) {
        biezacy = e;
        const QString path = treePath(e);
        try {
            LineFile::readInto(path, bytes);
        } catch (const PlytomirError &) {
            // An unreadable tree file is reported once; the next press goes on
            // with the following entry.
            nrWpisu = i + 1;
            nrLinii = 0;
            throw;
        }
        LineFile::Reader lines(bytes);
        const qint32 first = i == nrWpisu ? nrLinii : 0;
        for (qint32 l = 0; l < first && !lines.atEnd(); ++l)
            lines.skip();
        const char *hit = search.find(lines.position(), lines.end());
        if (hit == lines.end()) {
            nrLinii = 0;
            continue;
        }
        // The hit's line: the lines that end before it.
        qint32 line = first;
        for (lines.skip(); lines.position() <= hit; lines.skip())
            ++line;
        siatka->setSelectedRow(i);
        try {
            drzewo->load(path);
            drzewo->selectNode(drzewo->nodeAt(line));
        } catch (const PlytomirError &) {
            // A tree file the reader rejects: reported, and passed over next time.
            nrWpisu = i + 1;
            nrLinii = 0;
            throw;
        }
        nrWpisu = i;
        nrLinii = line + 1;
        return true;
    }
    return false;
}
