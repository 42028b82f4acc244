// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the film and the entry data file readers share: a missing file or one
// shorter than a record gives an empty collection; the records read go into
// the collection at once, those before a failing record too, and the
// collection keeps the file's bytes that the loaded entries' values are
// packed in.

#include "model/cp1250.h"
#include "model/error.h"
#include "model/hugepages.h"
#include "model/namesort.h"
#include "model/packedtexts.h"
#include "storage/linefile.h"

#include <QFileInfo>
#include <algorithm>
#include <cstring>
#include <exception>
#include <new>
#include <vector>

// The lines of a data file's text (the line-file rules), each ended with a
// NUL in place of its line end as it is taken, so that the entries' texts
// are views of the file's bytes. A CR LF end leaves its LF after the NUL.
// A NUL byte in the text ends it: it is found as the lines are, in the same
// pass, so the text is not read once more ahead for it.
class SplitLines {
public:
    // The text's bytes are followed by a NUL.
    SplitLines(char *data, qsizetype size) : m_p(data), m_end(data + size) { endsAt(m_p, 1); }

    bool atEnd() const { return m_p >= m_end; }
    qsizetype taken() const { return m_taken; } // the number of lines taken
    // The line, counted from 1, where a NUL byte ended the text; 0 while
    // none was met. Known once the lines are taken to the end, or counted
    // past it by atLeast().
    qsizetype nulLine() const { return m_nulLine; }

    // Whether the text has at least n lines; takes none.
    bool atLeast(qsizetype n)
    {
        char *p = m_p;
        for (qsizetype line = m_taken + 1; n > 0 && !endsAt(p, line); ++line) {
            char *e = endOf(p, line);
            --n;
            p = after(e);
        }
        return n <= 0;
    }

    // The next line, ended by a NUL; call only when !atEnd().
    const char *next(qsizetype &length)
    {
        char *line = m_p;
        char *e = endOf(line, m_taken + 1);
        length = e - line;
        m_p = after(e);
        if (e < m_end)
            *e = '\0';
        ++m_taken;
        endsAt(m_p, m_taken + 1);
        return line;
    }

private:
    // Where the line at p (line number `line`) ends: at its CR or LF, or at
    // a NUL byte in it, which ends the text there.
    char *endOf(char *p, qsizetype line)
    {
        char *e = const_cast<char *>(LineFile::findLineEnd<true>(p, m_end));
        if (e < m_end && *e == '\0') {
            m_end = e;
            m_nulLine = line;
        }
        return e;
    }
    // The start of the line after the line end at e.
    char *after(char *e) const
    {
        if (e >= m_end)
            return e; // the text's end is a NUL already: the file's, or the array's
        return e + (*e == '\r' && e + 1 < m_end && e[1] == '\n' ? 2 : 1);
    }
    // Whether the text ends at p, where line number `line` begins: at its
    // end, or at a NUL byte, which ends it there.
    bool endsAt(char *p, qsizetype line)
    {
        if (p >= m_end || *p != '\0')
            return p >= m_end;
        m_end = p;
        m_nulLine = line;
        return true;
    }

    char *m_p;
    char *m_end;
    qsizetype m_taken = 0;
    qsizetype m_nulLine = 0;
};

// Packs each record's values into a block (model/packedtexts.h) at the front
// of the file's bytes, over the records already read: a record gives up its
// line ends and the lines that become header bytes, so the blocks never
// reach the record being read, and the bytes past the last block are given
// back. Texts are put in the order of the file.
class RecordPacker {
public:
    explicit RecordPacker(char *bytes) : m_end(bytes) {}

    // Starts a record whose first text kept begins at `first`, with a header
    // of `header` bytes.
    void start(const char *first, size_t header)
    {
        m_direct = m_end + header <= first;
        m_at = m_end;
        m_spare.clear();
    }
    void bytes(const void *p, size_t n)
    {
        if (m_direct) {
            std::memmove(m_at, p, n);
            m_at += n;
        } else {
            m_spare.append(static_cast<const char *>(p), qsizetype(n));
        }
    }
    void text(const char *p, qsizetype n)
    {
        bytes(p, size_t(n));
        bytes("", 1);
    }
    // Ends the record, whose bytes end before recordEnd: its block in the
    // file's bytes, or an owned copy of it when the record had too few bytes
    // to give.
    PackedTexts finish(const char *recordEnd)
    {
        char *block = m_end;
        if (!m_direct) {
            if (m_end + m_spare.size() > recordEnd)
                return PackedTexts::copyOf(m_spare.constData(), size_t(m_spare.size()));
            std::memcpy(m_end, m_spare.constData(), size_t(m_spare.size()));
            m_at = m_end + m_spare.size();
        }
        m_end = m_at;
        return PackedTexts::view(block);
    }
    char *end() const { return m_end; } // past the last block

private:
    char *m_end;
    char *m_at = nullptr;
    bool m_direct = false;
    QByteArray m_spare; // a record packed aside, the first ones in the file
};

// How many records a data file of these bytes holds at most, from the line
// ends of its first bytes: room for them is made once, and the lists of
// entries and names never grow as the file is read.
inline size_t estimatedRecords(const char *data, qsizetype size, qsizetype linesPerRecord)
{
    constexpr qsizetype kSample = 64 * 1024;
    const qsizetype sample = std::min(size, kSample);
    if (sample == 0)
        return 0;
    const qsizetype ends = std::count(data, data + sample, '\n');
    // A tenth more, for a file whose later lines are shorter.
    const double lines = (double(ends) + 1) * double(size) / double(sample) * 1.1 + 16;
    return size_t(lines / double(linesPerRecord));
}

// parse(lines, read, packer) makes an entry per record read, through the
// collection's makeEntry(), its values packed by packer, and adds it to read
// (a Lista::Parsed); the
// entries are put in name order and linked here too (Lista::link), so that
// taking them in is quick. A
// fault in a record is thrown by parse with its line (PlytomirError::atLine)
// and is kept with the file named on the message's second line. Touches the
// collection's arena and counters only, never its grid: may run on any
// thread while nothing else uses the collection.
template <class Lista, class Parse>
typename Lista::FileReading readDataFile(Lista &lista, const QString &path, qsizetype minimum, Parse &&parse)
{
    typename Lista::FileReading odczyt;
    try {
        // Only a missing file is an empty collection: a folder, pipe or
        // device under the name fails to read ("Cannot open file %s") and is
        // never taken for missing, so the close cannot replace it; nor is a
        // symbolic link to nothing, which the close would follow out of the
        // catalogue.
        if (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink())
            return odczyt;
        try {
            LineFile::readInto(path, odczyt.bytes);
        } catch (const std::bad_alloc &) {
            throw PlytomirError(outOfMemoryText()).located(path);
        }
        SplitLines lines(odczyt.bytes.data(), qsizetype(odczyt.bytes.size()));
        // The records after a NUL byte are not read: the catalogue must not
        // write the file back without them unless the user agrees. The NUL
        // is known once the lines before it are taken.
        struct Cut {
            Lista &lista;
            SplitLines &lines;
            ~Cut() { lista.cutAtLine = lines.nulLine(); }
        } cut{lista, lines};
        if (!lines.atLeast(minimum))
            return odczyt;
        typename Lista::Parsed &read = odczyt.wczytane;
        odczyt.doPrzyjecia = true;
        RecordPacker packer(odczyt.bytes.data());
        try {
            // However the parse ends, the records read keep their blocks and
            // the rest of the bytes go.
            struct Packed {
                RecordPacker &packer;
                HugeBytes &bytes;
                ~Packed() { bytes.setSize(size_t(packer.end() - bytes.data())); }
            } packed{packer, odczyt.bytes};
            const size_t room = estimatedRecords(odczyt.bytes.data(), qsizetype(odczyt.bytes.size()), minimum);
            lista.reserveEntries(room);
            read.wpisy.reserve(room);
            read.nazwy.reserve(room);
            parse(lines, read, packer);
            lista.trimEntries();
        } catch (const PlytomirError &e) {
            throw e.located(path);
        } catch (const std::bad_alloc &) {
            throw PlytomirError(outOfMemoryText()).located(path, lines.taken());
        }
        // Put in name order here, off the grid's thread; without the memory
        // for it, as the entries are taken in.
        try {
            Lista::link(read);
        } catch (const std::bad_alloc &) {
        }
    } catch (...) {
        odczyt.blad = std::current_exception();
    }
    return odczyt;
}

// Runs step, and gives a fault it throws the line of the data file it is about.
template <class Step>
auto locatedAtLine(qsizetype line, Step &&step)
{
    try {
        return step();
    } catch (const PlytomirError &e) {
        throw e.atLine(line);
    }
}

inline PlytomirError outOfBounds(qsizetype index)
{
    return PlytomirError(QStringLiteral("List index out of bounds (%1)").arg(index));
}

// Throws the error that names a bad file name of a data file.
[[noreturn]] void badFileName(const char *name, qsizetype length, const QString &dataFile);

// The picture and tree-file names of a data file are names inside the
// category's folders, never paths: the program reads, writes and deletes
// nothing outside the catalogue on the word of a data file. An empty name
// would be the folder itself.
inline void checkFileName(const char *name, qsizetype length, const QString &dataFile)
{
    // Names are short and read for every entry at start: one look at each
    // byte, without a call per separator or a comparison of arrays.
    bool separator = false;
    for (qsizetype i = 0; i < length; ++i)
        separator |= name[i] == '/' || name[i] == '\\';
    const bool dots = (length == 1 && name[0] == '.') || (length == 2 && name[0] == '.' && name[1] == '.');
    if (length == 0 || separator || dots)
        badFileName(name, length, dataFile);
}
