// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// An entry's values in one block: a few header bytes (its numbers and
// marks), then its texts one after another, each ended by a NUL. The entry
// keeps one pointer to it, which is what keeps a large catalogue small.
//
// A block read from a data file is a view: the reader packs it in place at
// the front of the file's bytes it has already passed (RecordPacker), and the
// collection keeps those bytes. A block the program makes (a new entry, a
// text set) is owned by the entry and freed with it. Either way the entry's
// texts are views of its block (tekst.h says how long such a view lasts).

#include <QByteArray>
#include <QByteArrayView>
#include <QtGlobal>
#include <cstring>
#include <utility>

namespace tekst_detail {
inline constexpr quintptr kBlokWlasny = quintptr(1) << 63;
} // namespace tekst_detail

class PackedTexts {
public:
    PackedTexts() noexcept = default;
    // A block packed in bytes that outlive it.
    static PackedTexts view(char *block) noexcept
    {
        PackedTexts t;
        t.m_bits = reinterpret_cast<quintptr>(block);
        return t;
    }
    // An owned copy of a block of n bytes.
    static PackedTexts copyOf(const char *block, size_t n)
    {
        char *own = new char[n];
        std::memcpy(own, block, n);
        PackedTexts t;
        t.m_bits = reinterpret_cast<quintptr>(own) | tekst_detail::kBlokWlasny;
        return t;
    }

    PackedTexts(const PackedTexts &) = delete;
    PackedTexts &operator=(const PackedTexts &) = delete;
    PackedTexts(PackedTexts &&other) noexcept : m_bits(std::exchange(other.m_bits, 0)) {}
    PackedTexts &operator=(PackedTexts &&other) noexcept
    {
        std::swap(m_bits, other.m_bits);
        return *this;
    }
    ~PackedTexts()
    {
        if (m_bits & tekst_detail::kBlokWlasny)
            delete[] block();
    }

    char *block() const { return reinterpret_cast<char *>(m_bits & ~tekst_detail::kBlokWlasny); }

    // The text that follows n texts from p.
    static const char *skip(const char *p, int n)
    {
        for (; n > 0; --n)
            p += std::strlen(p) + 1;
        return p;
    }
    // Texts a and b (a < b, counted from 0) from p with their lengths, in
    // one walk: an entry's picture and whereabouts.
    static void twoTexts(const char *p, int a, int b, QByteArrayView &first, QByteArrayView &second)
    {
        p = skip(p, a);
        first = QByteArrayView(p, qsizetype(std::strlen(p)));
        p = skip(p + first.size() + 1, b - a - 1);
        second = QByteArrayView(p, qsizetype(std::strlen(p)));
    }

private:
    quintptr m_bits = 0;
};

// The numbers in a block's header: one from 0 to 62 in a byte's upper six
// bits, any other as those bits all set followed by its four bytes (the
// machine's order). The byte's two lowest bits are marks the entry may keep
// there (packed::kMark, packed::kLent).
namespace packed {
inline constexpr quint8 kWide = 0x3F;
inline constexpr size_t kMostBytes = 5;
inline constexpr quint8 kMark = 1; // the entry's own mark
inline constexpr quint8 kLent = 2; // the whereabouts are not "dom"

inline size_t writeNumber(char *out, qint32 n, quint8 marks = 0)
{
    if (n >= 0 && n < kWide) {
        out[0] = char(quint8(n << 2) | marks);
        return 1;
    }
    out[0] = char(quint8(kWide << 2) | marks);
    std::memcpy(out + 1, &n, sizeof n);
    return kMostBytes;
}

inline const char *readNumber(const char *p, qint32 &n)
{
    const quint8 b = quint8(*p);
    if ((b >> 2) != kWide) {
        n = b >> 2;
        return p + 1;
    }
    std::memcpy(&n, p + 1, sizeof n);
    return p + kMostBytes;
}

inline const char *skipNumber(const char *p)
{
    return p + ((quint8(*p) >> 2) == kWide ? kMostBytes : 1);
}

inline quint8 lentMark(const char *gdzie, qsizetype n)
{
    return n == 3 && std::memcmp(gdzie, "dom", 3) == 0 ? 0 : kLent;
}
} // namespace packed

// Builds a block: header bytes, then texts, each given as bytes and length.
class PackedTextsBuilder {
public:
    void bytes(const void *p, size_t n) { m_bytes.append(static_cast<const char *>(p), qsizetype(n)); }
    void text(const char *p, qsizetype n)
    {
        m_bytes.append(p, n);
        m_bytes.append('\0');
    }
    void text(const QByteArray &t) { text(t.constData(), t.size()); }
    void number(qint32 n, quint8 marks = 0)
    {
        char out[packed::kMostBytes];
        bytes(out, packed::writeNumber(out, n, marks));
    }
    PackedTexts finish() const { return PackedTexts::copyOf(m_bytes.constData(), size_t(m_bytes.size())); }

private:
    QByteArray m_bytes;
};
