// SPDX-License-Identifier: GPL-3.0-or-later
#include "contents/mountwatcher.h"

#include <QFile>
#include <QSocketNotifier>
#include <QTimer>
#include <fcntl.h>
#include <unistd.h>

namespace {

// "\040" and the like, as the kernel writes blanks, TABs, newlines and "\".
QByteArray unescape(const QByteArray &field)
{
    QByteArray out;
    out.reserve(field.size());
    for (qsizetype i = 0; i < field.size(); ++i) {
        // A first digit of at most 3 keeps the octal value within one byte (\377 is 255). "\040"
        // gives 32, a blank; a sequence that is not octal is copied as it stands.
        if (field[i] == '\\' && i + 3 < field.size() && field[i + 1] >= '0' && field[i + 1] <= '3') {
            bool ok = false;
            const int c = field.mid(i + 1, 3).toInt(&ok, 8);
            if (ok) {
                out += char(c);
                i += 3;
                continue;
            }
        }
        out += field[i];
    }
    return out;
}

bool removable(const QString &mountPoint, const QByteArray &fsType)
{
    // The place alone is enough here, whatever the file system type.
    for (const char *root : {"/media/", "/run/media/", "/mnt/"})
        if (mountPoint.startsWith(QLatin1String(root)))
            return true;
    static const QList<QByteArray> media{"iso9660", "udf",   "vfat",    "msdos",  "exfat",
                                         "ntfs",    "ntfs3", "fuseblk", "hfsplus"};
    // Elsewhere the type decides, except for the system's own mounts: an EFI partition is vfat
    // too, usually under /boot.
    return media.contains(fsType) && mountPoint != QLatin1String("/") && !mountPoint.startsWith(QLatin1String("/boot"));
}

// Reads the whole of an open file from its start; reading it is also what
// the table's change signal waits for before it is given again.
QByteArray readFrom(int fd)
{
    QByteArray all;
    // The descriptor stays open between checks, so without the rewind a second reading would start
    // at the end and give nothing.
    if (::lseek(fd, 0, SEEK_SET) < 0)
        return all;
    char buffer[16384];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n <= 0)
            break;
        all.append(buffer, n);
    }
    return all;
}

} // namespace

QList<MountEntry> parseMountInfo(const QByteArray &table)
{
    QList<MountEntry> entries;
    for (const QByteArray &line : table.split('\n')) {
        // id parent major:minor root mount-point options [optional...] - type source super-options
        const QList<QByteArray> f = line.split(' ');
        // The number of optional fields varies, so the type is found from the lone "-": in "36 35
        // 8:1 / /media/u/DISC rw shared:1 - vfat /dev/sdb1 rw" it is field 7 and the type field 8.
        // A missing "-" gives -1 and the line is skipped.
        const qsizetype dash = f.indexOf("-");
        if (f.size() < 5 || dash < 5 || dash + 1 >= f.size())
            continue;
        MountEntry e;
        e.id = f[0];
        // Unescaped only after the split, so that a blank in a mount point does not break the
        // field in two.
        e.mountPoint = QFile::decodeName(unescape(f[4]));
        e.fsType = f[dash + 1];
        if (!removable(e.mountPoint, e.fsType))
            continue;
        e.label = e.mountPoint.mid(e.mountPoint.lastIndexOf(u'/') + 1);
        entries << e;
    }
    return entries;
}

MountWatcher::MountWatcher(QObject *parent) : QObject(parent)
{
    const QString stand = qEnvironmentVariable("PLYTOMIR_MOUNTINFO");
    if (!stand.isEmpty()) {
        m_source = [stand] {
            QFile f(stand);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        };
        // An ordinary file does not signal its changes as the kernel's table does, so it is
        // polled, from start() on.
        m_timer = new QTimer(this);
        m_timer->setInterval(200);
        connect(m_timer, &QTimer::timeout, this, &MountWatcher::check);
        return;
    }
    m_fd = ::open("/proc/self/mountinfo", O_RDONLY | O_CLOEXEC);
    // With no source set, start() and check() return at once and nothing is announced.
    if (m_fd < 0)
        return;
    m_source = [this] { return readFrom(m_fd); };
    m_notifier = new QSocketNotifier(qintptr(m_fd), QSocketNotifier::Exception, this);
    // Kept off until start() has taken the present mounts as known; a check before that would
    // announce them as new.
    m_notifier->setEnabled(false);
    connect(m_notifier, &QSocketNotifier::activated, this, &MountWatcher::check);
}

MountWatcher::MountWatcher(Source source, QObject *parent) : QObject(parent), m_source(std::move(source)) {}

MountWatcher::~MountWatcher()
{
    // Deleted before the descriptor is closed; as a child object it would otherwise go only after
    // this body and outlive the descriptor it watches.
    delete m_notifier;
    if (m_fd >= 0)
        ::close(m_fd);
}

void MountWatcher::start()
{
    if (!m_source)
        return;
    m_last = m_source();
    m_known.clear();
    for (const MountEntry &e : parseMountInfo(m_last))
        m_known.insert(e.id + ' ' + e.mountPoint.toUtf8(), e);
    if (m_notifier)
        m_notifier->setEnabled(true);
    if (m_timer)
        m_timer->start();
}

void MountWatcher::check()
{
    if (!m_source)
        return;
    const QByteArray table = m_source();
    if (table == m_last)
        return;
    m_last = table;
    QHash<QByteArray, MountEntry> now;
    QList<MountEntry> fresh;
    for (const MountEntry &e : parseMountInfo(table)) {
        // Built as in start(), or the mounts known from there would be announced as new. A disc
        // remounted at the same place under another id counts as one gone and one fresh.
        const QByteArray key = e.id + ' ' + e.mountPoint.toUtf8();
        if (!m_known.contains(key))
            fresh << e;
        now.insert(key, e);
    }
    QList<MountEntry> gone;
    for (auto it = m_known.cbegin(); it != m_known.cend(); ++it)
        if (!now.contains(it.key()))
            gone << it.value();
    // Updated before the signals, so that a slot leading back into check() compares with the new
    // state and announces nothing twice.
    m_known = std::move(now);
    // Departures go first, so that when one mount replaces another at the same place, the last
    // word on that place is that it is mounted.
    for (const MountEntry &e : gone)
        emit unmounted(e);
    for (const MountEntry &e : fresh)
        emit mounted(e);
}
