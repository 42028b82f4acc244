#include "contents/scan.h"

#include "model/cp1250.h"
#include "model/listamuzyka.h"

#include <QFile>
#include <algorithm>
#include <cstring>
#include <dirent.h>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

bool isAscii(const char *s, size_t n)
{
    for (size_t i = 0; i < n; ++i)
        if (static_cast<unsigned char>(s[i]) >= 0x80)
            return false;
    return true;
}

char asciiLower(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c + ('a' - 'A')) : c;
}

// "*" any run, "?" one character, anything else itself; the callers fold the
// case of both sides. Greedy with a return to the last "*", linear in practice.
template <class C>
bool wildcardMatch(const C *p, size_t pn, const C *s, size_t sn)
{
    size_t pi = 0, si = 0;
    size_t starP = size_t(-1), starS = 0;
    while (si < sn) {
        if (pi < pn && p[pi] == C('*')) {
            starP = ++pi;
            starS = si;
        } else if (pi < pn && (p[pi] == C('?') || p[pi] == s[si])) {
            ++pi;
            ++si;
        } else if (starP != size_t(-1)) {
            pi = starP;
            si = ++starS;
        } else {
            return false;
        }
    }
    while (pi < pn && p[pi] == C('*'))
        ++pi;
    return pi == pn;
}

// The mask as the file services match it: one pattern (a ";" or "[" is just a
// character), letters in any case, "?" one character of the name, not one
// byte. Names and masks of plain ASCII, the usual case, are matched as bytes.
class Mask {
public:
    explicit Mask(const QByteArray &mask)
        : m_ascii(isAscii(mask.constData(), size_t(mask.size()))),
          m_wide(cp1250::toUnicode(mask).toCaseFolded().toUcs4())
    {
        for (char c : mask)
            m_bytes.push_back(asciiLower(c));
    }

    bool isEmpty() const { return m_wide.isEmpty(); }

    bool matches(const char *name, size_t n) const
    {
        if (m_ascii && isAscii(name, n)) {
            std::string lower(name, n);
            std::transform(lower.begin(), lower.end(), lower.begin(), asciiLower);
            return wildcardMatch(m_bytes.data(), m_bytes.size(), lower.data(), lower.size());
        }
        const QList<uint> wide =
            QFile::decodeName(QByteArray::fromRawData(name, qsizetype(n))).toCaseFolded().toUcs4();
        return wildcardMatch(m_wide.constData(), size_t(m_wide.size()), wide.constData(), size_t(wide.size()));
    }

private:
    bool m_ascii;
    std::string m_bytes;
    QList<uint> m_wide;
};

// A disk name as a node text. ASCII is the same in UTF-8 and Windows-1250;
// the tree mends CR and LF.
QByteArray nodeText(const char *name, size_t n)
{
    if (isAscii(name, n))
        return QByteArray(name, qsizetype(n));
    return cp1250::fromFileName(QFile::decodeName(QByteArray::fromRawData(name, qsizetype(n))));
}

class Scanner {
public:
    Scanner(ContentsTree &tree, const QByteArray &mask) : m_tree(tree), m_mask(mask) {}

    void addFolder(QByteArray &path, ContentsTree::Node *parent, qint32 depth);

private:
    struct Entry {
        size_t offset;
        size_t length;
        bool folder;
    };
    struct Id {
        dev_t dev;
        ino_t ino;
        bool operator==(const Id &) const = default;
    };

    bool list(const QByteArray &path, std::string &names, std::vector<Entry> &entries);

    ContentsTree &m_tree;
    Mask m_mask;
    // The folders on the path being listed: a folder met again through a
    // symbolic link to one of them would be listed without end.
    std::vector<Id> m_ancestors;
};

// Reads one folder: the visible subfolders and the files the mask picks, in
// the order of their name bytes. False when the folder cannot be listed or is
// one of its own ancestors.
bool Scanner::list(const QByteArray &path, std::string &names, std::vector<Entry> &entries)
{
    DIR *dir = opendir(path.constData());
    if (!dir)
        return false;
    struct stat st;
    if (fstat(dirfd(dir), &st) == 0) {
        const Id id{st.st_dev, st.st_ino};
        if (std::find(m_ancestors.begin(), m_ancestors.end(), id) != m_ancestors.end()) {
            closedir(dir);
            return false;
        }
        m_ancestors.push_back(id);
    } else {
        m_ancestors.push_back({0, 0});
    }
    while (const dirent *e = readdir(dir)) {
        const char *name = e->d_name;
        if (name[0] == '.')
            continue;
        bool folder = e->d_type == DT_DIR;
        if (e->d_type == DT_LNK || e->d_type == DT_UNKNOWN)
            folder = fstatat(dirfd(dir), name, &st, 0) == 0 && S_ISDIR(st.st_mode);
        const size_t n = strlen(name);
        if (!folder && (m_mask.isEmpty() || !m_mask.matches(name, n)))
            continue;
        entries.push_back({names.size(), n, folder});
        names.append(name, n);
    }
    closedir(dir);
    std::sort(entries.begin(), entries.end(), [&](const Entry &a, const Entry &b) {
        const int c = memcmp(names.data() + a.offset, names.data() + b.offset, std::min(a.length, b.length));
        return c != 0 ? c < 0 : a.length < b.length;
    });
    return true;
}

void Scanner::addFolder(QByteArray &path, ContentsTree::Node *parent, qint32 depth)
{
    if (depth <= 0)
        return;
    std::string names;
    std::vector<Entry> entries;
    if (!list(path, names, entries))
        return;
    const qsizetype pathLength = path.size();
    for (const Entry &e : entries) {
        if (!e.folder)
            continue;
        const char *name = names.data() + e.offset;
        ContentsTree::Node *node = m_tree.addChild(parent, nodeText(name, e.length));
        path.append(name, qsizetype(e.length)).append('/');
        addFolder(path, node, depth - 1);
        path.truncate(pathLength);
    }
    for (const Entry &e : entries)
        if (!e.folder)
            m_tree.addChild(parent, nodeText(names.data() + e.offset, e.length));
    m_ancestors.pop_back();
}

// What a click on the grid row shows: the selected entry's root alone, with
// an expand button when the entry has contents.
void showSelectedRoot(listaMuzyka &lista)
{
    const int row = lista.siatka->selectedRow();
    muzyka *e = lista.element(row);
    if (!e)
        return;
    ContentsTree &tree = *lista.drzewo;
    ContentsTree::Node *root = tree.firstNode();
    tree.deleteChildren(root);
    tree.setText(root, lista.siatka->cell(0, row));
    tree.setHasChildrenMark(root, e->maZawartosc);
}

} // namespace

void dodajKatalog(listaMuzyka &lista, const QString &folder, const QByteArray &mask,
                  ContentsTree::Node *parent, qint32 depth)
{
    QByteArray path = QFile::encodeName(folder);
    if (!path.isEmpty() && !path.endsWith('/'))
        path.append('/');
    Scanner(*lista.drzewo, mask).addFolder(path, parent, depth);
}

bool skanuj(listaMuzyka &lista, const QByteArray &rootText, const QString &folder,
            const QByteArray &treeFileName, const QByteArray &mask, qint32 depth)
{
    ContentsTree &tree = *lista.drzewo;
    // Suspended before the clearing, so that the views see one reset.
    tree.suspendRepaint();
    try {
        tree.clear();
        ContentsTree::Node *root = tree.addRoot(rootText);
        if (folder != QLatin1String("/"))
            dodajKatalog(lista, folder, mask, root, depth);
    } catch (...) {
        tree.resumeRepaint();
        throw;
    }
    tree.resumeRepaint();

    try {
        tree.save(lista.katalogDrzew + cp1250::toFileName(treeFileName));
    } catch (...) {
        showSelectedRoot(lista);
        throw;
    }
    const bool found = tree.hasChildrenMark(tree.firstNode());
    showSelectedRoot(lista);
    return found;
}
