// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The main window larger than its 729 x 520: the page control fills it, and
// on each tab the grids and the contents trees take the extra room while the
// buttons, pictures and panels keep their distance from the edge they stand
// by. At 729 x 520 every control stands where the tabs' builders put it.

class TForm1;

// Called once every tab is built: the places built are the ones at 729 x 520.
void growWithWindow(TForm1 *form);
