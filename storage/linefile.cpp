#include "storage/linefile.h"

#include "model/error.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <charconv>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

QByteArray Reader::next()
{
    const char *start = m_p;
    return QByteArray(start, skip());
}

QByteArray Reader::nextRaw()
{
    const char *start = m_p;
    return QByteArray::fromRawData(start, skip());
}

void readInto(const QString &path, QByteArray &buffer)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    struct stat st {};
    if (fd < 0 || fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        if (fd >= 0)
            ::close(fd);
        throw PlytomirError::withPath("Cannot open file %1", path);
    }
    // The size is a hint: a file that grows or shrinks meanwhile is read as it is.
    qsizetype used = 0;
    buffer.resize(std::max<qsizetype>(qsizetype(st.st_size) + 1, 4096));
    for (;;) {
        if (used == buffer.size())
            buffer.resize(buffer.size() * 2);
        const ssize_t n = ::read(fd, buffer.data() + used, size_t(buffer.size() - used));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            ::close(fd);
            throw PlytomirError::withPath("Cannot open file %1", path);
        }
        if (n == 0)
            break;
        used += n;
    }
    ::close(fd);
    buffer.truncate(used);
}

QByteArray readAll(const QString &path)
{
    QByteArray bytes;
    readInto(path, bytes);
    return bytes;
}

QList<QByteArray> read(const QString &path)
{
    return split(readAll(path));
}

void Builder::number(qint32 value)
{
    reserve(13);
    char *p = m_out.data() + m_used;
    char *end = std::to_chars(p, p + 11, value).ptr;
    *end++ = '\r';
    *end++ = '\n';
    m_used += end - p;
}

QByteArray join(const QList<QByteArray> &lines)
{
    Builder b;
    for (const QByteArray &l : lines)
        b.line(l);
    return b.finish();
}

Replacement::~Replacement()
{
    for (const Staged &s : m_staged)
        ::unlink(s.temp.constData());
}

void Replacement::stage(const QString &path, const QByteArray &bytes)
{
    // Written by hand rather than through QSaveFile: a short write (a full
    // disk, a file size limit) must fail the whole write, and QSaveFile can
    // commit a truncated file in that case.
    QFileInfo info(path);
    const QString target = info.isSymLink() ? info.canonicalFilePath() : path;
    info = QFileInfo(target);
    if (info.isDir())
        throw PlytomirError::withPath("Cannot create file %1", path);
    QByteArray temp = QFile::encodeName(info.absolutePath() + QLatin1String("/.") + info.fileName() +
                                        QLatin1String(".XXXXXX"));
    const int fd = mkstemp(temp.data());
    if (fd < 0)
        throw PlytomirError::withPath("Cannot create file %1", path);

    struct stat old {};
    mode_t mode;
    if (::stat(QFile::encodeName(target).constData(), &old) == 0) {
        mode = old.st_mode & 07777;
    } else {
        const mode_t mask = umask(0);
        umask(mask);
        mode = 0666 & ~mask;
    }

    bool ok = fchmod(fd, mode) == 0;
    const char *p = bytes.constData();
    qsizetype left = bytes.size();
    while (ok && left > 0) {
        const ssize_t n = ::write(fd, p, size_t(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            ok = false;
        else {
            p += n;
            left -= n;
        }
    }
    ok = ok && fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    if (!ok) {
        ::unlink(temp.constData());
        throw PlytomirError(QStringLiteral("Stream write error"));
    }
    m_staged.push_back({std::move(temp), QFile::encodeName(target)});
}

void Replacement::commit()
{
    while (!m_staged.empty()) {
        const Staged &s = m_staged.front();
        if (::rename(s.temp.constData(), s.target.constData()) != 0)
            throw PlytomirError(QStringLiteral("Stream write error"));
        m_staged.erase(m_staged.begin());
    }
}

void writeAll(const QString &path, const QByteArray &bytes)
{
    Replacement r;
    r.stage(path, bytes);
    r.commit();
}

void write(const QString &path, const QList<QByteArray> &lines)
{
    writeAll(path, join(lines));
}

} // namespace LineFile
