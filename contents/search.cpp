// The search through a category's tree files: every press of "Znajdź" finds
// the next line, entry after entry in grid order, that holds the upper-cased
// text, and shows it in the grid and the tree view.

#include "contents/contentstree.h"
#include "model/cp1250.h"
#include "model/error.h"
#include "model/listamuzyka.h"
#include "storage/linefile.h"

#include <array>
#include <cstring>

namespace {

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

    // The first occurrence in [from, end), or end.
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

// Steps over one line end (CR LF, a lone CR or a lone LF) at p.
const char *pastLineEnd(const char *p, const char *end)
{
    if (*p == '\r' && p + 1 < end && p[1] == '\n')
        return p + 2;
    return p + 1;
}

// The start of line `line` (counted from 0), or end when the text has fewer lines.
const char *lineStart(const char *p, const char *end, qint32 line)
{
    for (; line > 0 && p < end; --line) {
        while (p < end && *p != '\r' && *p != '\n')
            ++p;
        if (p < end)
            p = pastLineEnd(p, end);
    }
    return p;
}

// The number of line ends in [p, hit).
qint32 linesBefore(const char *p, const char *hit)
{
    qint32 n = 0;
    while (p < hit) {
        if (*p == '\r' || *p == '\n') {
            p = pastLineEnd(p, hit + 1);
            ++n;
        } else {
            ++p;
        }
    }
    return n;
}

} // namespace

bool listaMuzyka::znajdzDalej(const QByteArray &tekst, qint32 &nrWpisu, qint32 &nrLinii)
{
    if (nrWpisu < 0)
        nrWpisu = 0;
    if (nrWpisu >= ilosc)
        return false;
    if (tekst.isEmpty()) { // the empty text occurs nowhere
        nrLinii = 0;
        return false;
    }
    const UpperSearch search(tekst);
    QByteArray bytes;
    muzyka *e = element(nrWpisu);
    for (qint32 i = nrWpisu; e && i < ilosc; ++i, e = e->nastepny) {
        biezacy = e;
        const QString path = sciezkaDrzewa(e);
        try {
            LineFile::readInto(path, bytes);
        } catch (const PlytomirError &) {
            // An unreadable tree file is reported once; the next press goes on
            // with the following entry.
            nrWpisu = i + 1;
            nrLinii = 0;
            throw;
        }
        const char *begin = bytes.constData();
        const char *end = begin + bytes.size();
        if (const void *nul = memchr(begin, '\0', size_t(bytes.size())))
            end = static_cast<const char *>(nul);
        const qint32 first = i == nrWpisu ? nrLinii : 0;
        const char *from = lineStart(begin, end, first);
        const char *hit = search.find(from, end);
        if (hit == end) {
            nrLinii = 0;
            continue;
        }
        const qint32 line = first + linesBefore(from, hit);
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
