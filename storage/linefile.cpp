#include "storage/linefile.h"

#include "model/error.h"

#include <QFile>
#include <QSaveFile>

namespace LineFile {

QList<QByteArray> split(const QByteArray &data)
{
    QList<QByteArray> lines;
    forEachLine(data.constData(), data.size(), [&](const char *p, qsizetype n) {
        lines.append(QByteArray(p, n));
    });
    return lines;
}

qsizetype count(const QByteArray &data)
{
    qsizetype n = 0;
    forEachLine(data.constData(), data.size(), [&](const char *, qsizetype) { ++n; });
    return n;
}

Reader::Reader(const QByteArray &data) : m_p(data.constData()), m_end(data.constData() + data.size())
{
    if (const void *nul = memchr(m_p, '\0', size_t(data.size())))
        m_end = static_cast<const char *>(nul);
}

QByteArray Reader::next()
{
    const char *q = m_p;
    while (q < m_end && *q != '\r' && *q != '\n')
        ++q;
    QByteArray line(m_p, q - m_p);
    if (q < m_end && *q == '\r' && q + 1 < m_end && q[1] == '\n')
        q += 2;
    else if (q < m_end)
        ++q;
    m_p = q;
    return line;
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw PlytomirError::withPath("Cannot open file %1", path);
    return file.readAll();
}

QList<QByteArray> read(const QString &path)
{
    return split(readAll(path));
}

QByteArray join(const QList<QByteArray> &lines)
{
    qsizetype total = 0;
    for (const QByteArray &l : lines)
        total += l.size() + 2;
    QByteArray out;
    out.reserve(total);
    for (const QByteArray &l : lines)
        appendLine(out, l);
    return out;
}

void writeAll(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw PlytomirError::withPath("Cannot create file %1", path);
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        throw PlytomirError(QStringLiteral("Stream write error"));
    }
    if (!file.commit())
        throw PlytomirError(QStringLiteral("Stream write error"));
}

void write(const QString &path, const QList<QByteArray> &lines)
{
    writeAll(path, join(lines));
}

} // namespace LineFile
