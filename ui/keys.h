// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Keys as the grids' handlers know them: Windows virtual-key codes, so that
// the commands (Backspace 8, Enter 13, Insert 45, Delete 46, F4 115) and the
// Ctrl type-ahead, which appends the low byte of the code, behave as the
// catalogue's users know them.

#include <QKeyEvent>

namespace Klawisz {

enum : int {
    Backspace = 8,
    Enter = 13,
    Ctrl = 17,
    Insert = 45,
    Delete = 46,
    F4 = 115,
};

// Whether a grid key changes the catalogue (lend, return, new, delete, modify).
inline bool changesCatalogue(int key)
{
    return key == Backspace || key == Enter || key == Insert || key == Delete || key == F4;
}

// The Windows code of the key, or 0 when the key has none (a Polish letter
// typed with AltGr, a media key, ...).
int kod(int qtKey, Qt::KeyboardModifiers modifiers);
inline int kod(const QKeyEvent *e)
{
    return kod(e->key(), e->modifiers());
}

} // namespace Klawisz
