// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Finding the search text in tree files: the upper-cased text in the raw
// Windows-1250 bytes, case ignored as the search step ignores it (Polish
// letters included), line by line.

#include "contents/treelines.h"
#include "model/cp1250.h"

#include <QByteArray>
#include <array>
#include <cstring>
#include <utility>
#include <vector>

// Boyer-Moore-Horspool over the upper-cased text without upper-casing it
// first: the shift table is built over raw bytes through the upper-case
// table, so a press reads each tree file once and skips most of its bytes.
class UpperSearch {
public:
    explicit UpperSearch(const QByteArray &pattern) : m_pattern(pattern), m_upper(cp1250::upperTable())
    {
        const qsizetype m = pattern.size();
        m_skip.fill(m);
        for (int c = 0; c < 256; ++c)
            for (qsizetype j = 0; j + 1 < m; ++j)
                if (char(m_upper[c]) == pattern[j])
                    m_skip[size_t(c)] = m - 1 - j;
    }

    bool isEmpty() const { return m_pattern.isEmpty(); }

    // The first occurrence in [from, end), or end; the text must not be empty.
    const char *find(const char *from, const char *end) const
    {
        const qsizetype m = m_pattern.size();
        const char *p = m_pattern.constData();
        const char last = p[m - 1];
        for (const char *at = from; end - at >= m;) {
            const unsigned char c = static_cast<unsigned char>(at[m - 1]);
            if (char(m_upper[c]) == last) {
                qsizetype j = m - 2;
                while (j >= 0 && char(m_upper[static_cast<unsigned char>(at[j])]) == p[j])
                    --j;
                if (j < 0)
                    return at;
            }
            at += m_skip[c];
        }
        return end;
    }

private:
    QByteArray m_pattern;
    const unsigned char *m_upper;
    std::array<qsizetype, 256> m_skip;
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
