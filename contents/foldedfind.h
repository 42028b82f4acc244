// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Finding a text in Windows-1250 bytes through a 256-byte folding table
// (upper-casing, or upper-casing with the Polish letters taken to their base
// letters), without folding the bytes first: Boyer-Moore-Horspool whose shift
// table is built over raw bytes through the folding table, so a long text is
// read once and most of its bytes are skipped.

#include <QByteArray>
#include <array>

class FoldedFind {
public:
    // The pattern is already folded by the same table.
    FoldedFind(const QByteArray &pattern, const unsigned char *table) : m_pattern(pattern), m_table(table)
    {
        const qsizetype m = pattern.size();
        m_skip.fill(m);
        for (int c = 0; c < 256; ++c)
            for (qsizetype j = 0; j + 1 < m; ++j)
                if (char(m_table[c]) == pattern[j])
                    m_skip[size_t(c)] = m - 1 - j;
    }

    bool isEmpty() const { return m_pattern.isEmpty(); }
    const QByteArray &pattern() const { return m_pattern; }
    const unsigned char *table() const { return m_table; }

    // The first occurrence in [from, end), or end; the pattern must not be empty.
    const char *find(const char *from, const char *end) const
    {
        const qsizetype m = m_pattern.size();
        const char *p = m_pattern.constData();
        const char last = p[m - 1];
        for (const char *at = from; end - at >= m;) {
            const unsigned char c = static_cast<unsigned char>(at[m - 1]);
            if (char(m_table[c]) == last) {
                qsizetype j = m - 2;
                while (j >= 0 && char(m_table[static_cast<unsigned char>(at[j])]) == p[j])
                    --j;
                if (j < 0)
                    return at;
            }
            at += m_skip[c];
        }
        return end;
    }
    bool in(const char *from, const char *end) const { return find(from, end) != end; }

private:
    QByteArray m_pattern;
    const unsigned char *m_table;
    std::array<qsizetype, 256> m_skip;
};
