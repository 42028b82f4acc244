// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Objects of one type made in large blocks rather than one allocation each,
// and released together: a collection's entries, a tree's nodes. An object
// taken out on its own is destroyed at once and its place reused.

#include "model/hugepages.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

// Makes an object in the place destroyed last, else in the place next()
// gives; a place whose object's constructor throws waits for reuse.
template <class T, class Next, class... Args>
T *makeInPlace(std::vector<T *> &free, Next &&next, Args &&...args)
{
    void *slot;
    if (!free.empty()) {
        slot = free.back();
        free.pop_back();
    } else {
        slot = next();
    }
    try {
        return ::new (slot) T(std::forward<Args>(args)...);
    } catch (...) {
        free.push_back(static_cast<T *>(slot));
        throw;
    }
}

template <class T>
class Arena {
public:
    Arena() = default;
    Arena(const Arena &) = delete;
    Arena &operator=(const Arena &) = delete;
    ~Arena() { clear(); }

    template <class... Args>
    T *make(Args &&...args)
    {
        return makeInPlace<T>(
            m_free,
            [this]() -> void * {
                if (m_blocks.empty() || m_used == m_blocks.back().size)
                    grow(kBlock);
                return m_blocks.back().bytes.get() + m_used++ * sizeof(T);
            },
            std::forward<Args>(args)...);
    }

    // Destroys one object; its place serves the next make().
    void destroy(T *object)
    {
        object->~T();
        m_free.push_back(object);
    }

    // Room for about n objects in one block, asked of the kernel in 2 MB
    // pages, for an empty arena that is about to be filled at once (a
    // collection read from its file). A guess too large costs nothing once
    // trim() has run: pages no object touched are never kept.
    void reserve(size_t n)
    {
        if (!m_blocks.empty() || n <= kBlock)
            return;
        grow(n);
    }

    // Gives back the pages at the end of the last block that hold no object.
    void trim()
    {
        if (!m_blocks.empty())
            releasePages(m_blocks.back().bytes.get() + m_used * sizeof(T), (m_blocks.back().size - m_used) * sizeof(T));
    }

    // Destroys every object and releases the blocks.
    void clear()
    {
        if constexpr (!std::is_trivially_destructible_v<T>) {
            std::sort(m_free.begin(), m_free.end());
            for (size_t b = 0; b < m_blocks.size(); ++b) {
                T *first = reinterpret_cast<T *>(m_blocks[b].bytes.get());
                const size_t used = b + 1 == m_blocks.size() ? m_used : m_blocks[b].size;
                for (T *t = first; t != first + used; ++t)
                    if (m_free.empty() || !std::binary_search(m_free.begin(), m_free.end(), t))
                        t->~T();
            }
        }
        m_blocks.clear();
        m_free.clear();
        m_used = 0;
    }

private:
    // About 256 KB a block: big enough that making objects costs next to
    // nothing, small enough that a small catalogue stays small.
    static constexpr size_t kBlock = std::max<size_t>(1, (256 * 1024) / sizeof(T));

    struct Block {
        HugeBuffer<char> bytes;
        size_t size; // in objects; every block but the last is full
    };

    // A block of 2 MB or more is in 2 MB pages, rounded up to them: the
    // objects take the whole of it.
    void grow(size_t size)
    {
        size_t fits = 0;
        HugeBuffer<char> bytes = hugeBuffer<char>(size * sizeof(T), alignof(T), &fits);
        m_blocks.push_back({std::move(bytes), fits / sizeof(T)});
        m_used = 0;
    }

    std::vector<Block> m_blocks;
    size_t m_used = 0;       // objects made in the last block
    std::vector<T *> m_free; // destroyed objects whose places wait for reuse
};
