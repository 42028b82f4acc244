// SPDX-License-Identifier: GPL-3.0-or-later
#include "catalogue/searchcut.h"

#include "model/cp1250.h"

#include <QString>

namespace SearchCut {

const std::array<bool, 256> &blanks()
{
    // Made on the first call; threads arriving meanwhile wait for it, and later calls only read.
    static const std::array<bool, 256> table = [] {
        std::array<bool, 256> t{};
        for (int c = 0; c < 256; ++c) {
            const QString s = cp1250::toUnicode(QByteArray(1, char(c)));
            // The size is tested first, so s[0] is read only when the byte decoded to exactly one
            // character.
            t[size_t(c)] = c != 0 && s.size() == 1 && s[0].isSpace();
        }
        return t;
    }();
    return table;
}

bool blanksAsTested()
{
    // One differing byte is enough to send classify() to its loop over blanks(), so its bits
    // always follow the table.
    static const bool same = [] {
        for (int c = 0; c < 256; ++c)
            if (blanks()[size_t(c)] != ((c >= 9 && c <= 13) || c == ' ' || c == 0xA0))
                return false;
        return true;
    }();
    return same;
}

} // namespace SearchCut
