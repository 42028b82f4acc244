// SPDX-License-Identifier: GPL-3.0-or-later
#include "catalogue/discmatch.h"

#include "catalogue/katalog.h"
#include "contents/treelines.h"
#include "model/cp1250.h"

#include <QFile>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

namespace {

// Scores from here up are a match one can rely on; below the lower one the
// disc is taken for one the catalogue does not hold. Measured on a generated
// shelf of discs with shared folder names and numbered volumes (bench).
constexpr double kPewne = 0.75;
constexpr double kMozliwe = 0.55;

bool ascii(const char *p, qsizetype n)
{
    for (qsizetype i = 0; i < n; ++i)
        if (static_cast<unsigned char>(p[i]) >= 0x80)
            return false;
    return true;
}

// A name on the disk as the scan stores it in a tree.
QByteArray nodeText(const char *name, qsizetype n)
{
    if (ascii(name, n))
        return QByteArray(name, n);
    return cp1250::fromFileName(QFile::decodeName(QByteArray(name, n)));
}

// A letter or digit as a word compares it: upper case, no diacritics; 0 for
// any other character.
char16_t wordChar(QChar c)
{
    if (c.unicode() < 0x80) {
        const char16_t u = c.unicode();
        if (u >= 'a' && u <= 'z')
            return char16_t(u - 'a' + 'A');
        if ((u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9'))
            return u;
        return 0;
    }
    if (!c.isLetterOrNumber())
        return 0;
    if (c == u'ł' || c == u'Ł')
        return u'L';
    const QString d = c.decomposition();
    const QChar base = d.isEmpty() ? c : d.at(0);
    return base.toUpper().unicode();
}

} // namespace

QList<QByteArray> discWords(const QByteArray &text)
{
    QList<QByteArray> words;
    const QString u = cp1250::toUnicode(text);
    QString word;
    bool digits = false;
    auto end = [&] {
        if (!word.isEmpty())
            words << word.toUtf8();
        word.clear();
    };
    for (QChar c : u) {
        const char16_t w = wordChar(c);
        if (!w) {
            end();
            continue;
        }
        const bool digit = QChar(w).isDigit();
        if (!word.isEmpty() && digit != digits)
            end();
        digits = digit;
        word += QChar(w);
    }
    end();
    return words;
}

QByteArray discNameKey(const QByteArray &text)
{
    return cp1250::toUpper(text);
}

DiscListing DiscListing::read(const QString &folder, const QString &label)
{
    DiscListing disc;
    QString name = label;
    if (name.isEmpty()) {
        QString f = folder;
        while (f.size() > 1 && f.endsWith(u'/'))
            f.chop(1);
        name = f.mid(f.lastIndexOf(u'/') + 1);
    }
    disc.label = cp1250::fromFileName(name);
    const QByteArray path = QFile::encodeName(folder);
    DIR *dir = ::opendir(path.constData());
    if (!dir)
        return disc;
    const int fd = ::dirfd(dir);
    while (const dirent *e = ::readdir(dir)) {
        const qsizetype n = qsizetype(std::strlen(e->d_name));
        if (e->d_name[0] == '.') // hidden, and "." and ".."
            continue;
        bool folderEntry = e->d_type == DT_DIR;
        if (e->d_type == DT_UNKNOWN || e->d_type == DT_LNK) {
            struct stat st;
            folderEntry = ::fstatat(fd, e->d_name, &st, 0) == 0 && S_ISDIR(st.st_mode);
        }
        disc.names.append({nodeText(e->d_name, n), folderEntry});
    }
    ::closedir(dir);
    return disc;
}

QString DiscMatch::confidenceText(DiscConfidence c)
{
    return c == DiscConfidence::Pewne ? QStringLiteral("pewne") : QStringLiteral("możliwe");
}

QString DiscIndex::notInCatalogueText()
{
    return QStringLiteral("nie ma w katalogu");
}

bool DiscIndex::readFirstLevel(const QString &path, QByteArray &root, QList<QByteArray> &firstLevel)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    TreeLines::Walker lines(bytes);
    try {
        bool first = true;
        while (!lines.atEnd()) {
            const TreeLines::Node node = lines.next();
            if (first)
                root = node.copy();
            else if (node.level == 1)
                firstLevel << node.copy();
            first = false;
        }
    } catch (const PlytomirError &) {
        // A level jump ends the tree where the tree view's reader ends it.
    }
    return true;
}

void DiscIndex::build(Katalog &katalog)
{
    for (const OpisKategorii &o : kategorie) {
        if (o.kategoria == Kategoria::Filmy)
            continue;
        const listaMuzyka &lista = katalog.lista(o.kategoria);
        QByteArray root;
        QList<QByteArray> first;
        for (const muzyka *m = lista.pierwszy; m; m = m->nastepny) {
            root.clear();
            first.clear();
            if (!readFirstLevel(lista.treePath(m), root, first) || root.isEmpty())
                root = m->nazwa().toByteArray();
            add(o.kategoria, m->nazwa().toByteArray(), m->gdzie().toByteArray(), m->plikDrzewa().toByteArray(), root,
                first);
        }
    }
}

int DiscIndex::termOf(QHash<QByteArray, int> &ids, std::vector<Term> &terms, const QByteArray &key)
{
    auto it = ids.constFind(key);
    if (it != ids.constEnd())
        return it.value();
    const int id = int(terms.size());
    ids.insert(key, id);
    terms.emplace_back();
    return id;
}

void DiscIndex::add(Kategoria k, const QByteArray &nazwa, const QByteArray &gdzie, const QByteArray &plikDrzewa,
                    const QByteArray &root, const QList<QByteArray> &firstLevel)
{
    const int id = int(m_discs.size());
    Disc disc{k, nazwa, gdzie, plikDrzewa, {}, {}};
    for (const QByteArray &n : firstLevel) {
        const int t = termOf(m_nameIds, m_names, discNameKey(n));
        if (m_names[size_t(t)].discs.empty() || m_names[size_t(t)].discs.back() != id) {
            m_names[size_t(t)].discs.push_back(id);
            disc.names.push_back(t);
        }
    }
    for (const QByteArray &w : discWords(root)) {
        const int t = termOf(m_tokenIds, m_tokens, w);
        if (m_tokens[size_t(t)].discs.empty() || m_tokens[size_t(t)].discs.back() != id) {
            m_tokens[size_t(t)].discs.push_back(id);
            disc.tokens.push_back(t);
        }
    }
    m_discs.push_back(std::move(disc));
    m_weighed = false;
}

// How much sharing a name (or a word) says: the fewer discs have it, the
// more; one nobody has weighs as one a single disc has.
double DiscIndex::nameWeight(int df) const
{
    return std::log(1.0 + double(m_discs.size()) / double(std::max(df, 1)));
}

void DiscIndex::weigh() const
{
    if (m_weighed)
        return;
    m_nameW.resize(m_names.size());
    for (size_t t = 0; t < m_names.size(); ++t)
        m_nameW[t] = nameWeight(int(m_names[t].discs.size()));
    m_tokenW.resize(m_tokens.size());
    for (size_t t = 0; t < m_tokens.size(); ++t)
        m_tokenW[t] = nameWeight(int(m_tokens[t].discs.size()));
    m_discNameW.assign(m_discs.size(), 0.0);
    m_discTokenW.assign(m_discs.size(), 0.0);
    for (size_t d = 0; d < m_discs.size(); ++d) {
        for (int t : m_discs[d].names)
            m_discNameW[d] += m_nameW[size_t(t)];
        for (int t : m_discs[d].tokens)
            m_discTokenW[d] += m_tokenW[size_t(t)];
    }
    m_sharedW.assign(m_discs.size(), 0.0);
    m_dirW.assign(m_discs.size(), 0.0);
    m_labelW.assign(m_discs.size(), 0.0);
    m_nameSeen.assign(m_names.size(), 0);
    m_weighed = true;
}

QList<DiscMatch> DiscIndex::identify(const DiscListing &disc, int limit) const
{
    QList<DiscMatch> matches;
    if (m_discs.empty())
        return matches;
    weigh();
    m_touched.clear();
    auto touch = [&](int d) {
        if (m_sharedW[size_t(d)] == 0.0 && m_dirW[size_t(d)] == 0.0 && m_labelW[size_t(d)] == 0.0)
            m_touched.push_back(d);
    };

    // The disc's names against the trees' first levels. A name the listing
    // repeats (in another case) counts once, as it first stands: a name the
    // index knows is told by its term, marked with the query's number; one
    // it does not know weighs only as a folder, so only folders among those
    // are kept, each by the place of its first showing (-1 once a file of
    // the same key came before it). Each name's key is made in one buffer.
    const double unseen = nameWeight(0);
    double dirsW = 0.0;
    if (++m_query == 0) {
        m_nameSeen.assign(m_names.size(), 0);
        m_query = 1;
    }
    QByteArray key;
    const auto keyOf = [&key](const QByteArray &text) -> const QByteArray & { // as discNameKey()
        key.resize(text.size());
        char *k = key.data();
        for (qsizetype i = 0; i < text.size(); ++i)
            k[i] = cp1250::toUpper(text[i]);
        return key;
    };
    QHash<QByteArray, qsizetype> newFolders;
    for (qsizetype i = 0; i < disc.names.size(); ++i)
        if (disc.names[i].folder && !m_nameIds.contains(keyOf(disc.names[i].text)) && !newFolders.contains(key))
            newFolders.insert(key, i);
    for (qsizetype i = 0; i < disc.names.size(); ++i) {
        const DiscListing::Name &n = disc.names[i];
        const auto it = m_nameIds.constFind(keyOf(n.text));
        if (it == m_nameIds.constEnd()) {
            const auto f = newFolders.isEmpty() ? newFolders.end() : newFolders.find(key);
            if (f == newFolders.end())
                continue;
            if (!n.folder && i < f.value())
                f.value() = -1;
            else if (n.folder && f.value() == i)
                dirsW += unseen;
            continue;
        }
        const size_t t = size_t(it.value());
        if (m_nameSeen[t] == m_query)
            continue;
        m_nameSeen[t] = m_query;
        const double w = m_nameW[t];
        if (n.folder)
            dirsW += w;
        for (int d : m_names[t].discs) {
            touch(d);
            m_sharedW[size_t(d)] += w;
            if (n.folder)
                m_dirW[size_t(d)] += w;
        }
    }

    // The label against the roots.
    double labelW = 0.0;
    QList<QByteArray> words = discWords(disc.label);
    std::sort(words.begin(), words.end());
    words.erase(std::unique(words.begin(), words.end()), words.end());
    for (const QByteArray &w : words) {
        const auto it = m_tokenIds.constFind(w);
        if (it == m_tokenIds.constEnd()) {
            labelW += unseen;
            continue;
        }
        const double tw = m_tokenW[size_t(it.value())];
        labelW += tw;
        for (int d : m_tokens[size_t(it.value())].discs) {
            touch(d);
            m_labelW[size_t(d)] += tw;
        }
    }

    // Names say enough on their own when they weigh as much as two names no
    // other disc has; a few common ones say little.
    const double enough = 2.0 * nameWeight(1);
    struct Scored {
        int disc;
        double score;
    };
    std::vector<Scored> scored;
    for (int d : m_touched) {
        const size_t i = size_t(d);
        const double shared = m_sharedW[i];
        const double against = m_discNameW[i] + (dirsW - m_dirW[i]);
        // Squared: half the names or half the words is far from the same disc.
        const double overlap = against > 0.0 ? shared / against : 0.0;
        const double names = overlap * overlap * std::min(1.0, shared / enough);
        const double labelBoth = labelW + m_discTokenW[i];
        const double dice = labelBoth > 0.0 ? 2.0 * m_labelW[i] / labelBoth : 0.0;
        const double label = dice * dice;
        // The names alone make a disc possible, never certain; a label that
        // shares little with the root (a number the system gave a stick, "NEW
        // VOLUME") does not make it less possible than that.
        double score = 0.7 * names;
        if (!words.isEmpty() && against > 0.0)
            score = std::max(score, 0.5 * (label + names));
        else if (!words.isEmpty())
            score = std::max(score, label);
        scored.push_back({d, score});
        m_sharedW[i] = m_dirW[i] = m_labelW[i] = 0.0;
    }
    // Common names reach many discs; only the best few are sorted.
    const auto top = scored.begin() + std::min<qsizetype>(limit, qsizetype(scored.size()));
    std::partial_sort(scored.begin(), top, scored.end(), [](const Scored &a, const Scored &b) {
        return a.score > b.score || (a.score == b.score && a.disc < b.disc);
    });
    scored.erase(top, scored.end());
    for (const Scored &s : scored) {
        if (matches.size() >= limit || s.score < kMozliwe)
            break;
        const Disc &d = m_discs[size_t(s.disc)];
        matches.append({d.kategoria, d.nazwa, d.gdzie, d.plikDrzewa, s.score,
                        s.score >= kPewne ? DiscConfidence::Pewne : DiscConfidence::Mozliwe});
    }
    return matches;
}
