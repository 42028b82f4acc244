// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A folder that exists but cannot be listed, whoever runs the tests (root
// reads folders without permissions): a chain of folders whose last one's
// path is longer than the system accepts. The folders of the chain are named
// with 250 "d"s each.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

class UnlistableFolder {
public:
    explicit UnlistableFolder(const QString &under) : m_name(250, 'd')
    {
        QByteArray path = QFile::encodeName(under);
        int fd = open(path.constData(), O_RDONLY | O_DIRECTORY);
        for (;;) {
            mkdirat(fd, m_name.constData(), 0755);
            ++m_levels;
            if (path.size() + 1 + m_name.size() >= PATH_MAX)
                break;
            const int next = openat(fd, m_name.constData(), O_RDONLY | O_DIRECTORY);
            close(fd);
            fd = next;
            path += '/' + m_name;
        }
        m_parent = fd;
    }
    ~UnlistableFolder()
    {
        // Out of reach of a path: removed through its parent's descriptor,
        // so that the rest goes the usual way.
        unlinkat(m_parent, m_name.constData(), AT_REMOVEDIR);
        close(m_parent);
    }
    UnlistableFolder(const UnlistableFolder &) = delete;
    UnlistableFolder &operator=(const UnlistableFolder &) = delete;

    int levels() const { return m_levels; } // folders in the chain, the last included
    const QByteArray &name() const { return m_name; }

private:
    QByteArray m_name;
    int m_parent = -1;
    int m_levels = 0;
};
