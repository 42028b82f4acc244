// SPDX-License-Identifier: GPL-3.0-or-later
#include "contents/media.h"

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>
#include <pwd.h>
#include <unistd.h>

// Suggests a name for a picked disc folder and finds where removable media appear for the user.
// volumeName() asks the MountedVolumes it is given which file system holds the folder, while the
// mediaFolder() without arguments gathers the user name and home folder and leaves the choice to
// the other one.
std::optional<MountedVolume> MountedVolumes::volumeOf(const QString &folder) const
{
    const QStorageInfo storage(folder);
    if (!storage.isValid())
        return std::nullopt;
    return MountedVolume{storage.rootPath(), storage.name()};
}

QString volumeName(const QString &folder, const MountedVolumes &volumes)
{
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    if (canonical.isEmpty())
        return {};
    const std::optional<MountedVolume> volume = volumes.volumeOf(canonical);
    // A folder deeper in a volume gets no name: for /media/u/DISC/music the root is /media/u/DISC,
    // so the paths differ. Both sides are canonical, so a link to the root still matches.
    if (!volume || QFileInfo(volume->rootPath).canonicalFilePath() != canonical)
        return {};
    if (!volume->label.isEmpty())
        return volume->label;
    return QFileInfo(canonical).fileName(); // none for "/"
}

QString mediaFolder(const QStringList &roots, const QString &user, const QString &home)
{
    if (!user.isEmpty())
        for (const QString &root : roots) {
            const QString folder = root + u'/' + user;
            if (QFileInfo(folder).isDir())
                return folder;
        }
    return home;
}

QString mediaFolder()
{
    QString user;
    if (const passwd *pw = getpwuid(geteuid()))
        user = QString::fromLocal8Bit(pw->pw_name);
    else
        user = qEnvironmentVariable("USER");
    return mediaFolder({QStringLiteral("/media"), QStringLiteral("/run/media")}, user, QDir::homePath());
}
