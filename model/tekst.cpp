// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/tekst.h"

using tekst_detail::kWlasny;

// Empty input keeps the view of the static empty text set by Tekst(), so nothing is allocated.
Tekst::Tekst(const QByteArray &bytes) : Tekst()
{
    // A deep copy: the bytes given may be a view of someone else's.
    if (!bytes.isEmpty())
        m_bits = reinterpret_cast<quintptr>(new QByteArray(bytes.constData(), bytes.size())) | kWlasny;
}

void Tekst::freeOwned()
{
    delete ownedBytes();
    // Back to the static empty text, not to zero: size() and isEmpty() read through a view's
    // pointer.
    m_bits = Tekst().m_bits;
}

Tekst &Tekst::operator=(const Tekst &other)
{
    if (this == &other)
        return *this;
    // Built aside, then swapped in: if the allocation throws, this text is unchanged; otherwise
    // the old bytes are freed with copy.
    Tekst copy;
    copy.m_bits = other.isOwned() ? reinterpret_cast<quintptr>(new QByteArray(*other.ownedBytes())) | kWlasny
                                  : other.m_bits;
    return *this = std::move(copy);
}

Linie::Linie(const QList<QByteArray> &lines)
{
    if (lines.isEmpty())
        return;
    auto *own = new QList<QByteArray>;
    own->reserve(lines.size());
    // The lines given may themselves be views, so the bytes of each are copied.
    for (const QByteArray &l : lines)
        own->append(QByteArray(l.constData(), l.size()));
    m_bits = reinterpret_cast<quintptr>(own) | kWlasny;
    m_ile = qint32(lines.size());
}

void Linie::freeOwned()
{
    delete lista();
    m_bits = 0;
    m_ile = 0;
}

Linie &Linie::operator=(const Linie &other)
{
    if (this == &other)
        return *this;
    Linie copy;
    copy.m_bits = other.isOwned() ? reinterpret_cast<quintptr>(new QList<QByteArray>(*other.lista())) | kWlasny
                                  : other.m_bits;
    // Nothing in a view's bytes marks its last line, so the count must go with the pointer.
    copy.m_ile = other.m_ile;
    return *this = std::move(copy);
}

QList<QByteArray> Linie::toList() const
{
    // The owned list's lines hold their own bytes already, so sharing it is enough.
    if (isOwned())
        return *lista();
    QList<QByteArray> out;
    out.reserve(m_ile);
    for (const QByteArray &l : *this)
        out.append(QByteArray(l.constData(), l.size())); // the line's own bytes, not a view of the file's
    return out;
}
