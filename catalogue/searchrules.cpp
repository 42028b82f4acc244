// SPDX-License-Identifier: GPL-3.0-or-later
#include "catalogue/searchrules.h"

namespace SearchRules {

// Both follow the order of searchedFields: a film's name, genre, its
// description's lines and whereabouts; an entry's name, description and
// whereabouts.
HitField fieldAt(Kategoria k, quint32 index, quint32 count, qint32 &line)
{
    line = 0;
    if (index == 0)
        return HitField::Name;
    if (k != Kategoria::Filmy)
        return index == 1 ? HitField::Description : HitField::Whereabouts;
    if (index == 1)
        return HitField::Genre;
    if (index + 1 == count)
        return HitField::Whereabouts;
    line = qint32(index - 2);
    return HitField::Description;
}

quint32 fieldIndex(Kategoria k, HitField field, qint32 line, quint32 count)
{
    switch (field) {
    case HitField::Name: return 0;
    case HitField::Genre: return 1;
    case HitField::Description: return k == Kategoria::Filmy ? quint32(line) + 2 : 1;
    default: return count - 1;
    }
}

} // namespace SearchRules
