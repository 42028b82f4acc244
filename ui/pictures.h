// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's own pictures (ui/resources.qrc).

#include <QIcon>
#include <QPixmap>

QPixmap programPicture(); // the 64 x 64 disc of the information box
QIcon programIcon();      // the windows' icon
QIcon importIcon();       // the "Import" button
QIcon eksportIcon();      // the "Eksport" button
