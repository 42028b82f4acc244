// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A large buffer that is filled at once (a data file's bytes, a sort's keys)
// is better served by the kernel in 2 MB pages: a handful of page faults
// instead of one for every 4 KB, which on a virtual machine cost more than the
// copying itself. Only the buffer's whole 2 MB pieces are asked for, and only
// before anything is written there; a kernel that declines leaves the buffer
// as it was.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <sys/mman.h>
#include <vector>

inline constexpr size_t kHugePage = size_t(2) << 20;

inline void preferHugePages(void *start, size_t bytes)
{
#ifdef MADV_HUGEPAGE
    constexpr uintptr_t kHuge = uintptr_t(2) << 20;
    const uintptr_t from = (reinterpret_cast<uintptr_t>(start) + kHuge - 1) & ~(kHuge - 1);
    const uintptr_t to = (reinterpret_cast<uintptr_t>(start) + bytes) & ~(kHuge - 1);
    if (to > from)
        (void)madvise(reinterpret_cast<void *>(from), to - from, MADV_HUGEPAGE);
#else
    (void)start;
    (void)bytes;
#endif
}

// Gives the kernel back the whole 4 KB pages inside a piece of a buffer that
// holds nothing (the unused end of a buffer filled from a guess); they read
// as zeros when touched again. Inside a 2 MB page this splits it, so only
// what is used stays.
inline constexpr size_t kSmallPage = 4096;

inline void releasePages(void *start, size_t bytes)
{
    constexpr uintptr_t kPage = kSmallPage;
    const uintptr_t from = (reinterpret_cast<uintptr_t>(start) + kPage - 1) & ~(kPage - 1);
    const uintptr_t to = (reinterpret_cast<uintptr_t>(start) + bytes) & ~(kPage - 1);
    if (to > from)
        (void)madvise(reinterpret_cast<void *>(from), to - from, MADV_DONTNEED);
}

// Memory of its own for a large buffer that is filled at once (a sort's keys,
// a collection's entries read from a file): from 2 MB on it starts on a 2 MB
// boundary and is rounded up to whole 2 MB pages, all of them asked for in
// 2 MB pages, since a buffer from malloc starts anywhere and only its whole
// 2 MB pieces can be. What is never touched is never kept.
struct HugeDelete {
    std::align_val_t align;
    void operator()(void *p) const noexcept { ::operator delete(p, align); }
};

template <class T>
using HugeBuffer = std::unique_ptr<T, HugeDelete>;

// Room for `bytes`, unset; `fits` (if given) is told how many bytes it holds.
template <class T = char>
HugeBuffer<T> hugeBuffer(size_t bytes, size_t alignment, size_t *fits = nullptr)
{
    if (bytes >= kHugePage) {
        bytes = (bytes + kHugePage - 1) & ~(kHugePage - 1);
        alignment = kHugePage;
    }
    const auto align = static_cast<std::align_val_t>(alignment);
    HugeBuffer<T> buffer(static_cast<T *>(::operator new(bytes, align)), HugeDelete{align});
    if (alignment == kHugePage)
        preferHugePages(buffer.get(), bytes);
    if (fits)
        *fits = bytes;
    return buffer;
}

// For a std::vector that is filled at once with many elements (the entries
// read from a file, the grid's rows): from 256 KB on, its room is memory of
// its own in whole 2 MB pages, one page fault each; smaller, the usual heap.
// The room past what is used is touched by nothing, and trimHuge() gives back
// what a filled vector's last page holds beyond it.
template <class T>
struct HugeAllocator {
    using value_type = T;
    static constexpr size_t kFrom = size_t(256) << 10;

    HugeAllocator() = default;
    template <class U>
    HugeAllocator(const HugeAllocator<U> &) noexcept
    {
    }
    static size_t room(size_t n) { return (n * sizeof(T) + kHugePage - 1) & ~(kHugePage - 1); }
    T *allocate(size_t n)
    {
        if (n * sizeof(T) < kFrom)
            return std::allocator<T>().allocate(n);
        return hugeBuffer<T>(std::max(room(n), kHugePage), alignof(T)).release();
    }
    void deallocate(T *p, size_t n) noexcept
    {
        if (n * sizeof(T) < kFrom)
            std::allocator<T>().deallocate(p, n);
        else
            ::operator delete(p, std::align_val_t(kHugePage));
    }
    friend bool operator==(const HugeAllocator &, const HugeAllocator &) { return true; }
};

template <class T>
using HugeVector = std::vector<T, HugeAllocator<T>>;

// Whether a vector's room is memory of its own in 2 MB pages, not the heap's.
template <class T>
bool ownsHugeRoom(const HugeVector<T> &v)
{
    return v.capacity() * sizeof(T) >= HugeAllocator<T>::kFrom;
}

// Gives back the pages of a vector's room that hold none of its elements.
template <class T>
void trimHuge(HugeVector<T> &v)
{
    if (ownsHugeRoom(v))
        releasePages(v.data() + v.size(), HugeAllocator<T>::room(v.capacity()) - v.size() * sizeof(T));
}

// The bytes a vector holds once trimHuge() has given back the rest: the
// pages its elements lie in, or its room on the heap.
template <class T>
size_t heldBytes(const HugeVector<T> &v)
{
    if (!ownsHugeRoom(v))
        return v.capacity() * sizeof(T);
    return (v.size() * sizeof(T) + kSmallPage - 1) & ~(kSmallPage - 1);
}

// Bytes read from a file, in memory of their own (hugeBuffer): a data file
// that its collection's texts point into. A NUL follows the last byte.
class HugeBytes {
public:
    char *data() const { return m_buffer.get(); }
    size_t size() const { return m_size; }
    size_t room() const { return m_room; } // bytes the buffer holds, the NUL's included

    // Room for at least n bytes; the first `keep` of those held are kept.
    void reserve(size_t n, size_t keep)
    {
        if (n <= m_room)
            return;
        size_t fits = 0;
        HugeBuffer<char> bigger = hugeBuffer<char>(n, 64, &fits);
        if (keep)
            std::memcpy(bigger.get(), m_buffer.get(), keep);
        m_buffer = std::move(bigger);
        m_room = fits;
    }
    // The bytes are the first n, n below room(): a NUL is put after them and
    // the pages past it are given back.
    void setSize(size_t n)
    {
        m_size = n;
        m_buffer.get()[n] = '\0';
        releasePages(m_buffer.get() + n + 1, m_room - n - 1);
    }

private:
    HugeBuffer<char> m_buffer;
    size_t m_size = 0;
    size_t m_room = 0;
};
