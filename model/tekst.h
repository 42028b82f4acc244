// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The texts of an entry, in eight bytes each. A text read from a data file
// is a view of the file's bytes, which its collection keeps for as long as
// it lives (the reader ends each line there with a NUL); a text the program
// sets owns a copy. Both read like a QByteArray and convert to one: a view
// into a QByteArray over the same bytes, an owned text into a shared copy.
//
// Linie is a film's description the same way: a view of consecutive lines
// of the file, or an owned list.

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
        if (wlasny())
            zwolnij();
    }

    const char *constData() const { return wlasny() ? bajty()->constData() : widokDane(); }
    qsizetype size() const { return wlasny() ? bajty()->size() : qsizetype(strlen(widokDane())); }
    bool isEmpty() const { return wlasny() ? bajty()->isEmpty() : *widokDane() == '\0'; }
    char at(qsizetype i) const { return constData()[i]; }
    char operator[](qsizetype i) const { return at(i); }

    QByteArray toByteArray() const
    {
        return wlasny() ? *bajty() : QByteArray::fromRawData(widokDane(), qsizetype(strlen(widokDane())));
    }
    operator QByteArray() const { return toByteArray(); }

    friend bool operator==(const Tekst &a, const Tekst &b) { return a.rowne(b.constData(), b.size()); }
    friend bool operator==(const Tekst &a, const QByteArray &b) { return a.rowne(b.constData(), b.size()); }
    friend bool operator==(const QByteArray &a, const Tekst &b) { return b == a; }
    friend bool operator==(const Tekst &a, const char *b)
    {
        // A view holds no NUL byte before its end.
        return a.wlasny() ? a.rowne(b, qsizetype(strlen(b))) : strcmp(a.widokDane(), b) == 0;
    }
    friend bool operator!=(const Tekst &a, const Tekst &b) { return !(a == b); }
    friend bool operator!=(const Tekst &a, const QByteArray &b) { return !(a == b); }
    friend bool operator!=(const QByteArray &a, const Tekst &b) { return !(b == a); }
    friend bool operator!=(const Tekst &a, const char *b) { return !(a == b); }

private:
    bool wlasny() const { return m_bits & tekst_detail::kWlasny; }
    QByteArray *bajty() const { return reinterpret_cast<QByteArray *>(m_bits & ~tekst_detail::kWlasny); }
    const char *widokDane() const { return reinterpret_cast<const char *>(m_bits); }
    bool rowne(const char *b, qsizetype n) const { return size() == n && memcmp(constData(), b, size_t(n)) == 0; }
    void zwolnij(); // frees the owned copy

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
        if (wlasne())
            zwolnij();
    }

    qsizetype size() const { return m_ile; }
    bool isEmpty() const { return m_ile == 0; }

    // Walks the lines, each given as a QByteArray (a view, or a shared copy).
    class const_iterator {
    public:
        using value_type = QByteArray;
        using difference_type = qsizetype;
        const_iterator(const Linie *l, qsizetype i, const char *p) : m_l(l), m_i(i), m_p(p) {}
        QByteArray operator*() const
        {
            return m_l->wlasne() ? m_l->lista()->at(m_i) : QByteArray::fromRawData(m_p, qsizetype(strlen(m_p)));
        }
        const_iterator &operator++()
        {
            if (!m_l->wlasne()) {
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
    const_iterator begin() const { return {this, 0, wlasne() ? nullptr : reinterpret_cast<const char *>(m_bits)}; }
    const_iterator end() const { return {this, m_ile, nullptr}; }

    QList<QByteArray> toList() const;
    operator QList<QByteArray>() const { return toList(); }

    friend bool operator==(const Linie &a, const QList<QByteArray> &b) { return a.toList() == b; }
    friend bool operator==(const QList<QByteArray> &a, const Linie &b) { return b.toList() == a; }
    friend bool operator==(const Linie &a, const Linie &b) { return a.toList() == b.toList(); }
    friend bool operator!=(const Linie &a, const QList<QByteArray> &b) { return !(a == b); }
    friend bool operator!=(const QList<QByteArray> &a, const Linie &b) { return !(b == a); }
    friend bool operator!=(const Linie &a, const Linie &b) { return !(a == b); }

private:
    bool wlasne() const { return m_bits & tekst_detail::kWlasny; }
    void zwolnij(); // frees the owned list
    QList<QByteArray> *lista() const { return reinterpret_cast<QList<QByteArray> *>(m_bits & ~tekst_detail::kWlasny); }

    quintptr m_bits = 0;
    qint32 m_ile = 0;
};
