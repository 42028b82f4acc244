// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/pictures.h"

// Loads the pictures from Qt resources on each call; a QApplication must exist first, since
// QPixmap needs one.
QPixmap programPicture()
{
    return QPixmap(QStringLiteral(":/plytomir/plytomir.png"));
}

QIcon programIcon()
{
    QIcon icon;
    icon.addFile(QStringLiteral(":/plytomir/plytomir.png"));
    // A second file under the same icon lets Qt choose by requested size.
    icon.addFile(QStringLiteral(":/plytomir/plytomir-16.png"));
    return icon;
}

QIcon importIcon()
{
    return QIcon(QStringLiteral(":/plytomir/import.png"));
}

QIcon eksportIcon()
{
    return QIcon(QStringLiteral(":/plytomir/eksport.png"));
}
