// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The discs to catalogue as the desktop presents them: the folder where it
// mounts removable media for the user, and the label of a mounted volume.

#include <QString>
#include <QStringList>
#include <optional>

// A mounted file system: the folder it is mounted on and its label.
struct MountedVolume {
    QString rootPath;
    QString label; // empty when it has none
};

// The mounted file systems; tests put in their own.
class MountedVolumes {
public:
    virtual ~MountedVolumes() = default;
    // The file system holding `folder`; none when it cannot be told.
    virtual std::optional<MountedVolume> volumeOf(const QString &folder) const; // QStorageInfo
};

// The name a disc picked as `folder` suggests: when the folder is the root of
// a mounted file system, its label, else the name of the folder it is mounted
// on; otherwise empty.
QString volumeName(const QString &folder, const MountedVolumes &volumes);

// Where the desktop mounts removable media for the user: the first of
// <root>/<user> for the given roots that exists, else `home`.
QString mediaFolder(const QStringList &roots, const QString &user, const QString &home);
// The same for this user: /media/<user>, /run/media/<user>, the home folder.
QString mediaFolder();
