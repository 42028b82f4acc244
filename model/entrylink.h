// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Links between entries in four bytes rather than eight: half the size of
// a large catalogue's lists and rows.
//
// Entries are made in pieces of 256 KB that start on a 256 KB boundary; the
// first 16 bytes of a piece hold its number, under which a table of the
// whole program finds the piece again. A link is the piece's number and
// the entry's place in it in 16-byte steps, so an entry's link is found
// from its address (the piece it lies in) and the entry from its link (the
// table), each with one read.

#include "model/arena.h"
#include "model/hugepages.h"

#include <QtGlobal>
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace entrylink {

inline constexpr size_t kPiece = size_t(256) << 10;
inline constexpr size_t kStep = 16;
inline constexpr int kPlaceBits = 14; // kPiece / kStep places
inline constexpr size_t kPieces = size_t(1) << (32 - kPlaceBits);

// The pieces by number; 0 is no piece.
extern char *pieces[kPieces];

// Numbers a piece (its first bytes hold the number); throws std::bad_alloc
// when every number is taken. The number can be written again (setNumber)
// after its page was given back.
quint32 addPiece(char *piece);
void dropPiece(quint32 number);
inline void setNumber(char *piece, quint32 number)
{
    *reinterpret_cast<quint32 *>(piece) = number;
}

inline quint32 encode(const void *p) noexcept
{
    if (!p)
        return 0;
    const uintptr_t a = reinterpret_cast<uintptr_t>(p);
    const uintptr_t piece = a & ~uintptr_t(kPiece - 1);
    const quint32 number = *reinterpret_cast<const quint32 *>(piece);
    return (number << kPlaceBits) | quint32((a - piece) / kStep);
}

inline void *decode(quint32 code) noexcept
{
    if (!code)
        return nullptr;
    return pieces[code >> kPlaceBits] + size_t(code & ((quint32(1) << kPlaceBits) - 1)) * kStep;
}

} // namespace entrylink

// A link to an entry made by an EntryArena, used as a pointer to it.
template <class T>
class Link {
public:
    Link() noexcept = default;
    Link(std::nullptr_t) noexcept {}
    Link(T *t) noexcept : m_code(entrylink::encode(t)) {}
    operator T *() const noexcept { return static_cast<T *>(entrylink::decode(m_code)); }
    T *operator->() const noexcept { return *this; }

private:
    quint32 m_code = 0;
};

// The entries of a collection, made in numbered pieces (see above) and
// released together; one taken out on its own is destroyed at once and its
// place reused. T's size is a multiple of the 16-byte step.
template <class T>
class EntryArena {
    static_assert(sizeof(T) % entrylink::kStep == 0 && alignof(T) <= entrylink::kStep);

public:
    EntryArena() = default;
    EntryArena(const EntryArena &) = delete;
    EntryArena &operator=(const EntryArena &) = delete;
    ~EntryArena() { clear(); }

    template <class... Args>
    T *make(Args &&...args)
    {
        return makeInPlace<T>(
            m_free,
            [this]() -> void * {
                if (m_next == m_end)
                    grow(kPerPiece);
                void *slot = m_next;
                m_next += sizeof(T);
                if (m_next == m_pieceEnd)
                    nextPiece();
                return slot;
            },
            std::forward<Args>(args)...);
    }

    void destroy(T *object)
    {
        object->~T();
        m_free.push_back(object);
    }

    // Room for about n entries in one block of whole 2 MB pages, for an
    // empty arena about to be filled at once; trim() gives back what the
    // guess left untouched.
    void reserve(size_t n)
    {
        if (m_blocks.empty() && n > kPerPiece)
            grow(n);
    }

    // Gives back the pages past the last entry made (a piece entered later
    // has its number written again).
    void trim()
    {
        if (!m_blocks.empty())
            releasePages(m_next, size_t(m_end - m_next));
    }

    void clear()
    {
        std::sort(m_free.begin(), m_free.end());
        for (Block &b : m_blocks) {
            for (size_t i = 0; i < b.numbers.size(); ++i) {
                char *const piece = b.bytes.get() + i * entrylink::kPiece;
                for (char *p = piece + entrylink::kStep; p < usedEnd(b, piece); p += sizeof(T))
                    if (!std::binary_search(m_free.begin(), m_free.end(), reinterpret_cast<T *>(p)))
                        reinterpret_cast<T *>(p)->~T();
                entrylink::dropPiece(b.numbers[i]);
            }
        }
        m_blocks.clear();
        m_free.clear();
        m_next = m_end = m_pieceEnd = nullptr;
    }

private:
    static constexpr size_t kPerPiece = (entrylink::kPiece - entrylink::kStep) / sizeof(T);

    struct Block {
        HugeBuffer<char> bytes;
        std::vector<quint32> numbers; // of its pieces
    };

    // Room for n entries: whole pieces, numbered as they are made.
    void grow(size_t n)
    {
        const size_t count = (n + kPerPiece - 1) / kPerPiece;
        size_t size = count * entrylink::kPiece;
        HugeBuffer<char> bytes = hugeBuffer<char>(size, entrylink::kPiece, &size);
        size -= size % entrylink::kPiece;
        Block b{std::move(bytes), {}};
        try {
            b.numbers.reserve(size / entrylink::kPiece);
            for (size_t at = 0; at < size; at += entrylink::kPiece)
                b.numbers.push_back(entrylink::addPiece(b.bytes.get() + at));
            m_blocks.push_back(std::move(b));
        } catch (...) {
            for (quint32 number : b.numbers)
                entrylink::dropPiece(number);
            throw;
        }
        m_end = m_blocks.back().bytes.get() + size;
        m_next = m_blocks.back().bytes.get() + entrylink::kStep;
        m_pieceEnd = m_blocks.back().bytes.get() + entrylink::kStep + kPerPiece * sizeof(T);
    }

    // The next piece of the block, past its number.
    void nextPiece()
    {
        char *const piece = m_pieceEnd - kPerPiece * sizeof(T) - entrylink::kStep + entrylink::kPiece;
        if (piece >= m_end) {
            m_next = m_end;
            return;
        }
        const Block &b = m_blocks.back();
        entrylink::setNumber(piece, b.numbers[size_t(piece - b.bytes.get()) / entrylink::kPiece]);
        m_next = piece + entrylink::kStep;
        m_pieceEnd = m_next + kPerPiece * sizeof(T);
    }

    // Where the entries made in a piece end.
    const char *usedEnd(const Block &b, const char *piece) const
    {
        const bool last = &b == &m_blocks.back();
        if (!last || m_next >= piece + entrylink::kPiece || m_next == m_end)
            return piece + entrylink::kStep + kPerPiece * sizeof(T);
        return m_next < piece ? piece : m_next;
    }

    std::vector<Block> m_blocks;
    char *m_next = nullptr;     // where the next entry goes
    char *m_pieceEnd = nullptr; // where the current piece's entries end
    char *m_end = nullptr;      // the last block's end
    std::vector<T *> m_free;
};
