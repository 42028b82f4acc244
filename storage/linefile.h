// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Line files: 8-bit text, every line written with CR LF after it. Reading
// splits at CR LF, a lone CR or a lone LF; a NUL byte ends the text; a last
// line without an end counts; an end at the very end adds no empty line.

#include "model/hugepages.h"
#include "storage/lineend.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <cstring>
#include <functional>
#include <utility>
#include <vector>

namespace LineFile {

// Walks the lines of a text one at a time, without splitting the whole text.
class Reader {
public:
    Reader(const char *data, qsizetype size) : m_begin(data), m_p(data), m_end(data + size)
    {
        if (const void *nul = memchr(data, '\0', size_t(size)))
            m_end = static_cast<const char *>(nul);
        m_cut = m_end < data + size;
    }
    explicit Reader(const QByteArray &data) : Reader(data.constData(), data.size()) {}

    bool atEnd() const { return m_p >= m_end; }
    const char *position() const { return m_p; } // where the next line begins
    const char *end() const { return m_end; }    // where the text ends

    // Whether a NUL byte ended the text before the data did, hiding what
    // follows it; and the line the NUL stands in, counted from 1 (0 when
    // none did).
    bool stoppedAtNul() const { return m_cut; }
    qsizetype nulLine() const { return m_cut ? lineAt(m_begin, m_end) : 0; }

    // Steps over the next line and its end; answers the line's length.
    qsizetype skip()
    {
        const char *q = findLineEnd(m_p, m_end);
        const qsizetype length = q - m_p;
        if (q < m_end && *q == '\r' && q + 1 < m_end && q[1] == '\n')
            q += 2;
        else if (q < m_end)
            ++q;
        m_p = q;
        return length;
    }

    QByteArray next(); // the next line; call only when !atEnd()

    // The line, counted from 1, that the byte at position stands in (or that
    // begins there).
    static qsizetype lineAt(const char *data, const char *position)
    {
        qsizetype n = 1;
        for (const char *p = data; p < position; ++p)
            if (*p == '\n' || (*p == '\r' && (p + 1 == position || p[1] != '\n')))
                ++n;
        return n;
    }

private:
    const char *m_begin;
    const char *m_p;
    const char *m_end;
    bool m_cut = false;
};

// Calls f(const char *begin, qsizetype length) for every line of data.
template <class F>
void forEachLine(const char *data, qsizetype size, F &&f)
{
    for (Reader r(data, size); !r.atEnd();) {
        const char *line = r.position();
        f(line, r.skip());
    }
}

QList<QByteArray> split(const QByteArray &data);
qsizetype count(const QByteArray &data);

// Appends a line and its CR LF to a file's bytes.
inline void appendLine(QByteArray &out, const QByteArray &line)
{
    out.append(line);
    out.append("\r\n", 2);
}

// Builds a file's bytes line by line, every line followed by CR LF, in one
// pass over the texts with a buffer that grows geometrically. A builder made
// with a flush hands its bytes on whenever its buffer is full instead of
// growing it (unless one line needs more), so a large file is built in a
// small buffer that stays in the cache.
class Builder {
public:
    // Takes the bytes built so far; the builder goes on in the same buffer.
    using Flush = std::function<void(const char *bytes, qsizetype size)>;

    explicit Builder(qsizetype expected = 4096, QByteArray reuse = {}) : m_out(std::move(reuse))
    {
        expected = std::max<qsizetype>(expected, 64);
        if (m_out.capacity() < expected || !m_out.isDetached())
            m_out = QByteArray();
        m_out.resize(std::max(expected, m_out.capacity()));
    }
    Builder(Flush flush, qsizetype chunk, QByteArray reuse = {}) : Builder(chunk, std::move(reuse))
    {
        m_flush = std::move(flush);
    }
    void line(const QByteArray &text) { line(text.constData(), text.size()); }
    void line(const char *text, qsizetype size)
    {
        reserve(size + 2);
        char *p = m_out.data() + m_used;
        memcpy(p, text, size_t(size));
        p[size] = '\r';
        p[size + 1] = '\n';
        m_used += size + 2;
    }
    void number(qint32 value);
    // Bytes that are whole lines already, CR LF included (another builder's
    // work), taken a piece at a time so that a flush goes on as usual.
    void lines(const QByteArray &built)
    {
        const qsizetype piece = std::max<qsizetype>(m_out.size() / 2, 64);
        for (qsizetype at = 0; at < built.size(); at += piece) {
            const qsizetype size = std::min(piece, built.size() - at);
            reserve(size);
            memcpy(m_out.data() + m_used, built.constData() + at, size_t(size));
            m_used += size;
        }
    }
    // The bytes built; with a flush, what is left is flushed, and the
    // emptied buffer comes back for the next builder.
    QByteArray finish()
    {
        if (m_flush && m_used > 0)
            m_flush(m_out.constData(), std::exchange(m_used, 0));
        m_out.truncate(m_used);
        return std::move(m_out);
    }

private:
    void reserve(qsizetype more)
    {
        if (m_used + more > m_out.size())
            makeRoom(more);
    }
    void makeRoom(qsizetype more);
    QByteArray m_out;
    qsizetype m_used = 0;
    Flush m_flush;
};

// The whole file; "Cannot open file %s" when it cannot be opened or read.
QByteArray readAll(const QString &path);
// The same into a buffer the caller reuses from file to file.
void readInto(const QString &path, QByteArray &buffer);
// The same into memory of its own (a data file that is kept).
void readInto(const QString &path, HugeBytes &bytes);
QList<QByteArray> read(const QString &path);

// The lines as the file's bytes: every line followed by CR LF.
QByteArray join(const QList<QByteArray> &lines);

// The system's reason for an error number, as the C library words it: in
// Polish where the C library has Polish messages, otherwise in the user's
// language.
QString systemReason(int errnum);

// The reason given for a symbolic link that names no file (target: the
// link's text): a write would follow it out of the catalogue and make the
// file it names, so it is refused like any name that is no plain file.
QString linkToNothing(const QByteArray &target);

// Whether a write keeps the version it replaces as "<name>~".
enum class Previous { Drop, Keep };

// Which file stands under a name (a symbolic link followed), as it stood:
// a program that replaces the file or writes into it changes the stamp.
struct Stamp {
    bool exists = false;
    quint64 device = 0, inode = 0;
    qint64 size = 0;
    qint64 modified = 0; // nanoseconds
    bool operator==(const Stamp &) const = default;
};
Stamp stampOf(const QByteArray &native);
Stamp stampOf(const QString &path);

// Called by a write just before its complete new file takes the old one's
// place, with the new file's name (the temporary file about to be renamed;
// empty where the file is written in place, before its first byte changes):
// a last look at what stands there. Throwing refuses the write, and the old
// file stays as it was.
using BeforeReplace = std::function<void(const QByteArray &newFile)>;

// Keeps the file standing under path beside it, under a name that says what
// it is, "<name>.z-innego-programu" (then "-2", "-3" and so on; a file already
// there is never replaced): a second name of the same file or, where the
// file system has none, a copy. Answers the name it was kept under.
// Throws, naming the file, the name and the reason, when neither can be made.
QString keepAside(const QString &path);

// One of the catalogue's files as this run has it: the version it read
// (taken just before the reading) or last wrote; none for a file it never
// had. A write given beforeReplace() checks, just before it replaces the
// file, that the file there is still that version: one that another program
// put there meanwhile is kept aside first (keepAside); one that is gone is
// simply written. Once the write has succeeded, written() takes the version
// written and answers, once, the names another program's versions were kept
// under.
class Watched {
public:
    void read(const QString &path) { m_known = stampOf(path); }
    BeforeReplace beforeReplace(const QString &path);
    QStringList written(const QString &path);

private:
    Stamp m_known;      // what this run read or last wrote
    Stamp m_writing;    // the version a write is about to put in place
    QStringList m_kept; // other programs' versions kept, not told yet
};

// Replaces the file as a whole: the bytes go to a temporary file in the same
// folder, synced, and renamed over the old file only when complete, and the
// folder is synced after the rename, so a failed or interrupted write leaves
// the old file as it was. With Previous::Keep the replaced version stays
// beside it as "<name>~" (a second name of the old file, not a copy).
// beforeReplace, when given, is called just before the new file takes the
// old one's place.
//
// A file that exists but is read-only, or is not a regular file, is never
// replaced: "Cannot create file %s". Where the folder refuses the temporary
// file but the file itself may be written, the file is written in place
// (written, cut to length, synced): less safe than the rename, but a
// catalogue in a shared folder can still be saved.
//
// Errors: "Cannot create file %s" when the file cannot be created, "Stream
// write error" when the write does not complete; either with the system's
// reason on a second line.
void writeAll(const QString &path, const QByteArray &bytes, Previous previous = Previous::Drop,
              const BeforeReplace &beforeReplace = {});

// The size of the pieces a built file goes to the disk in: small enough to
// stay in the cache while it is built, large enough to keep the system calls
// few.
inline constexpr qsizetype kPieceSize = qsizetype(1) << 20;

// The same for a file built line by line: build(builder) is given a builder
// whose bytes go to the file in pieces of kPieceSize bytes as they are built,
// each piece's way to the disk started at once, so that the disk works while
// the rest is built and the final sync has little left. The file is complete
// and synced before it is renamed, as above. Where the file is written in place, it is built
// whole first, so that a write that cannot fit is still refused before the
// first byte changes.
void writeAll(const QString &path, const std::function<void(Builder &)> &build, Previous previous = Previous::Drop,
              const BeforeReplace &beforeReplace = {});

// What a write does with a symbolic link under the file's name: replace the
// file it names (the catalogue's own files, which a user may have linked
// elsewhere), or replace the link itself with a file, writing nothing
// through it (files put into a folder that others may fill).
enum class Links { Follow, Replace };

// Replaces several files as one: each file's bytes go to a temporary file
// beside it, synced, and only when every one is complete does commit() rename
// them over the old files. A failure before that, or dropping the replacement
// uncommitted, removes the temporary files and leaves every old file as it was.
class Replacement {
public:
    explicit Replacement(Links links = Links::Follow);
    Replacement(const Replacement &) = delete;
    Replacement &operator=(const Replacement &) = delete;
    ~Replacement();
    void stage(const QString &path, const QByteArray &bytes); // as writeAll, with no fallback in place
    void commit();

private:
    struct Staged;
    std::vector<Staged> m_staged;
    Links m_links;
};

void write(const QString &path, const QList<QByteArray> &lines);

// Removes the temporary files that interrupted writes of the program's own
// files left in a folder (".<name>.plytomir-tmp-XXXXXX", or the older
// ".<name>.tmp-XXXXXX"), where <name> matches ownNames as a whole (a regular
// expression), and nothing else. Only safe while no other copy of the
// program may be writing there.
void removeLeftovers(const QString &folder, const QString &ownNames);

} // namespace LineFile
