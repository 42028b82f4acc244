// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the film and the entry data file readers share: a missing file or one
// shorter than a record gives an empty collection; the records read go into
// the collection at once, those before a failing record too, and the
// collection keeps the file's bytes that the loaded texts point into.

#include "model/cp1250.h"
#include "model/error.h"
#include "storage/linefile.h"

#include <QFileInfo>
#include <vector>

// The lines of a data file's text (the line-file rules), each ended with a
// NUL in place of its line end as it is taken, so that the entries' texts
// are views of the file's bytes. A CR LF end leaves its LF after the NUL.
class CieteLinie {
public:
    explicit CieteLinie(QByteArray &data) : m_p(data.data()), m_end(m_p + data.size())
    {
        if (void *nul = memchr(m_p, '\0', size_t(data.size())))
            m_end = static_cast<char *>(nul);
    }

    bool atEnd() const { return m_p >= m_end; }
    qsizetype taken() const { return m_taken; } // the number of lines taken

    // Whether the text has at least n lines; takes none.
    bool atLeast(qsizetype n) const
    {
        LineFile::Reader r(m_p, m_end - m_p);
        for (; n > 0 && !r.atEnd(); --n)
            r.skip();
        return n <= 0;
    }

    // The next line, ended by a NUL; call only when !atEnd().
    const char *next(qsizetype &length)
    {
        char *line = m_p;
        char *e = const_cast<char *>(LineFile::findLineEnd(line, m_end));
        length = e - line;
        if (e < m_end) {
            const bool crlf = *e == '\r' && e + 1 < m_end && e[1] == '\n';
            *e = '\0';
            m_p = e + (crlf ? 2 : 1);
        } else {
            m_p = e; // the text's end is a NUL already: the file's, or the array's
        }
        ++m_taken;
        return line;
    }

private:
    char *m_p;
    char *m_end;
    qsizetype m_taken = 0;
};

// parse(lines, read) makes an entry per record read, through the
// collection's utworz(), and adds it to read (a Lista::Wczytane).
template <class Lista, class Parse>
void wczytajPlikDanych(Lista &lista, const QString &path, qsizetype minimum, Parse &&parse)
{
    // Only a missing file is an empty collection: a folder, pipe or device
    // under the name fails to read ("Cannot open file %s") and is never
    // taken for missing, so the close cannot replace it.
    if (!QFileInfo::exists(path))
        return;
    QByteArray data = LineFile::readAll(path);
    CieteLinie lines(data);
    if (!lines.atLeast(minimum))
        return;
    typename Lista::Wczytane read;
    read.wpisy.reserve(size_t(data.size() / 64));
    read.nazwy.reserve(size_t(data.size() / 64));
    try {
        parse(lines, read);
    } catch (...) {
        lista.przyjmij(std::move(data), std::move(read));
        throw;
    }
    lista.przyjmij(std::move(data), std::move(read));
}

inline PlytomirError outOfBounds(qsizetype index)
{
    return PlytomirError(QStringLiteral("List index out of bounds (%1)").arg(index));
}

// The picture and tree-file names of a data file are names inside the
// category's folders, never paths: the program reads, writes and deletes
// nothing outside the catalogue on the word of a data file. An empty name
// would be the folder itself.
inline void checkFileName(const QByteArray &name, const QString &dataFile)
{
    if (name.isEmpty() || name.contains('/') || name.contains('\\') || name == "." || name == "..")
        throw PlytomirError(
            QStringLiteral("Nieprawid\u0142owa nazwa pliku \"%1\" w pliku %2").arg(cp1250::toUnicode(name), dataFile));
}
