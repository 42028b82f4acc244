// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Which catalogued disc a mounted volume most likely is. A disc is known by
// two things that cost one folder listing: its label, against each contents
// tree's root (the name the disc was scanned under), and the names in its
// top folder, against each tree's first level. The trees' first levels are
// read once into an index (name -> trees); a disc is then weighed against
// the trees that share a name or a word of the label with it, the rarer the
// name the more it counts, so that "VIDEO_TS" or "Install" on half the
// shelf says little and a folder only one disc has says much.
//
// The scan puts only the files matching the entry's mask into the tree, so
// the disc's files that the tree lacks count against nothing; its folders,
// which the scan always lists, do.

#include "model/kategoria.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <vector>

class Katalog;

// The top folder of a disc: its label and its names (Windows-1250, as the
// scan would store them), folders marked.
struct DiscListing {
    QByteArray label;
    struct Name {
        QByteArray text;
        bool folder = false;
    };
    QList<Name> names;

    // One listing of the folder, nothing deeper; hidden names are left out
    // as the scan leaves them. The label, when none is given, is the
    // folder's own name (the desktop mounts a volume under its label).
    static DiscListing read(const QString &folder, const QString &label = {});
};

enum class DiscConfidence { Pewne, Mozliwe };

// A catalogued disc the listing may be.
struct DiscMatch {
    Kategoria kategoria;
    QByteArray nazwa;      // the entry's name
    QByteArray gdzie;      // its whereabouts
    QByteArray plikDrzewa; // its tree-file name, which no other entry of the category has
    double score;          // 0..1
    DiscConfidence confidence;

    // "pewne" or "możliwe"
    static QString confidenceText(DiscConfidence c);
};

class DiscIndex {
public:
    // The first level of the tree files of the four entry categories. A tree
    // file that cannot be read counts as a tree of the entry's name alone.
    void build(Katalog &katalog);

    // One disc of the index; its tree file's root and first level.
    void add(Kategoria k, const QByteArray &nazwa, const QByteArray &gdzie, const QByteArray &plikDrzewa,
             const QByteArray &root, const QList<QByteArray> &firstLevel);
    // The root and the first level of a tree file; false when it cannot be
    // read (a level jump ends it: what came before counts).
    static bool readFirstLevel(const QString &path, QByteArray &root, QList<QByteArray> &firstLevel);

    int size() const { return int(m_discs.size()); }

    // The discs the listing most likely is, best first, at most `limit`;
    // none when nothing is close ("nie ma w katalogu").
    QList<DiscMatch> identify(const DiscListing &disc, int limit = 5) const;

    // The text said when nothing matched.
    static QString notInCatalogueText();

private:
    struct Disc {
        Kategoria kategoria;
        QByteArray nazwa, gdzie, plikDrzewa;
        std::vector<int> names;  // ids of its first-level names
        std::vector<int> tokens; // ids of the words of its root
    };
    struct Term {
        std::vector<int> discs; // each once
    };
    double nameWeight(int df) const;
    int termOf(QHash<QByteArray, int> &ids, std::vector<Term> &terms, const QByteArray &key);
    void weigh() const;

    std::vector<Disc> m_discs;
    QHash<QByteArray, int> m_nameIds, m_tokenIds;
    std::vector<Term> m_names, m_tokens;
    // Kept from the last weighing; the index weighs again after an add.
    mutable bool m_weighed = false;
    mutable std::vector<double> m_nameW, m_tokenW, m_discNameW, m_discTokenW;
    mutable std::vector<double> m_sharedW, m_dirW, m_labelW; // per disc, during a query
    mutable std::vector<int> m_touched;
    mutable std::vector<quint32> m_nameSeen; // per name term: the last query that met it
    mutable quint32 m_query = 0;
};

// Words of a label or a name as compared: letters and digits upper-cased,
// Polish letters as their base letters, split at every other character and
// where letters meet digits ("Heroes3_CD1" -> HEROES 3 CD 1).
QList<QByteArray> discWords(const QByteArray &text);
// A top-folder name as compared: upper-cased (Linux shows a plain ISO 9660
// disc in lower case that Windows showed in upper case).
QByteArray discNameKey(const QByteArray &text);
