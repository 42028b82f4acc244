// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Texts in eight bytes each, and who owns their bytes.
//
// A view points at text ended by a NUL that someone else keeps. An entry's
// texts are views of its packed values (model/packedtexts.h): those of an
// entry read from a data file lie in the file's bytes, which its collection
// took over when it read the file and keeps until it is freed (releaseAll)
// or destroyed; those of an entry the program made or changed lie in a block
// the entry owns. Either way a view of an entry's text is valid while the
// entry lives and none of its texts is set: setting one (a loan) packs the
// entry's values anew. A text made from a QByteArray owns a copy of its
// bytes, freed with the text.
//
// Out of a text there are two ways, named for how long they last:
//  - view(): a QByteArray over the text's own bytes, made without a copy.
//    It is valid only while the text it came from is (for an entry's text,
//    as above): for drawing a cell or a line, comparing,
//    or writing at once. Never keep it in a member, a list, a dialog or a
//    signal's argument.
//  - toByteArray(): an owning QByteArray, valid for as long as it lives,
//    whatever becomes of the entry and its collection. Use it for every
//    text that is kept.
// There is no implicit conversion: every use says which of the two it is.
//
// Linie is a film's description the same way: a view of consecutive lines
// of its packed values, or an owned list. Walking it gives views of the lines;
// toList() gives owning copies.

#include <QByteArray>
#include <QList>
#include <cstring>
#include <utility>

namespace tekst_detail {
static_assert(sizeof(quintptr) == 8, "an owned text is marked in the pointer's top bit");
inline constexpr quintptr kWlasny = quintptr(1) << 63;
inline const char kPusty[1] = {'\0'};
} // namespace tekst_detail

class Tekst {
public:
    Tekst() noexcept : m_bits(reinterpret_cast<quintptr>(tekst_detail::kPusty)) {}
    Tekst(const QByteArray &bytes); // owns a copy
    Tekst(const char *text) : Tekst(QByteArray::fromRawData(text, qsizetype(strlen(text)))) {}
    // A view of text ending at a NUL that lives as long as this text and
    // every copy of it.
    static Tekst widok(const char *text) noexcept
    {
        Tekst t;
        t.m_bits = reinterpret_cast<quintptr>(text);
        return t;
    }

    Tekst(const Tekst &other) : Tekst() { *this = other; }
    Tekst(Tekst &&other) noexcept : m_bits(other.m_bits) { other.m_bits = Tekst().m_bits; }
    Tekst &operator=(const Tekst &other);
    Tekst &operator=(Tekst &&other) noexcept
    {
        std::swap(m_bits, other.m_bits);
        return *this;
    }
    ~Tekst()
    {
        if (isOwned())
            freeOwned();
    }

    const char *constData() const { return isOwned() ? ownedBytes()->constData() : viewData(); }
    qsizetype size() const { return isOwned() ? ownedBytes()->size() : qsizetype(strlen(viewData())); }
    bool isEmpty() const { return isOwned() ? ownedBytes()->isEmpty() : *viewData() == '\0'; }
    char at(qsizetype i) const { return constData()[i]; }
    char operator[](qsizetype i) const { return at(i); }

    // Without a copy; valid while this text and its collection's bytes are.
    QByteArray view() const
    {
        return isOwned() ? *ownedBytes() : QByteArray::fromRawData(viewData(), qsizetype(strlen(viewData())));
    }
    // An owning copy (an owned text's bytes shared, a view's copied).
    QByteArray toByteArray() const { return isOwned() ? *ownedBytes() : QByteArray(viewData(), size()); }

    friend bool operator==(const Tekst &a, const Tekst &b) { return a.equals(b.constData(), b.size()); }
    friend bool operator==(const Tekst &a, const QByteArray &b) { return a.equals(b.constData(), b.size()); }
    friend bool operator==(const QByteArray &a, const Tekst &b) { return b == a; }
    friend bool operator==(const Tekst &a, const char *b)
    {
        // A view holds no NUL byte before its end.
        return a.isOwned() ? a.equals(b, qsizetype(strlen(b))) : strcmp(a.viewData(), b) == 0;
    }
    friend bool operator!=(const Tekst &a, const Tekst &b) { return !(a == b); }
    friend bool operator!=(const Tekst &a, const QByteArray &b) { return !(a == b); }
    friend bool operator!=(const QByteArray &a, const Tekst &b) { return !(b == a); }
    friend bool operator!=(const Tekst &a, const char *b) { return !(a == b); }

private:
    bool isOwned() const { return m_bits & tekst_detail::kWlasny; }
    QByteArray *ownedBytes() const { return reinterpret_cast<QByteArray *>(m_bits & ~tekst_detail::kWlasny); }
    const char *viewData() const { return reinterpret_cast<const char *>(m_bits); }
    bool equals(const char *b, qsizetype n) const { return size() == n && memcmp(constData(), b, size_t(n)) == 0; }
    void freeOwned(); // frees the owned copy

    quintptr m_bits;
};

class Linie {
public:
    Linie() noexcept = default;
    Linie(const QList<QByteArray> &lines); // owns a copy
    // A view of `count` consecutive lines of a data file as its reader left
    // them: each ended by a NUL, followed by the LF of a CR LF end if it had one.
    static Linie widok(const char *first, qint32 count) noexcept
    {
        Linie l;
        l.m_bits = count ? reinterpret_cast<quintptr>(first) : 0;
        l.m_ile = count;
        return l;
    }

    Linie(const Linie &other) { *this = other; }
    Linie(Linie &&other) noexcept
    {
        std::swap(m_bits, other.m_bits);
        std::swap(m_ile, other.m_ile);
    }
    Linie &operator=(const Linie &other);
    Linie &operator=(Linie &&other) noexcept
    {
        std::swap(m_bits, other.m_bits);
        std::swap(m_ile, other.m_ile);
        return *this;
    }
    ~Linie()
    {
        if (isOwned())
            freeOwned();
    }

    qsizetype size() const { return m_ile; }
    bool isEmpty() const { return m_ile == 0; }

    // Walks the lines, each given as a view() is: valid while this
    // description and its collection's bytes are.
    class const_iterator {
    public:
        using value_type = QByteArray;
        using difference_type = qsizetype;
        const_iterator(const Linie *l, qsizetype i, const char *p) : m_l(l), m_i(i), m_p(p) {}
        QByteArray operator*() const
        {
            return m_l->isOwned() ? m_l->lista()->at(m_i) : QByteArray::fromRawData(m_p, qsizetype(strlen(m_p)));
        }
        const_iterator &operator++()
        {
            if (!m_l->isOwned()) {
                m_p += strlen(m_p) + 1;
                if (*m_p == '\n')
                    ++m_p;
            }
            ++m_i;
            return *this;
        }
        bool operator==(const const_iterator &o) const { return m_i == o.m_i; }
        bool operator!=(const const_iterator &o) const { return m_i != o.m_i; }

    private:
        const Linie *m_l;
        qsizetype m_i;
        const char *m_p;
    };
    const_iterator begin() const { return {this, 0, isOwned() ? nullptr : reinterpret_cast<const char *>(m_bits)}; }
    const_iterator end() const { return {this, m_ile, nullptr}; }

    QList<QByteArray> toList() const; // owning copies of the lines

    // Line by line, through views: nothing is copied.
    friend bool operator==(const Linie &a, const QList<QByteArray> &b) { return a.equals(b); }
    friend bool operator==(const QList<QByteArray> &a, const Linie &b) { return b.equals(a); }
    friend bool operator==(const Linie &a, const Linie &b) { return a.equals(b); }
    friend bool operator!=(const Linie &a, const QList<QByteArray> &b) { return !(a == b); }
    friend bool operator!=(const QList<QByteArray> &a, const Linie &b) { return !(b == a); }
    friend bool operator!=(const Linie &a, const Linie &b) { return !(a == b); }

private:
    template <class Lines>
    bool equals(const Lines &other) const
    {
        if (size() != other.size())
            return false;
        auto o = other.begin();
        for (auto i = begin(); i != end(); ++i, ++o)
            if (*i != *o)
                return false;
        return true;
    }
    bool isOwned() const { return m_bits & tekst_detail::kWlasny; }
    void freeOwned(); // frees the owned list
    QList<QByteArray> *lista() const { return reinterpret_cast<QList<QByteArray> *>(m_bits & ~tekst_detail::kWlasny); }

    quintptr m_bits = 0;
    qint32 m_ile = 0;
};
