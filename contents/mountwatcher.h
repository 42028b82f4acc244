// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Volumes the desktop mounts while the program runs: the kernel's table of
// this process's mounts (/proc/self/mountinfo) is watched, and each mount
// that appears in it is announced once, and once more when it goes. The
// table signals a change itself (an exceptional condition on its open
// file), so nothing is read while nothing changes, and a disc's own
// contents are never read here. Mounts present when watching starts are not
// announced; a mount that goes and comes again is announced again.
//
// PLYTOMIR_MOUNTINFO names a file that stands for the table (read a few
// times a second while set): the end-to-end tests mount nothing themselves.

#include <QHash>
#include <QObject>
#include <QString>
#include <functional>

class QSocketNotifier;
class QTimer;

// One line of the mount table, as far as the watcher needs it.
struct MountEntry {
    QByteArray id; // the mount's number, new for every mount
    QString mountPoint;
    QByteArray fsType;
    QString label; // the mount point's last name, under which the desktop mounts a volume
};

Q_DECLARE_METATYPE(MountEntry)

// The mounts of a table that stand for media a user puts in: those the
// desktop mounts for the user (/media, /run/media, /mnt) and file systems
// of discs and sticks mounted anywhere. Escapes (\040 for a blank) undone.
QList<MountEntry> parseMountInfo(const QByteArray &table);

class MountWatcher : public QObject {
    Q_OBJECT
public:
    // The table a source answers; none: /proc/self/mountinfo, or the file
    // PLYTOMIR_MOUNTINFO names.
    using Source = std::function<QByteArray()>;
    explicit MountWatcher(QObject *parent = nullptr);
    // A source of the tests' own, checked when check() is called.
    explicit MountWatcher(Source source, QObject *parent = nullptr);
    ~MountWatcher() override;

    // Takes the mounts present now as known, then watches.
    void start();
    // Reads the table and announces what is new since the last reading,
    // and what has gone.
    void check();

signals:
    void mounted(const MountEntry &entry);
    void unmounted(const MountEntry &entry);

private:
    Source m_source;
    int m_fd = -1;
    QSocketNotifier *m_notifier = nullptr;
    QTimer *m_timer = nullptr;
    QHash<QByteArray, MountEntry> m_known; // by id + mount point
    QByteArray m_last;
};
