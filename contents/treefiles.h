// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Who keeps tree files' bytes hears of every tree file the program writes,
// so that what it kept is read again. Told by the catalogue, which follows
// its own feed of changes (catalogue/changefeed.h) on the window's thread:
// a step that writes a tree file announces it there, never here.

#include <QString>
#include <functional>

namespace TreeFiles {

using Listener = std::function<void(const QString &path)>;

// A listener until the answer is given to unlisten().
int listen(Listener listener);
void unlisten(int id);

// Tells every listener that the file was written.
void written(const QString &path);

} // namespace TreeFiles
