// The search through a category's tree files: every press of "Znajdź" finds
// the next line, entry after entry in grid order, that holds the upper-cased
// text, and shows it in the grid and the tree view.

#include "contents/contentstree.h"
#include "model/cp1250.h"
#include "model/error.h"
#include "model/listamuzyka.h"
#include "storage/linefile.h"

#include <array>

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

} // namespace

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
