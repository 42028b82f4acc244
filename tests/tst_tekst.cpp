// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/arena.h"
#include "model/entrylink.h"
#include "model/hugepages.h"
#include "model/listafilmow.h"
#include "model/tekst.h"
#include "testfiles.h"

#include <QTemporaryDir>
#include <QTest>

namespace {

// Whether an array holds bytes of its own, rather than pointing at someone
// else's as QByteArray::fromRawData does.
bool ownsBytes(const QByteArray &b)
{
    return const_cast<QByteArray &>(b).data_ptr().d_ptr() != nullptr;
}

// Bytes as a data file's reader leaves them: each line ended by a NUL, the
// LF of its CR LF after it.
struct ReadLines {
    QByteArray bytes;
    explicit ReadLines(const QList<QByteArray> &lines)
    {
        for (const QByteArray &l : lines)
            bytes += l + '\0' + '\n';
    }
    const char *line(int i) const
    {
        const char *p = bytes.constData();
        while (i-- > 0)
            p += strlen(p) + 2;
        return p;
    }
};

Tekst made(const QString &kind, const ReadLines &file, int line)
{
    return kind == "view" ? Tekst::widok(file.line(line)) : Tekst(QByteArray(file.line(line)));
}

Linie madeLines(const QString &kind, const ReadLines &file, int first, int count, const QList<QByteArray> &lines)
{
    return kind == "view" ? Linie::widok(file.line(first), count) : Linie(lines);
}

// Counts constructions and destructions, so that a destructor run twice or
// not at all shows.
struct Counted {
    static inline int made = 0;
    static inline int destroyed = 0;
    char payload[4000]; // a few dozen to a block, so that tests span blocks
    int id;
    explicit Counted(int i) : id(i) { ++made; }
    Counted(const Counted &) = delete;
    ~Counted() { ++destroyed; }
};

// An entry's size: sixteen bytes.
struct Small {
    static inline int made = 0;
    static inline int destroyed = 0;
    qint64 id;
    qint64 spare = 0;
    explicit Small(qint64 i) : id(i) { ++made; }
    Small(const Small &) = delete;
    ~Small() { ++destroyed; }
};

} // namespace

class TestTekst : public QObject {
    Q_OBJECT
private slots:
    void init() { Counted::made = Counted::destroyed = 0; }

    // Every operation on a view of a file's line and on a text of its own.
    void texts_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("operation");
        for (const char *kind : {"view", "owned"})
            for (const char *op : {"copy", "move", "self-assignment", "comparison"})
                QTest::addRow("%s, %s", kind, op) << QString(kind) << QString(op);
    }

    void texts()
    {
        QFETCH(QString, kind);
        QFETCH(QString, operation);
        const ReadLines file({"Abba \xA5", "inny", "Abba", ""});
        const QByteArray expected("Abba \xA5");
        Tekst a = made(kind, file, 0);
        QCOMPARE(a, expected);
        QCOMPARE(a.size(), expected.size());
        if (kind == "view")
            QVERIFY(a.view().constData() == file.line(0)); // no copy made
        QVERIFY(ownsBytes(a.toByteArray()));
        QCOMPARE(a.toByteArray(), expected);

        if (operation == "copy") {
            QByteArray kept;
            {
                Tekst b(a);
                Tekst c = made(kind, file, 1);
                c = b;
                QCOMPARE(b, expected);
                QCOMPARE(c, expected);
                kept = c.toByteArray();
            }
            QCOMPARE(a, expected);
            QCOMPARE(kept, expected);
            a = Tekst(); // the copies went; the original goes on its own
            QVERIFY(a.isEmpty());
        } else if (operation == "move") {
            Tekst b(std::move(a));
            QCOMPARE(b, expected);
            QVERIFY(a.isEmpty());
            Tekst c = made(kind, file, 1);
            c = std::move(b); // swaps: each value lives on in one text
            QCOMPARE(c, expected);
            QCOMPARE(b, "inny");
        } else if (operation == "self-assignment") {
            Tekst &same = a;
            a = same;
            QCOMPARE(a, expected);
            a = std::move(same);
            QCOMPARE(a, expected);
        } else {
            const QString other = kind == "view" ? "owned" : "view";
            QVERIFY(a == made(other, file, 0));
            QVERIFY(a == expected);
            QVERIFY(expected == a);
            QVERIFY(a == "Abba \xA5");
            QVERIFY(a != made(kind, file, 2)); // a beginning of it
            QVERIFY(made(kind, file, 2) != a);
            QVERIFY(a != "Abba");
            QVERIFY(a != QByteArray("Abba \xA5 "));
            QVERIFY(a != made(kind, file, 3));
            QVERIFY(made(kind, file, 3) == Tekst());
            QVERIFY(made(kind, file, 3) == "");
            QVERIFY(made(kind, file, 3).isEmpty());
        }
    }

    void lines_data() { texts_data(); }
    void lines()
    {
        QFETCH(QString, kind);
        QFETCH(QString, operation);
        const QList<QByteArray> expected{"jeden", "", "trzy \xB9"};
        const ReadLines file({"jeden", "", "trzy \xB9", "inna"});
        Linie a = madeLines(kind, file, 0, 3, expected);
        QCOMPARE(a, expected);
        QCOMPARE(a.size(), qsizetype(3));
        const QList<QByteArray> list = a.toList();
        QCOMPARE(list, expected);
        for (const QByteArray &l : list)
            QVERIFY(l.isEmpty() || ownsBytes(l));

        if (operation == "copy") {
            QList<QByteArray> kept;
            {
                Linie b(a);
                Linie c = madeLines(kind, file, 3, 1, {"inna"});
                c = b;
                QCOMPARE(b, expected);
                QCOMPARE(c, expected);
                kept = c.toList();
            }
            QCOMPARE(a, expected);
            QCOMPARE(kept, expected);
        } else if (operation == "move") {
            Linie b(std::move(a));
            QCOMPARE(b, expected);
            QVERIFY(a.isEmpty());
            Linie c = madeLines(kind, file, 3, 1, {"inna"});
            c = std::move(b);
            QCOMPARE(c, expected);
            QCOMPARE(b, QList<QByteArray>{"inna"});
        } else if (operation == "self-assignment") {
            Linie &same = a;
            a = same;
            QCOMPARE(a, expected);
            a = std::move(same);
            QCOMPARE(a, expected);
        } else {
            const QString other = kind == "view" ? "owned" : "view";
            QVERIFY(a == madeLines(other, file, 0, 3, expected));
            QVERIFY(expected == a);
            QVERIFY(a != madeLines(kind, file, 0, 2, expected.mid(0, 2)));
            QVERIFY(a != (QList<QByteArray>{"jeden", "", "trzy"}));
            QVERIFY(a != Linie());
            QVERIFY(Linie() == QList<QByteArray>());
        }
    }

    // Objects destroyed one by one and then all at once: each destructor
    // runs exactly once, and a freed place is used again.
    void arenaDestroysEachObjectOnce_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("reserved"); // reserve() first, trim() after making them
        QTest::addColumn<QList<int>>("destroyedFirst");
        QTest::newRow("none") << 0 << 0 << QList<int>{};
        QTest::newRow("one block, none taken out") << 5 << 0 << QList<int>{};
        QTest::newRow("one block, first and last taken out") << 5 << 0 << QList<int>{0, 4};
        QTest::newRow("three blocks, some taken out across them") << 150 << 0 << QList<int>{0, 63, 64, 100, 149};
        QTest::newRow("three blocks, all taken out") << 150 << 0 << [] {
            QList<int> all;
            for (int i = 0; i < 150; ++i)
                all << i;
            return all;
        }();
        QTest::newRow("a reserved block, not filled") << 90 << 100 << QList<int>{0, 89};
        QTest::newRow("a reserved block, then a smaller one") << 150 << 100 << QList<int>{99, 100, 149};
    }
    void arenaDestroysEachObjectOnce()
    {
        QFETCH(int, count);
        QFETCH(int, reserved);
        QFETCH(QList<int>, destroyedFirst);
        {
            Arena<Counted> arena;
            std::vector<Counted *> objects;
            arena.reserve(size_t(reserved));
            for (int i = 0; i < count; ++i)
                objects.push_back(arena.make(i));
            if (reserved)
                arena.trim();
            for (int i : destroyedFirst)
                arena.destroy(objects[size_t(i)]);
            QCOMPARE(Counted::destroyed, int(destroyedFirst.size()));
            if (!destroyedFirst.isEmpty()) {
                // The place freed last serves the next object.
                Counted *again = arena.make(-1);
                QCOMPARE(again, objects[size_t(destroyedFirst.back())]);
                QCOMPARE(again->id, -1);
            }
            for (int i = 0; i < count; ++i)
                if (!destroyedFirst.contains(i))
                    QCOMPARE(objects[size_t(i)]->id, i);
            arena.clear();
            QCOMPARE(Counted::destroyed, Counted::made);
            arena.make(7); // the arena works on after clear()
        }
        QCOMPARE(Counted::destroyed, Counted::made);
    }

    // Entries are made in numbered pieces of 256 KB: every entry's link
    // leads back to it, across pieces and blocks, after some were taken out
    // and their places reused, and after the pages past the last entry were
    // given back (the pieces entered later get their numbers again); each
    // entry is destroyed once.
    void entryArenaLinksEachEntry_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("reserved");
        QTest::addColumn<int>("afterTrim");
        const int perPiece = int((entrylink::kPiece - entrylink::kStep) / sizeof(Small));
        QTest::newRow("one") << 1 << 0 << 0;
        QTest::newRow("one piece, full") << perPiece << 0 << 0;
        QTest::newRow("a second block") << perPiece + 1 << 0 << 1;
        QTest::newRow("reserved block, trimmed, filled on") << 20000 << 200000 << 60000;
        QTest::newRow("reserved block, then more blocks") << 100000 << 100000 << 3 * perPiece;
    }
    void entryArenaLinksEachEntry()
    {
        QFETCH(int, count);
        QFETCH(int, reserved);
        QFETCH(int, afterTrim);
        Small::made = Small::destroyed = 0;
        {
            EntryArena<Small> arena;
            std::vector<Small *> made;
            arena.reserve(size_t(reserved));
            for (int i = 0; i < count; ++i)
                made.push_back(arena.make(i));
            arena.trim();
            for (int i = 0; i < count; i += 7) {
                arena.destroy(made[size_t(i)]);
                made[size_t(i)] = arena.make(-i);
            }
            for (int i = 0; i < afterTrim; ++i)
                made.push_back(arena.make(count + i));
            std::vector<Link<Small>> links(made.begin(), made.end());
            for (size_t i = 0; i < made.size(); ++i) {
                QCOMPARE(static_cast<Small *>(links[i]), made[i]);
                QCOMPARE(links[i]->id, qint64(i) % 7 == 0 && int(i) < count ? -qint64(i) : qint64(i));
            }
            QCOMPARE(static_cast<Small *>(Link<Small>()), nullptr);
            arena.clear();
            QCOMPARE(Small::destroyed, Small::made);
            arena.make(7); // the arena works on after clear()
        }
        QCOMPARE(Small::destroyed, Small::made);
    }

    // A list in 2 MB pages holds what a plain one does through every size it
    // passes (the heap below 256 KB, one page, several), grown one by one or
    // at once, trimmed, copied and emptied; the sanitizer checks that each
    // room goes back the way it came.
    void hugeVectorHoldsItsElements_data()
    {
        QTest::addColumn<int>("count");
        for (int count : {0, 1, 32767, 32768, 40000, 262144, 600000})
            QTest::addRow("%d", count) << count;
    }
    void hugeVectorHoldsItsElements()
    {
        QFETCH(int, count);
        HugeVector<quint64> grown;
        for (int i = 0; i < count; ++i)
            grown.push_back(quint64(i) * 7);
        HugeVector<quint64> atOnce(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i)
            atOnce[size_t(i)] = quint64(i) * 7;
        trimHuge(grown);
        trimHuge(atOnce);
        QCOMPARE(grown, atOnce);
        const HugeVector<quint64> copy = grown;
        grown.push_back(1); // into the room given back, if any
        grown.pop_back();
        QCOMPARE(grown, copy);
        for (int i = 0; i < count; i += 997)
            QCOMPARE(copy[size_t(i)], quint64(i) * 7);
        grown.clear();
        grown.shrink_to_fit();
        QVERIFY(grown.empty());
    }

    // Texts taken out of a collection as owning copies stay valid and equal
    // when the entry, the collection's bytes and the collection itself are
    // gone and another file of the same size was read in their place. A view
    // kept this way would read freed memory (the sanitizer stops there) or
    // the second file's bytes.
    void copiedTextOutlivesEntryCollectionAndReload()
    {
        QTemporaryDir dir;
        auto record = [](const QByteArray &title, const QByteArray &where, const QByteArray &line) {
            return line + "\r\n/\r\n" + title + "\r\n1.jpg\r\nDramat\r\n" + where + "\r\n1\r\n";
        };
        QByteArray title, where;
        QList<QByteArray> description;
        {
            GridModel grid;
            listaFilmow lista;
            lista.siatka = &grid;
            lista.katalogZdjec = lista.katalogDanych = dir.path() + "/";
            writeBytes(dir.filePath("danefilm.dat"), record("Pierwszy \xAF", "Kasia", "opis pierwszy"));
            lista.wczytaj("danefilm.dat");
            const film *f = lista.element(0);
            QVERIFY(f);
            title = f->tytul().toByteArray();
            where = f->gridColumn(2).toByteArray();
            description = f->opis().toList();

            lista.releaseAll(); // the entry and the file's bytes go
            writeBytes(dir.filePath("danefilm.dat"), record("Drugi \xAF\xAF\xAF\xAF", "Jacek", "opis drugiXXX"));
            lista.wczytaj("danefilm.dat");
            QCOMPARE(lista.element(0)->tytul(), "Drugi \xAF\xAF\xAF\xAF");
        } // the collection goes
        QCOMPARE(title, QByteArray("Pierwszy \xAF"));
        QCOMPARE(where, QByteArray("Kasia"));
        QCOMPARE(description, QList<QByteArray>{"opis pierwszy"});
        QVERIFY(ownsBytes(title));
        QVERIFY(ownsBytes(where));
        QVERIFY(ownsBytes(description.front()));
    }
};

QTEST_GUILESS_MAIN(TestTekst)
#include "tst_tekst.moc"
