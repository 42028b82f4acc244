// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a grid's row shows: a film or a catalogued disc, each of which is
// one. The grid holds its rows' entries as this; the collection that fills
// the grid reads their cells (GridCells in model/gridmodel.h).

class GridEntry {
protected:
    GridEntry() = default;
    ~GridEntry() = default;
};
