// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The search step's matcher: the upper-cased text in the raw Windows-1250
// bytes, case ignored as the search step ignores it (Polish letters included).

#include "contents/foldedfind.h"
#include "model/cp1250.h"

#include <QByteArray>

class UpperSearch : public FoldedFind {
public:
    explicit UpperSearch(const QByteArray &pattern) : FoldedFind(pattern, cp1250::upperTable()) {}
};
