// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Finding the search text in tree files: the upper-cased text in the raw
// Windows-1250 bytes, case ignored as the search step ignores it (Polish
// letters included), line by line.

#include "contents/foldedfind.h"
#include "contents/treelines.h"
#include "model/cp1250.h"

#include <QByteArray>
#include <cstring>
#include <utility>
#include <vector>

// The step search's matcher: the upper-cased text in the raw bytes.
class UpperSearch : public FoldedFind {
public:
    explicit UpperSearch(const QByteArray &pattern) : FoldedFind(pattern, cp1250::upperTable()) {}
};

// Every line of a tree file's bytes that holds the text, once per line, in
// file order: f(lineIndex, path), the path being the texts of the nodes from
// the root down to the node of that line. A tree file the tree reader
// rejects (a level error) throws after the hits before the bad line.
template <class F>
void forEachHit(const QByteArray &data, const UpperSearch &search, F &&f)
{
    if (search.isEmpty()) // the empty text occurs nowhere
        return;
    std::vector<std::pair<const char *, qsizetype>> path;
    TreeLines::Walker lines(data);
    const char *end = data.constData() + data.size();
    if (const void *nul = memchr(data.constData(), '\0', size_t(data.size())))
        end = static_cast<const char *>(nul);
    qsizetype index = -1;
    for (const char *from = data.constData();;) {
        const char *hit = search.find(from, end);
        if (hit == end)
            return;
        // The nodes of the lines up to the one that holds the hit.
        while (!lines.atEnd() && lines.position() <= hit) {
            const TreeLines::Node node = lines.next();
            path.resize(size_t(node.level));
            path.emplace_back(node.text, node.length);
            ++index;
        }
        f(index, std::as_const(path));
        from = lines.position();
    }
}
