// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Names in file order for the load-order tests: shapes that lead the name
// ordering through each of its paths (names that share beginnings of every
// length around its 24-byte steps, names that end exactly at a step, equal
// names, empty names, ranges above and below its insertion-sort size, groups
// after a few first bytes).

#include <QByteArray>
#include <QList>
#include <QRandomGenerator>
#include <QTest>
#include <algorithm>

namespace loadorder {

// 24 equal bytes, then 31 names of them and two distinct characters in
// random order, and last the 24 bytes alone: the file that came out in
// reverse file order.
inline QList<QByteArray> endsAtTheStep()
{
    const QByteArray common(24, 'M');
    QList<QByteArray> names;
    for (int i = 0; i < 31; ++i)
        names << common + char('A' + i % 26) + char('a' + i / 26);
    QRandomGenerator rng(11);
    std::shuffle(names.begin(), names.end(), rng);
    names << common;
    return names;
}

// `count` names in random order, each a beginning of one shared base (of a
// length at or around a multiple of 24 from `shortest` on, or any length up to
// 100) and a tail of up to two letters of three, so that many are equal, some
// empty, and some end exactly where others go on. Bytes above 127 included.
// With `lastIsShortest`, the name read last is the shortest beginning alone,
// the first that the ordering meets in a range alike in it.
inline QList<QByteArray> randomNames(quint32 seed, int count, int shortest, bool lastIsShortest)
{
    QRandomGenerator rng(seed);
    QByteArray base;
    for (int i = 0; i < 100; ++i)
        base += char(rng.bounded(2) ? 'a' + rng.bounded(3) : 0xA0 + rng.bounded(3));
    QList<int> lengths;
    for (int k : {0, 1, 7, 8, 9, 23, 24, 25, 47, 48, 49, 71, 72, 73, 95, 96, 97})
        if (k >= shortest)
            lengths << k;
    QList<QByteArray> names;
    for (int i = 0; i < count; ++i) {
        const int k = rng.bounded(4) ? lengths[int(rng.bounded(lengths.size()))] : int(rng.bounded(shortest, 101));
        QByteArray name = base.left(k);
        for (int t = int(rng.bounded(3)); t > 0; --t)
            name += char(rng.bounded(2) ? 'a' + rng.bounded(3) : 0xA0 + rng.bounded(3));
        names << name;
    }
    if (lastIsShortest)
        names.back() = base.left(shortest);
    return names;
}

// The same names, each after one of a few first bytes: groups of every size
// by the first byte, put in order one by one.
inline QList<QByteArray> afterFirstBytes(quint32 seed, int count)
{
    QList<QByteArray> names = randomNames(seed, count, 0, false);
    QRandomGenerator rng(seed + 7);
    for (QByteArray &name : names)
        if (rng.bounded(8))
            name.prepend(char(rng.bounded(3) ? 'K' + rng.bounded(3) : 0xA5));
    return names;
}

// The table rows: the known failing shape, then random files of sizes below,
// at and above the insertion-sort size.
inline void addRows()
{
    QTest::addColumn<QList<QByteArray>>("names");
    QTest::newRow("31 names past 24 equal bytes, then the 24 alone") << endsAtTheStep();
    for (int count : {2, 5, 31, 32, 33, 64, 100, 400})
        for (int shortest : {0, 24, 48})
            for (quint32 seed = 1; seed <= 4; ++seed)
                QTest::addRow("%d random names from %d bytes, seed %u", count, shortest, seed)
                    << randomNames(seed * 1000 + quint32(count + shortest), count, shortest, seed % 2 == 0);
    for (int count : {40, 400})
        for (quint32 seed = 1; seed <= 4; ++seed)
            QTest::addRow("%d names after a few first bytes, seed %u", count, seed) << afterFirstBytes(seed, count);
}

} // namespace loadorder
