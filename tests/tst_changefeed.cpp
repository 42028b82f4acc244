// SPDX-License-Identifier: GPL-3.0-or-later
// The catalogue's feed of changes: each kind of change, made the way the
// program makes it, is announced once with what changed, and every follower
// of the catalogue's own hears it: the autosave writes the category (and the
// journal for a loan), whoever keeps tree files' bytes hears of a tree file
// written.

#include "catalogue/katalog.h"
#include "contents/treefiles.h"
#include "model/messages.h"
#include "smallcatalogue.h"
#include "testfiles.h"

#include <QTest>
#include <sys/stat.h>

namespace {

// Registers itself as the one place messages go for as long as it lives. The test declares it
// before the catalogue, so it is destroyed last and whatever the catalogue reports meanwhile still
// has a receiver.
struct Quiet : MessageSink {
    QStringList messages;
    Quiet() { Messages::setSink(this); }
    ~Quiet() override { Messages::setSink(nullptr); }
    void message(const QString &text) override { messages << text; }
    void fileError(const QString &text, const QString &) override { messages << text; }
    // Answers yes, so an operation that asks for confirmation goes on without a user.
    bool question(const QString &) override { return true; }
};

// Which file stands under a name and when it was written.
QString stamp(const QString &path)
{
    struct stat st {};
    // A file not there gets a stamp too, so one created later compares as different, as a journal
    // may be on its first write.
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return QStringLiteral("missing");
    // The inode changes when a file is replaced by a new one under the same name; the nanoseconds
    // tell apart two writes within one second.
    return QStringLiteral("%1 %2.%3").arg(st.st_ino).arg(st.st_mtim.tv_sec).arg(st.st_mtim.tv_nsec);
}

const char *kindName(CatalogueChange::Kind kind)
{
    // With no default label a compiler can warn of a kind left out here; the "?" below is reached
    // only by a value outside those listed.
    switch (kind) {
    case CatalogueChange::Kind::EntryAdded: return "added";
    case CatalogueChange::Kind::EntryModified: return "modified";
    case CatalogueChange::Kind::EntryDeleted: return "deleted";
    case CatalogueChange::Kind::EntryRestored: return "restored";
    case CatalogueChange::Kind::Lent: return "lent";
    case CatalogueChange::Kind::Returned: return "returned";
    case CatalogueChange::Kind::TreeWritten: return "tree written";
    case CatalogueChange::Kind::Imported: return "imported";
    }
    return "?";
}

// The row of a key in the category's present order, or -1. The loop has no count to stop at: it
// relies on kluczWiersza giving a null key past the last row. Rows can move when entries come and
// go, so callers look the row up just before using it.
int rowOf(Katalog &k, Kategoria c, const QByteArray &klucz)
{
    for (int row = 0;; ++row) {
        const QByteArray at = k.kluczWiersza(c, row);
        if (at.isNull() || at == klucz)
            return at.isNull() ? -1 : row;
    }
}

} // namespace

class TestChangeFeed : public QObject {
    Q_OBJECT
private slots:
    void everyFollowerHearsEachChange_data()
    {
        QTest::addColumn<QString>("change");
        // An absent part stays empty but keeps its bar: "added|Muzyka|6.jpg|" has no tree file,
        // "imported|Filmy||" neither key nor tree file.
        QTest::addColumn<QStringList>("announced"); // "kind|category|key|tree file"
        QTest::addColumn<QString>("dataFile");      // written by the autosave
        QTest::addColumn<bool>("journal");          // written by the autosave
        QTest::addColumn<QStringList>("treeFiles"); // heard by TreeFiles' listeners
        QTest::newRow("added") << "added" << QStringList{"added|Muzyka|6.jpg|"} << "danemuzyka.dat" << false
                               << QStringList{};
        // The entry replaced is 5.jpg, yet the change is announced under 6.jpg, the key of the
        // version that takes its place.
        QTest::newRow("modified") << "modified" << QStringList{"added|Muzyka|6.jpg|", "modified|Muzyka|6.jpg|"}
                                  << "danemuzyka.dat" << true << QStringList{};
        QTest::newRow("deleted") << "deleted" << QStringList{"deleted|Muzyka|5.jpg|"} << "danemuzyka.dat" << true
                                 << QStringList{};
        QTest::newRow("restored") << "restored" << QStringList{"deleted|Filmy|2.jpg|", "restored|Filmy|2.jpg|"}
                                  << "danefilm.dat" << false << QStringList{};
        QTest::newRow("lent") << "lent" << QStringList{"lent|Filmy|2.jpg|"} << "danefilm.dat" << true << QStringList{};
        QTest::newRow("returned") << "returned" << QStringList{"returned|Filmy|1.jpg|"} << "danefilm.dat" << true
                                  << QStringList{};
        QTest::newRow("tree written") << "tree written" << QStringList{"tree written|Muzyka||Danemuzy/3"}
                                      << "danemuzyka.dat" << false << QStringList{"Danemuzy/3"};
        // Deleting the branch and undoing it each write the same tree file, so it is heard twice;
        // only the undo's announcement carries the entry's key.
        QTest::newRow("branch undone") << "branch undone"
                                       << QStringList{"tree written|Muzyka||Danemuzy/3",
                                                      "tree written|Muzyka|3.jpg|Danemuzy/3"}
                                       << "danemuzyka.dat" << false << QStringList{"Danemuzy/3", "Danemuzy/3"};
        QTest::newRow("imported") << "imported" << QStringList{"imported|Filmy||"} << "danefilm.dat" << false
                                  << QStringList{};
    }
    void everyFollowerHearsEachChange()
    {
        QFETCH(QString, change);
        QFETCH(QStringList, announced);
        QFETCH(QString, dataFile);
        QFETCH(bool, journal);
        QFETCH(QStringList, treeFiles);
        Quiet quiet;
        SmallCatalogue c;
        Katalog k;
        // Short, so that the autosave comes well within the time QTRY_VERIFY waits.
        k.autosaveDelay = 10;
        k.openCatalogue(c.path());
        // Has to come before the stamps are taken: a write still pending from the opening would
        // change them and pass for the autosave of the tested change.
        k.writeChanged(Katalog::Pass::Autosave); // what the start brought into line
        const QString data = c.path("Dane/" + dataFile);
        const QString journalFile = k.plikWypozyczen();
        const QString dataBefore = stamp(data), journalBefore = stamp(journalFile);

        QStringList heard;
        // Connected after the opening, so only what the tested change announces is collected. The
        // catalogue's temporary folder is cut from the path to match the table.
        QObject::connect(&k.feed(), &ChangeFeed::changed, [&](const CatalogueChange &ch) {
            heard << QStringLiteral("%1|%2|%3|%4")
                         .arg(QLatin1String(kindName(ch.kind)), QLatin1String(opis(ch.kategoria).nazwa),
                              QString::fromLatin1(ch.key), QString(ch.treeFile).remove(c.path() + "/"));
        });
        QStringList written;
        const int listener = TreeFiles::listen(
            [&](const QString &path) { written << QString(path).remove(c.path() + "/"); });

        listaMuzyka &muzyka = k.muzyka;
        // Numbers the entry one above the last, here 6, giving tree file Danemuzy/6 and key 6.jpg.
        // The file is written directly, not through TreeFiles, so the "added" row expects no tree
        // file heard; the announcement is likewise made by hand.
        const auto newVersion = [&] {
            const QByteArray n = QByteArray::number(++muzyka.ostatniNumer);
            writeBytes(c.path("Danemuzy/" + QString::fromLatin1(n)), crlf({"abba"})); // as the dialog writes it
            muzyka.dodaj("abba", n + ".jpg", "pop", "Ola", 1, n, "nie");
            k.announce({CatalogueChange::Kind::EntryAdded, Kategoria::Muzyka, n + ".jpg", {}});
        };
        // deleteBranch is given only the category and row; which branch goes is decided by the
        // node selected in the loaded tree, so loading and selecting come first.
        const auto branch = [&] {
            const int row = rowOf(k, Kategoria::Muzyka, "3.jpg");
            k.tree(Kategoria::Muzyka).load(muzyka.treePath(muzyka.element(row)));
            k.tree(Kategoria::Muzyka).selectNode(k.tree(Kategoria::Muzyka).nodeAt(1));
            k.deleteBranch(Kategoria::Muzyka, row);
        };
        if (change == "added") {
            newVersion();
        } else if (change == "modified") {
            newVersion();
            // The row is looked up after newVersion, as the added entry may have shifted it.
            k.replaceEntry(Kategoria::Muzyka, rowOf(k, Kategoria::Muzyka, "5.jpg"), nullptr);
        } else if (change == "deleted") {
            k.deleteEntry(Kategoria::Muzyka, rowOf(k, Kategoria::Muzyka, "5.jpg"), nullptr);
        } else if (change == "restored") {
            k.deleteEntry(Kategoria::Filmy, rowOf(k, Kategoria::Filmy, "2.jpg"), nullptr);
            QVERIFY(k.undoDelete());
        } else if (change == "lent") {
            k.pozycz(Kategoria::Filmy, rowOf(k, Kategoria::Filmy, "2.jpg"), "Ela");
        } else if (change == "returned") {
            k.oddaj(Kategoria::Filmy, rowOf(k, Kategoria::Filmy, "1.jpg"));
        } else if (change == "tree written") {
            branch();
        } else if (change == "branch undone") {
            branch();
            QVERIFY(k.undoDelete());
        } else {
            // Only the step that ends an import is run; no entries are brought in.
            k.zaimportowano();
        }

        // Compared without waiting: the feed and the tree file listeners are called during the
        // change itself, while the autosave below needs the event loop to run.
        QCOMPARE(heard, announced);
        QCOMPARE(written, treeFiles);
        QTRY_VERIFY(stamp(data) != dataBefore);
        // A journal expected to stay as it was is compared once the data file has been written, so
        // the autosave has already had its turn.
        if (journal)
            QTRY_VERIFY(stamp(journalFile) != journalBefore);
        else
            QCOMPARE(stamp(journalFile), journalBefore);
        TreeFiles::unlisten(listener);
        // Written and released before the messages are compared, so a fault reported by either
        // step fails the test as well.
        k.writeChanged();
        k.releaseAll();
        QCOMPARE(quiet.messages, QStringList());
    }

    // A family member the category has not is a fault said, never another
    // category's member.
    void filmsHaveNoEntryCollectionOrTree()
    {
        Katalog k;
        QVERIFY(!errorOf([&] { k.lista(Kategoria::Filmy); }).isEmpty());
        QVERIFY(!errorOf([&] { k.tree(Kategoria::Filmy); }).isEmpty());
        // Compares addresses: lista must hand out the catalogue's own member, not a copy or
        // another category's.
        QCOMPARE(&k.lista(Kategoria::Inne), &k.inne);
    }
};

// Runs under a QCoreApplication: the autosave gets its event loop and no display is needed.
QTEST_GUILESS_MAIN(TestChangeFeed)
#include "tst_changefeed.moc"
