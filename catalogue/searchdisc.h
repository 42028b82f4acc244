// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A tree file as the index holds it: its nodes in line order (pre-order),
// each node's runs (numbers of a SearchTokens table) and its parent, read
// on any thread into memory from an arena that a build gives back at once.
// A file that cannot be read is a disc with no node and the error's text; a
// file whose walk stops at a bad line keeps the nodes before it.

#include "catalogue/catalogsearch.h"
#include "catalogue/searchtokens.h"
#include "model/hugepages.h"

#include <QByteArray>
#include <QString>
#include <array>
#include <memory>
#include <vector>

// Memory for the trees a build reads: blocks taken in 2 MB pages, handed out
// in order and given back all at once with the index, so that reading a tree
// costs no page fault for every 4 KB of its arrays.
class SearchArena {
public:
    void *take(size_t bytes); // aligned for any of the arrays' numbers
    qint64 bytes() const { return m_total; }

private:
    std::vector<HugeBuffer<char>> m_blocks;
    size_t m_used = 0;
    size_t m_size = 0;
    qint64 m_total = 0;
};

// A tree's arrays' memory: from an arena, or, without one, the heap's.
template <class T>
struct SearchAllocator {
    using value_type = T;
    using propagate_on_container_copy_assignment = std::true_type;
    using propagate_on_container_move_assignment = std::true_type;
    using propagate_on_container_swap = std::true_type;
    SearchArena *arena = nullptr;
    SearchAllocator() = default;
    explicit SearchAllocator(SearchArena *in) : arena(in) {}
    template <class U>
    SearchAllocator(const SearchAllocator<U> &other) : arena(other.arena)
    {
    }
    T *allocate(size_t n)
    {
        return arena ? static_cast<T *>(arena->take(n * sizeof(T))) : std::allocator<T>().allocate(n);
    }
    void deallocate(T *p, size_t n)
    {
        if (!arena)
            std::allocator<T>().deallocate(p, n);
    }
    friend bool operator==(const SearchAllocator &a, const SearchAllocator &b) { return a.arena == b.arena; }
};
template <class T>
using SearchArray = std::vector<T, SearchAllocator<T>>;

// One tree file: its nodes in line order (pre-order).
struct SearchDisc {
    SearchArray<quint32> runs;                            // every node's runs, one after the other
    SearchArray<quint32> first;                           // node i's runs: runs[first[i], first[i + 1])
    SearchArray<qint32> parent;                           // -1 for a node at the top level
    std::array<quint32, SearchLetters::kCount> letters{}; // the nodes whose own text holds each letter
    bool unreadable = false;                              // no node: the file could not be read
    bool stale = false;                                   // written since it was read: read again at its next use
    QString error;                                        // why it could not be read, or the line that stopped the walk
    QString path;
    FileStamp stamp; // the file's, taken before it was read
    int nodeCount() const { return int(parent.size()); }
    qint64 bytes() const;

    // What reading tree files one after another reuses.
    struct Scratch {
        QByteArray bytes;
        std::vector<quint64> blank, eol; // a bit for each byte
        std::vector<quint32> runs;
        std::vector<quint32> first;
        std::vector<qint32> parent;
        std::vector<qint32> lastAt;
        SearchArena *arena = nullptr;   // where the trees' arrays go
        SearchTokens *tokens = nullptr; // where a worker of two numbers its runs
    };
    // Reads a tree file into a disc (any thread, with tokens no other thread
    // uses meanwhile), its arrays in the scratch's arena if it has one.
    static std::shared_ptr<SearchDisc> read(SearchTokens &tokens, const QString &path);
    static std::shared_ptr<SearchDisc> read(SearchTokens &tokens, const QString &path, Scratch &scratch);
};
