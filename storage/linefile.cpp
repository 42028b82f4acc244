// SPDX-License-Identifier: GPL-3.0-or-later
#include "storage/linefile.h"

#include "model/error.h"
#include "model/hugepages.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cerrno>
#include <charconv>
#include <climits>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <locale.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace LineFile {

namespace {

// A temporary file is named after the file it replaces, with a mark that no
// other program's files carry: ".<name>.plytomir-tmp-XXXXXX".
const char kTemporaryMark[] = ".plytomir-tmp-";

[[noreturn]] void fail(const char *pattern, const QString &path, const QString &reason)
{
    throw PlytomirError::withPath(pattern, path, reason);
}

[[noreturn]] void fail(const char *pattern, const QString &path, int errnum)
{
    fail(pattern, path, systemReason(errnum));
}

// Writes every byte from the file's position (or from offset, when given);
// false with errno set when the write stops short.
bool writeFully(int fd, const QByteArray &bytes, off_t offset = -1)
{
    const char *p = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = offset < 0 ? ::write(fd, p, size_t(left)) : ::pwrite(fd, p, size_t(left), offset);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = EIO;
            return false;
        }
        p += n;
        left -= n;
        if (offset >= 0)
            offset += n;
    }
    return true;
}

// Writes the pieces of a file as a builder hands them on, starting each
// piece's writeback as soon as it is written: the disk works while the next
// piece is built, and the final sync has little left. The first failed write
// stops the writing; finish() tells it.
class PieceWriter {
public:
    explicit PieceWriter(int fd) : m_fd(fd) {}

    void put(const char *bytes, qsizetype size)
    {
        if (m_errnum)
            return;
        if (!writeFully(m_fd, QByteArray::fromRawData(bytes, size))) {
            m_errnum = errno;
            return;
        }
        // Only a hint, which promises nothing: the file is synced as a whole
        // at the end.
        ::sync_file_range(m_fd, m_offset, off_t(size), SYNC_FILE_RANGE_WRITE);
        m_offset += off_t(size);
    }

    // False with errno set when a write failed.
    bool finish() const
    {
        errno = m_errnum;
        return m_errnum == 0;
    }

private:
    const int m_fd;
    off_t m_offset = 0;
    int m_errnum = 0;
};

// The buffer the pieces are built in, kept from write to write: memory
// already mapped spares each write a page fault on every page.
QByteArray &pieceBuffer()
{
    thread_local QByteArray buffer;
    return buffer;
}

// Syncs a folder, so that a rename in it lasts; 0 or the error number. A file
// system that cannot sync folders (EINVAL) has nothing to sync.
int syncFolder(const QByteArray &folder)
{
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    int result = ::fsync(fd) == 0 || errno == EINVAL ? 0 : errno;
    ::close(fd);
    return result;
}

// The file written over its old bytes, where the folder takes no new file.
// A write that cannot fit (the disk, the file size limit) is refused before
// the first byte changes where the system can tell.
void writeInPlace(const QByteArray &native, const QString &path, const QByteArray &bytes, const struct stat &old)
{
    const int fd = ::open(native.constData(), O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        fail("Cannot create file %1", path, errno);
    auto stop = [&](int errnum) {
        ::close(fd);
        fail("Stream write error", path, errnum);
    };
    rlimit limit{};
    if (getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
        rlim_t(bytes.size()) > limit.rlim_cur)
        stop(EFBIG);
    if (bytes.size() > old.st_size && ::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, off_t(bytes.size())) != 0 &&
        (errno == ENOSPC || errno == EDQUOT))
        stop(errno);
    if (!writeFully(fd, bytes, 0) || ::ftruncate(fd, off_t(bytes.size())) != 0 || ::fsync(fd) != 0)
        stop(errno);
    if (::close(fd) != 0)
        fail("Stream write error", path, errno);
}

} // namespace

QString linkToNothing(const QByteArray &target)
{
    return QString::fromUtf8("Dowiązanie symboliczne do pliku %1, którego nie ma").arg(QFile::decodeName(target));
}

QString systemReason(int errnum)
{
    // The C library's messages follow LC_MESSAGES: the user's own when they
    // are Polish, otherwise Polish ones where the system has them.
    static const locale_t polish = [] {
        const char *user = std::setlocale(LC_MESSAGES, nullptr);
        if (user && std::strncmp(user, "pl", 2) == 0)
            return locale_t(nullptr);
        for (const char *name : {"pl_PL.UTF-8", "pl_PL.utf8"})
            if (const locale_t l = newlocale(LC_ALL_MASK, name, locale_t(nullptr)))
                return l;
        return locale_t(nullptr);
    }();
    if (polish)
        return QString::fromUtf8(strerror_l(errnum, polish));
    char buffer[256];
    return QString::fromLocal8Bit(strerror_r(errnum, buffer, sizeof buffer));
}

QList<QByteArray> split(const QByteArray &data)
{
    QList<QByteArray> lines;
    forEachLine(data.constData(), data.size(), [&](const char *p, qsizetype n) { lines.append(QByteArray(p, n)); });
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

namespace {

// Reads a regular file to its end (not blocking: a pipe under a file's name
// is refused, never waited on) into room(used, size) of at least used + 1
// bytes, given the bytes read so far and the file's size as it was opened
// (a hint: a file that grows or shrinks meanwhile is read as it is).
// Answers how many bytes were read; "Cannot open file %1" when it fails.
template <class Room>
qsizetype readToEnd(const QString &path, Room &&room)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    struct stat st {};
    if (fd < 0 || fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        if (fd >= 0)
            ::close(fd);
        throw PlytomirError::withPath("Cannot open file %1", path);
    }
    qsizetype used = 0;
    for (;;) {
        const auto [to, size] = room(used, qsizetype(st.st_size));
        const ssize_t n = ::read(fd, to + used, size_t(size - used));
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
    return used;
}

} // namespace

void readInto(const QString &path, QByteArray &buffer)
{
    bool first = true;
    const qsizetype got = readToEnd(path, [&](qsizetype used, qsizetype size) {
        if (first) {
            first = false;
            buffer.resize(std::max<qsizetype>(size + 1, 4096));
            preferHugePages(buffer.data(), size_t(buffer.size()));
        } else if (used == buffer.size()) {
            buffer.resize(buffer.size() * 2);
        }
        return std::pair(buffer.data(), buffer.size());
    });
    buffer.truncate(got);
}

void readInto(const QString &path, HugeBytes &bytes)
{
    // One byte is always left for the NUL after the last, and one more, so
    // that a file of the size it had is read to its end without growing.
    const qsizetype got = readToEnd(path, [&](qsizetype used, qsizetype size) {
        bytes.reserve(size_t(std::max<qsizetype>(size + 2, 4096)), 0);
        if (size_t(used) + 1 >= bytes.room())
            bytes.reserve(bytes.room() * 2, size_t(used));
        return std::pair(bytes.data(), qsizetype(bytes.room()) - 1);
    });
    bytes.setSize(size_t(got));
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

void Builder::makeRoom(qsizetype more)
{
    if (m_flush && m_used > 0) {
        m_flush(m_out.constData(), std::exchange(m_used, 0));
        if (more <= m_out.size())
            return;
    }
    m_out.resize(std::max(m_out.size() * 2, m_used + more));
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

// The file that a write replaces, checked before anything is written.
struct Target {
    QString path;      // as the caller named it, for messages
    QByteArray native; // the file itself: a symbolic link's target, not the link
    QByteArray folder;
    bool exists = false;
    struct stat old {};
};

namespace {

// The folder part of a path's bytes, as the path names it.
QByteArray folderOf(const QByteArray &native)
{
    const qsizetype slash = native.lastIndexOf('/');
    return slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : native.left(slash);
}

// The file a symbolic link names, by the bytes of the paths: a folder whose
// name is not UTF-8 has no QString path.
QByteArray linkTarget(const QByteArray &link)
{
    if (char *resolved = ::realpath(link.constData(), nullptr)) {
        QByteArray target(resolved);
        std::free(resolved);
        return target;
    }
    QByteArray target(PATH_MAX, Qt::Uninitialized);
    const ssize_t n = ::readlink(link.constData(), target.data(), size_t(target.size()));
    if (n < 0)
        return link;
    target.truncate(n);
    return target.startsWith('/') ? target : folderOf(link) + '/' + target;
}

Target checkedTarget(const QString &path, Links links)
{
    Target t;
    t.path = path;
    t.native = QFile::encodeName(path);
    struct stat entry {};
    if (::lstat(t.native.constData(), &entry) == 0 && S_ISLNK(entry.st_mode)) {
        if (links == Links::Replace) {
            // The link itself gives way to a new file, whatever it names.
            t.folder = folderOf(t.native);
            return t;
        }
        struct stat named {};
        if (::stat(t.native.constData(), &named) != 0 && errno == ENOENT) {
            QByteArray text(PATH_MAX, Qt::Uninitialized);
            const ssize_t n = ::readlink(t.native.constData(), text.data(), size_t(text.size()));
            text.truncate(std::max<ssize_t>(n, 0));
            fail("Cannot create file %1", path, linkToNothing(text));
        }
        t.native = linkTarget(t.native); // the link stays; the file it names is replaced
    }
    t.folder = folderOf(t.native);

    t.exists = ::stat(t.native.constData(), &t.old) == 0;
    if (t.exists && S_ISDIR(t.old.st_mode))
        fail("Cannot create file %1", path, EISDIR);
    if (t.exists && !S_ISREG(t.old.st_mode))
        fail("Cannot create file %1", path, QString::fromUtf8("To nie jest zwykły plik"));
    // A file without write permission is read-only for everyone, the
    // administrator too, as the catalogue's files have always been.
    if (t.exists && ::faccessat(AT_FDCWD, t.native.constData(), W_OK, AT_EACCESS) != 0)
        fail("Cannot create file %1", path, errno);
    if (t.exists && (t.old.st_mode & 0222) == 0)
        fail("Cannot create file %1", path, EACCES);
    return t;
}

// Writes a file's bytes to a descriptor; false with errno set when the
// write does not complete.
using Content = std::function<bool(int fd)>;

Content contentOf(const QByteArray &bytes)
{
    return [&bytes](int fd) { return writeFully(fd, bytes); };
}

// The bytes in a new temporary file beside the target, synced and closed,
// with the old file's mode and owner. Its name; or an empty name and the
// error in *refused when the folder takes no new file.
QByteArray writeTemporary(const Target &t, const Content &content, int *refused)
{
    // Written by hand rather than through QSaveFile: a short write (a full
    // disk, a file size limit) must fail the whole write, and QSaveFile can
    // commit a truncated file in that case.
    const QByteArray fileName = t.native.mid(t.native.lastIndexOf('/') + 1);
    QByteArray temp = t.folder + "/." + fileName + kTemporaryMark + "XXXXXX";
    const int fd = mkstemp(temp.data());
    if (fd < 0) {
        *refused = errno;
        return {};
    }

    mode_t mode;
    if (t.exists) {
        mode = t.old.st_mode & 07777;
        // The administrator saving someone's catalogue leaves it theirs.
        [[maybe_unused]] const int owned = fchown(fd, t.old.st_uid, t.old.st_gid);
    } else {
        const mode_t mask = umask(0);
        umask(mask);
        mode = 0666 & ~mask;
    }

    bool ok;
    try {
        ok = fchmod(fd, mode) == 0 && content(fd) && fsync(fd) == 0;
    } catch (...) {
        ::close(fd);
        ::unlink(temp.constData());
        throw;
    }
    int errnum = ok ? 0 : errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        errnum = errno;
    }
    if (!ok) {
        ::unlink(temp.constData());
        fail("Stream write error", t.path, errnum);
    }
    return temp;
}

// The complete temporary file renamed over the target, the folder synced.
void putInPlace(const Target &t, const QByteArray &temp, Previous previous, const BeforeReplace &beforeReplace)
{
    if (beforeReplace) {
        try {
            beforeReplace(temp);
        } catch (...) {
            ::unlink(temp.constData());
            throw;
        }
    }
    // The replaced version keeps a second name, taken only once the new one
    // is complete: an older "~" gives way to it.
    bool movedAside = false;
    const QByteArray kept = t.native + '~';
    if (t.exists && previous == Previous::Keep) {
        ::unlink(kept.constData());
        if (::link(t.native.constData(), kept.constData()) != 0) // a file system without hard links
            movedAside = ::rename(t.native.constData(), kept.constData()) == 0;
    }
    if (::rename(temp.constData(), t.native.constData()) != 0) {
        const int errnum = errno;
        if (movedAside)
            ::rename(kept.constData(), t.native.constData());
        ::unlink(temp.constData());
        fail("Stream write error", t.path, errnum);
    }
    if (const int synced = syncFolder(t.folder))
        fail("Stream write error", t.path, synced);
}

} // namespace

namespace {

// The complete temporary file put in place; where the folder took no new
// file but the file itself may be written, the file written in place with
// the bytes inPlace() gives.
void replaceWith(const Target &t, const QString &path, const QByteArray &temp, int refused,
                 const std::function<QByteArray()> &inPlace, Previous previous, const BeforeReplace &beforeReplace)
{
    if (temp.isEmpty()) {
        if (t.exists && (refused == EACCES || refused == EPERM)) {
            const QByteArray bytes = inPlace();
            if (beforeReplace)
                beforeReplace({});
            writeInPlace(t.native, path, bytes, t.old);
            return;
        }
        fail("Cannot create file %1", path, refused);
    }
    putInPlace(t, temp, previous, beforeReplace);
}

} // namespace

void writeAll(const QString &path, const QByteArray &bytes, Previous previous, const BeforeReplace &beforeReplace)
{
    const Target t = checkedTarget(path, Links::Follow);
    int refused = 0;
    const QByteArray temp = writeTemporary(t, contentOf(bytes), &refused);
    replaceWith(
        t, path, temp, refused, [&bytes] { return bytes; }, previous, beforeReplace);
}

void writeAll(const QString &path, const std::function<void(Builder &)> &build, Previous previous,
              const BeforeReplace &beforeReplace)
{
    const Target t = checkedTarget(path, Links::Follow);
    int refused = 0;
    const QByteArray temp = writeTemporary(
        t,
        [&build](int fd) {
        PieceWriter writer(fd);
        Builder out([&writer](const char *bytes, qsizetype size) { writer.put(bytes, size); }, kPieceSize,
                    std::exchange(pieceBuffer(), QByteArray()));
        build(out);
        pieceBuffer() = out.finish();
        return writer.finish();
        },
        &refused);
    // In place the file is built whole first, so that a write that cannot fit
    // is refused before any byte of it changes.
    replaceWith(
        t, path, temp, refused,
        [&build] {
        Builder out;
        build(out);
        return out.finish();
        },
        previous, beforeReplace);
}

struct Replacement::Staged {
    Target target;
    QByteArray temp;
};

Replacement::Replacement(Links links) : m_links(links) {}

Replacement::~Replacement()
{
    for (const Staged &s : m_staged)
        ::unlink(s.temp.constData());
}

void Replacement::stage(const QString &path, const QByteArray &bytes)
{
    Target t = checkedTarget(path, m_links);
    int refused = 0;
    QByteArray temp = writeTemporary(t, contentOf(bytes), &refused);
    if (temp.isEmpty())
        fail("Cannot create file %1", path, refused);
    m_staged.push_back({std::move(t), std::move(temp)});
}

void Replacement::commit()
{
    while (!m_staged.empty()) {
        putInPlace(m_staged.front().target, m_staged.front().temp, Previous::Drop, {});
        m_staged.erase(m_staged.begin());
    }
}

Stamp stampOf(const QByteArray &native)
{
    struct stat st {};
    if (::stat(native.constData(), &st) != 0)
        return {};
    return {true, quint64(st.st_dev), quint64(st.st_ino), qint64(st.st_size),
            qint64(st.st_mtim.tv_sec) * 1000000000 + qint64(st.st_mtim.tv_nsec)};
}

Stamp stampOf(const QString &path)
{
    return stampOf(QFile::encodeName(path));
}

QString keepAside(const QString &path)
{
    const QByteArray native = QFile::encodeName(path);
    for (int n = 1;; ++n) {
        QString name = path + QStringLiteral(".z-innego-programu");
        if (n > 1)
            name += u'-' + QString::number(n);
        const QByteArray aside = QFile::encodeName(name);
        struct stat taken {};
        if (::lstat(aside.constData(), &taken) == 0)
            continue;
        // A second name of the file itself (the file a symbolic link names),
        // made at once and never over a name that is taken.
        if (::linkat(AT_FDCWD, native.constData(), AT_FDCWD, aside.constData(), AT_SYMLINK_FOLLOW) == 0)
            return name;
        if (errno == EEXIST)
            continue;
        if (errno == ENOENT && !stampOf(native).exists)
            return {}; // gone meanwhile: nothing to keep
        // A file system without second names (FAT, some network shares, a
        // link's file on another one): a copy.
        try {
            writeAll(name, readAll(path));
            return name;
        } catch (const PlytomirError &e) {
            throw PlytomirError::aboutFile(QString::fromUtf8("Plik %1 został zmieniony przez inny program, a tamtej "
                                                             "wersji nie udało się zachować jako %2, więc nie został "
                                                             "nadpisany")
                                               .arg(path, name),
                                           path, PlytomirError::FileInText::Named, e.reason());
        }
    }
}

BeforeReplace Watched::beforeReplace(const QString &path)
{
    return [this, path](const QByteArray &newFile) {
        const Stamp there = stampOf(path);
        if (there.exists && there != m_known) {
            const QString kept = keepAside(path);
            if (!kept.isEmpty())
                m_kept << kept;
            // Kept now: a retry of a write that fails is no reason to keep it again.
            m_known = there;
        }
        m_writing = newFile.isEmpty() ? Stamp{} : stampOf(newFile);
    };
}

QStringList Watched::written(const QString &path)
{
    // The new file keeps its stamp when it is renamed; one written in place
    // is looked at once written.
    m_known = m_writing.exists ? m_writing : stampOf(path);
    m_writing = {};
    return std::exchange(m_kept, {});
}

void write(const QString &path, const QList<QByteArray> &lines)
{
    writeAll(path, join(lines));
}

void removeLeftovers(const QString &folder, const QString &ownNames)
{
    // Only names of the program's own making go: a file it writes there, the
    // mark and mkstemp's six characters. Earlier versions marked them
    // ".tmp-", which other programs use too; the file's name tells them
    // apart all the same. Another program may well use the mark for a file
    // of its own beside the catalogue's: that one stays.
    const QRegularExpression temporary(QStringLiteral("^\\.(?:%1)\\.(?:plytomir-)?tmp-[A-Za-z0-9]{6}$").arg(ownNames));
    const QDir dir(folder);
    const QStringList names = dir.entryList({QStringLiteral(".*tmp-*")},
                                            QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks);
    for (const QString &name : names)
        if (temporary.match(name).hasMatch())
            QFile::remove(dir.filePath(name));
}

} // namespace LineFile
