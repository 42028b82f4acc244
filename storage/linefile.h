#pragma once
// Line files: 8-bit text, every line written with CR LF after it. Reading
// splits at CR LF, a lone CR or a lone LF; a NUL byte ends the text; a last
// line without an end counts; an end at the very end adds no empty line.

#include <QByteArray>
#include <QList>
#include <QString>

namespace LineFile {

// Calls f(const char *begin, qsizetype length) for every line of data.
template <class F>
void forEachLine(const char *data, qsizetype size, F &&f)
{
    const char *p = data;
    const char *end = data + size;
    if (const void *nul = memchr(p, '\0', size_t(size)))
        end = static_cast<const char *>(nul);
    while (p < end) {
        const char *q = p;
        while (q < end && *q != '\r' && *q != '\n')
            ++q;
        f(p, qsizetype(q - p));
        if (q < end && *q == '\r' && q + 1 < end && q[1] == '\n')
            q += 2;
        else if (q < end)
            ++q;
        p = q;
    }
}

QList<QByteArray> split(const QByteArray &data);
qsizetype count(const QByteArray &data);

// Walks the lines of data one at a time, without splitting the whole text.
class Reader {
public:
    explicit Reader(const QByteArray &data);
    bool atEnd() const { return m_p >= m_end; }
    QByteArray next(); // the next line; call only when !atEnd()

private:
    const char *m_p;
    const char *m_end;
};

// Appends a line and its CR LF to a file's bytes.
inline void appendLine(QByteArray &out, const QByteArray &line)
{
    out.append(line);
    out.append("\r\n", 2);
}

// The whole file; "Cannot open file %s" when it cannot be opened.
QByteArray readAll(const QString &path);
QList<QByteArray> read(const QString &path);

// The lines as the file's bytes: every line followed by CR LF.
QByteArray join(const QList<QByteArray> &lines);

// Replaces the file as a whole: the bytes go to a temporary file in the same
// folder, which is renamed over the old file only when complete, so a failed
// write leaves the old file as it was. "Cannot create file %s" when the file
// cannot be created, "Stream write error" when the write does not complete.
void writeAll(const QString &path, const QByteArray &bytes);
void write(const QString &path, const QList<QByteArray> &lines);

} // namespace LineFile
