// SPDX-License-Identifier: GPL-3.0-or-later
// Which catalogued disc a folder is: the label against the trees' roots, the
// top-level names against their first levels, rare names counting more than
// the shared ones.

#include "catalogue/discmatch.h"
#include "smallcatalogue.h"

#include <QTest>

namespace {

// A shelf where names are shared the way real discs share them: two volumes
// of one series with the same folders, films with nothing but VIDEO_TS and
// AUDIO_TS, installers with "Install" and "setup.exe".
DiscIndex shelf()
{
    DiscIndex index;
    auto add = [&](Kategoria k, const char *name, const char *gdzie, QList<QByteArray> first) {
        index.add(k, cp(name), cp(gdzie), QByteArray::number(index.size() + 1), cp(name), first);
    };
    add(Kategoria::Gry, "Heroes 3 CD1", "dom", {"Data", "Maps", "Install", "setup.exe", "autorun.inf"});
    add(Kategoria::Gry, "Heroes 3 CD2", "Kuba", {"Data", "Maps", "Install", "setup.exe", "autorun.inf"});
    add(Kategoria::Inne, "Wesele Ani", "dom", {"VIDEO_TS", "AUDIO_TS"});
    add(Kategoria::Inne, "Chrzest Zosi", "dom", {"VIDEO_TS", "AUDIO_TS"});
    add(Kategoria::Inne, "Wakacje w Łebie", "Ola", {"VIDEO_TS", "AUDIO_TS"});
    add(Kategoria::Programy, "Biuro 2003", "dom", {"Install", "setup.exe", "OFFICE11", "FILES"});
    add(Kategoria::Programy, "Grafika 7", "dom", {"Install", "setup.exe", "Fonts", "Clipart"});
    add(Kategoria::Muzyka, "Przeboje lata", "dom", {"Music", "01 - Lato.mp3"});
    add(Kategoria::Muzyka, "Bez drzewa", "dom", {});
    return index;
}

DiscListing listing(const char *label, QList<const char *> folders, QList<const char *> files = {})
{
    DiscListing disc;
    disc.label = cp(label);
    for (const char *f : folders)
        disc.names.append({cp(f), true});
    for (const char *f : files)
        disc.names.append({cp(f), false});
    return disc;
}

} // namespace

Q_DECLARE_METATYPE(DiscListing)

class TestDiscMatch : public QObject {
    Q_OBJECT
private slots:
    // The best match and its confidence, or none at all.
    void identify_data()
    {
        QTest::addColumn<DiscListing>("disc");
        QTest::addColumn<QString>("first"); // category/name/confidence/whereabouts; empty: none
        QTest::newRow("label and names") << listing("HEROES3_CD1", {"DATA", "MAPS", "INSTALL"}, {"SETUP.EXE"})
                                         << "Gry/Heroes 3 CD1/pewne/dom";
        QTest::newRow("the other volume, lent")
            << listing("HEROES3_CD2", {"data", "maps", "install"}, {"setup.exe"}) << "Gry/Heroes 3 CD2/pewne/Kuba";
        QTest::newRow("film disc by its label")
            << listing("WAKACJE_W_LEBIE", {"VIDEO_TS", "AUDIO_TS"}) << "Inne/Wakacje w Łebie/pewne/Ola";
        QTest::newRow("rare folder, no label") << listing("4A1F-09C2", {"OFFICE11", "FILES", "Install"}, {"SETUP.EXE"})
                                               << "Programy/Biuro 2003/możliwe/dom";
        QTest::newRow("root alone, label alone") << listing("BEZ DRZEWA", {}) << "Muzyka/Bez drzewa/pewne/dom";
        QTest::newRow("unknown film disc") << listing("URODZINY", {"VIDEO_TS", "AUDIO_TS"}) << "";
        QTest::newRow("unknown installer") << listing("ANTYWIRUS_2024", {"Install", "Drivers"}, {"setup.exe"}) << "";
        QTest::newRow("empty stick") << listing("", {}) << "";
    }
    void identify()
    {
        QFETCH(DiscListing, disc);
        QFETCH(QString, first);
        const QList<DiscMatch> matches = shelf().identify(disc);
        QString got;
        if (!matches.isEmpty()) {
            const DiscMatch &m = matches.first();
            got = QString::fromLatin1(opis(m.kategoria).nazwa) + "/" + cp1250::toUnicode(m.nazwa) + "/" +
                  DiscMatch::confidenceText(m.confidence) + "/" + cp1250::toUnicode(m.gdzie);
        }
        QCOMPARE(got, first);
        for (qsizetype i = 1; i < matches.size(); ++i)
            QVERIFY(matches[i - 1].score >= matches[i].score);
    }

    // Only the root and the first level are taken; a level jump ends the
    // tree where the tree view's reader ends it.
    void readFirstLevel()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("7");
        writeBytes(path, crlf({"Płyta", "\tA", "\t\tA1", "\t\t\tA11", "\tB", "\t\t\t\tza głęboko", "\tC"}));
        QByteArray root;
        QList<QByteArray> first;
        QVERIFY(DiscIndex::readFirstLevel(path, root, first));
        QCOMPARE(root, cp("Płyta"));
        QCOMPARE(first, (QList<QByteArray>{"A", "B"}));
        QVERIFY(!DiscIndex::readFirstLevel(dir.filePath("brak"), root, first));
    }

    // One listing of the folder: hidden names left out, folders told from
    // files, names in Windows-1250 as the scan stores them; the label is the
    // folder's name unless given.
    void readListing()
    {
        QTemporaryDir dir;
        const QString disc = dir.filePath("MOJA_PŁYTA");
        QVERIFY(QDir().mkpath(disc + "/Zdjęcia/głębiej"));
        QVERIFY(QDir().mkpath(disc + "/.ukryty"));
        writeBytes(disc + "/żółw.txt", "x");
        DiscListing l = DiscListing::read(disc);
        QCOMPARE(l.label, cp("MOJA_PŁYTA"));
        std::sort(l.names.begin(), l.names.end(),
                  [](const DiscListing::Name &a, const DiscListing::Name &b) { return a.text < b.text; });
        QCOMPARE(l.names.size(), 2);
        QCOMPARE(l.names[0].text, cp("Zdjęcia"));
        QVERIFY(l.names[0].folder);
        QCOMPARE(l.names[1].text, cp("żółw.txt"));
        QVERIFY(!l.names[1].folder);
        QCOMPARE(DiscListing::read(disc, "ETYKIETA").label, QByteArray("ETYKIETA"));
    }

    void words()
    {
        QCOMPARE(discWords(cp("Heroes3_CD1 Łódź-ÉTÉ")), (QList<QByteArray>{"HEROES", "3", "CD", "1", "LODZ", "ETE"}));
    }
};

QTEST_GUILESS_MAIN(TestDiscMatch)
#include "tst_discmatch.moc"
