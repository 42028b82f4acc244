// SPDX-License-Identifier: GPL-3.0-or-later
// The notice of a disc put in the drive, driven by a mount table of the
// test's own: what it shows, its three buttons, and turning it off.

#include "uitest.h"

#include "catalogue/katalog.h"
#include "model/cp1250.h"
#include "ui/dialogs.h"
#include "ui/drivenotice.h"
#include "ui/entrydialog.h"
#include "ui/gridview.h"
#include "ui/mainform.h"

#include <QAction>
#include <QCheckBox>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTreeWidget>

using namespace uitest;

namespace {

// "Iksy - Pomoc" (folders CD1 and CD2) and a lent "Beta" in "Muzyka"; the
// window's notice fed by a table the test changes; a folder standing for
// the media mounted.
struct Drive : Catalogue {
    QByteArray table = "1 0 8:1 / / rw - ext4 /dev/sda1 rw\n";
    MountWatcher *watcher = nullptr;
    DriveNotice *notice = nullptr;
    QTemporaryDir media;
    int nextId = 100;

    Drive()
    {
        for (const char *d : {"Imagesmuzyka", "Imagesprogramy", "Imagesgry", "Imagesinne", "Danemuzy", "Daneprogramy",
                              "Danegry", "Daneinne"})
            QDir(dir.path()).mkdir(d);
        for (const char *d : {"Imagesmuzyka", "Imagesprogramy", "Imagesgry", "Imagesinne"})
            writeBytes(path(QString::fromLatin1(d) + "/brak.jpg"), brak);
        writeBytes(path("Dane/danemuzyka.dat"), crlf({"Beta", "2.jpg", "", "Ola", "1", "2", "tak", "Iksy - Pomoc",
                                                      "1.jpg", "", "dom", "1", "1", "tak"}));
        writeBytes(path("Danemuzy/1"), crlf({"Iksy - Pomoc", "\tCD1", "\t\t01 Pomoc.mp3", "\tCD2"}));
        writeBytes(path("Danemuzy/2"), crlf({"Beta", "\tzolw.mp3"}));
        if (!create())
            return;
        Shell::showMainWindow();
        notice = Form1->findChild<DriveNotice *>();
        watcher = new MountWatcher([this] { return table; }, notice);
        notice->watch(watcher);
    }

    // A disc with these folders mounted under its label, as the desktop does.
    QString mount(const QString &label, const QStringList &folders)
    {
        const QString folder = media.filePath(label);
        QDir().mkpath(folder);
        for (const QString &f : folders)
            QDir(folder).mkpath(f);
        table += QByteArray::number(nextId++) + " 1 11:0 / " + QFile::encodeName(folder).replace(" ", "\\040") +
                 " ro - iso9660 /dev/sr0 ro\n";
        watcher->check();
        return folder;
    }

    // The disc under this label taken out: its line leaves the table, its
    // folder stays, empty, as the desktop's mount point does for a moment.
    void unmount(const QString &label)
    {
        const QString folder = media.filePath(label);
        QByteArrayList lines = table.split('\n');
        lines.removeIf([&](const QByteArray &l) { return l.contains(" " + QFile::encodeName(folder) + " "); });
        table = lines.join('\n');
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        watcher->check();
    }

    // Selects the entry of this name in the category's grid.
    void select(Kategoria k, const QByteArray &name)
    {
        Katalog &katalog = Form1->katalog;
        for (int r = 0; r < katalog.grid(k).rows(); ++r)
            if (katalog.lista(k).element(r)->nazwa() == name)
                katalog.grid(k).setSelectedRow(r);
    }

    QStringList shown() const
    {
        QStringList rows;
        for (int i = 0; i < notice->matches->topLevelItemCount(); ++i) {
            const QTreeWidgetItem *it = notice->matches->topLevelItem(i);
            rows << QStringList{it->text(0), it->text(1), it->text(2), it->text(3)}.join('|');
        }
        return rows;
    }
};

} // namespace

class TestUiDriveNotice : public QObject {
    Q_OBJECT
    QTemporaryDir m_config;
private slots:
    void initTestCase()
    {
        // The user's own settings stay untouched.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_config.path()));
        QVERIFY(QSettings("plytomir", "plytomir").fileName().startsWith(m_config.path()));
    }
    void init() { DriveNotice::setNoticesOn(true); }
    void cleanup() { verifyAnswersUsed(); }

    // The matches with category, name, confidence and whereabouts, the best
    // chosen; shown without taking the focus from the main window.
    void showsTheMatches_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QStringList>("folders");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<bool>("found");
        QTest::addColumn<bool>("lentHere"); // lent by this run on 3 February 2026, 10 days ago
        QTest::newRow("catalogued") << "IKSY_POMOC" << QStringList{"CD1", "CD2"}
                                    << QStringList{"Muzyka|Iksy - Pomoc|pewne|dom"} << true << false;
        QTest::newRow("lent, date not known")
            << "BETA" << QStringList{"zolw.mp3"} << QStringList{"Muzyka|Beta|pewne|Ola, od nieznanej daty"} << true
            << false;
        QTest::newRow("lent, since when")
            << "IKSY_POMOC" << QStringList{"CD1", "CD2"}
            << QStringList{"Muzyka|Iksy - Pomoc|pewne|Jan, od 3 lutego 2026 (10 dni)"} << true << true;
        QTest::newRow("not in the catalogue")
            << "WAKACJE" << QStringList{"DCIM"} << QStringList{"nie ma w katalogu|||"} << false << false;
    }
    void showsTheMatches()
    {
        QFETCH(QString, label);
        QFETCH(QStringList, folders);
        QFETCH(QStringList, rows);
        QFETCH(bool, found);
        QFETCH(bool, lentHere);
        Drive d;
        QVERIFY(d.notice);
        if (lentHere) {
            Katalog &k = Form1->katalog;
            k.ustawDzis(QDate(2026, 2, 3));
            d.select(Kategoria::Muzyka, "Iksy - Pomoc");
            k.pozycz(Kategoria::Muzyka, k.grid(Kategoria::Muzyka).selectedRow(), "Jan");
            k.ustawDzis(QDate(2026, 2, 13));
        }
        Form1->grid(Kategoria::Filmy)->setFocus();
        QWidget *focus = QApplication::focusWidget();
        d.mount(label, folders);
        QVERIFY(d.notice->isVisible());
        QCOMPARE(d.notice->title->text(), "W napędzie: " + label);
        QCOMPARE(d.shown(), rows);
        QCOMPARE(d.notice->pokaz->isEnabled(), found);
        QCOMPARE(d.notice->skanuj->isEnabled(), found);
        QVERIFY(d.notice->dodaj->isEnabled());
        QVERIFY(d.notice->testAttribute(Qt::WA_ShowWithoutActivating));
        QVERIFY(d.notice->windowFlags() & Qt::WindowDoesNotAcceptFocus);
        QCOMPARE(QApplication::focusWidget(), focus);
    }

    // A notice shown follows the catalogue: the disc lent meanwhile shows
    // its borrower; deleted, it is no longer found.
    void followsTheCatalogue()
    {
        Drive d;
        QVERIFY(d.notice);
        Katalog &k = Form1->katalog;
        k.ustawDzis(QDate(2026, 2, 3));
        d.mount("IKSY_POMOC", {"CD1", "CD2"});
        QCOMPARE(d.shown(), QStringList{"Muzyka|Iksy - Pomoc|pewne|dom"});
        d.select(Kategoria::Muzyka, "Iksy - Pomoc");
        k.pozycz(Kategoria::Muzyka, k.grid(Kategoria::Muzyka).selectedRow(), "Jan");
        QCOMPARE(d.shown(), QStringList{"Muzyka|Iksy - Pomoc|pewne|Jan, od 3 lutego 2026 (0 dni)"});
        k.deleteEntry(Kategoria::Muzyka, k.grid(Kategoria::Muzyka).selectedRow(), nullptr);
        QCOMPARE(d.shown(), QStringList{"nie ma w katalogu|||"});
        QVERIFY(!d.notice->pokaz->isEnabled());
    }

    // "Pokaż" goes to the entry in the main window.
    void pokazGoesToTheEntry()
    {
        Drive d;
        d.mount("IKSY_POMOC", {"CD1", "CD2"});
        QCOMPARE(Form1->PageControl1->currentIndex(), 0);
        d.notice->pokaz->click();
        QCOMPARE(Form1->PageControl1->currentIndex(), int(Kategoria::Muzyka));
        QCOMPARE(Form1->katalog.muzykaGrid.selectedRow(), 1);
        QVERIFY(!d.notice->isVisible());
    }

    // "Skanuj ponownie" is the entry's modify with the disc as the folder the
    // folder button chose: OK scans it under a new number and the old entry
    // goes.
    void skanujRescansTheEntry()
    {
        Drive d;
        const QString folder = d.mount("IKSY_POMOC", {"CD1", "CD2", "CD3"});
        bool asked = false;
        whenModal<EntryDialog>([&](EntryDialog *dlg) {
            asked = true;
            QCOMPARE(dlg->kategoria(), Kategoria::Muzyka);
            QCOMPARE(dlg->Edit1->text(), "Iksy - Pomoc");
            QCOMPARE(dlg->Edit5->text(), folder);
            QVERIFY(dlg->trybZmiany);
            QVERIFY(dlg->wybranoKatalog);
            dlg->OKBtn->click();
        });
        d.notice->skanuj->click();
        QVERIFY(asked);
        listaMuzyka &lista = Form1->katalog.lista(Kategoria::Muzyka);
        QCOMPARE(lista.ilosc, 2);
        const muzyka *e = lista.element(1);
        QCOMPARE(e->nazwa().view(), QByteArray("Iksy - Pomoc"));
        QCOMPARE(e->plikDrzewa().view(), QByteArray("3"));
        QCOMPARE(fileBytes(d.path("Danemuzy/3")), crlf({"Iksy - Pomoc", "\tCD1", "\tCD2", "\tCD3"}));
        QVERIFY(!QFile::exists(d.path("Danemuzy/1")));
        QVERIFY(Form1->katalog.zmienioneMuzyka);
    }

    // The notice follows the disc: it goes when the disc it tells of is
    // unmounted, its buttons that would read the disc with it; another
    // disc's unmount leaves it.
    void followsTheUnmount_data()
    {
        QTest::addColumn<QString>("taken"); // the label of the disc taken out
        QTest::addColumn<bool>("stays");
        QTest::newRow("the disc told of") << "IKSY_POMOC" << false;
        QTest::newRow("another disc") << "STARA" << true;
    }
    void followsTheUnmount()
    {
        QFETCH(QString, taken);
        QFETCH(bool, stays);
        Drive d;
        d.mount("STARA", {"Dane"});
        d.mount("IKSY_POMOC", {"CD1", "CD2"});
        QCOMPARE(d.notice->title->text(), "W napędzie: IKSY_POMOC");
        d.unmount(taken);
        QCOMPARE(d.notice->isVisible(), stays);
        QCOMPARE(d.notice->skanuj->isEnabled(), stays);
        QCOMPARE(d.notice->dodaj->isEnabled(), stays);
        // A disc put in again is told of again.
        d.mount(taken, {"CD1", "CD2"});
        QVERIFY(d.notice->isVisible());
        QCOMPARE(d.notice->title->text(), "W napędzie: " + taken);
    }

    // A rescan that finds nothing (the disc gone from under its mount point
    // or the folder empty) replaces a disc's contents only when the user
    // says "Tak" to a question naming the entry and the folder; "Nie" leaves
    // the entry and its tree as they were, and the dialog open for another
    // folder or Cancel. From the notice and from F4 with a folder chosen.
    void emptyRescanAsks_data()
    {
        QTest::addColumn<bool>("fromNotice"); // else F4 in the grid
        QTest::addColumn<bool>("replace");    // the answer
        QTest::newRow("notice, Nie") << true << false;
        QTest::newRow("notice, Tak") << true << true;
        QTest::newRow("F4, Nie") << false << false;
        QTest::newRow("F4, Tak") << false << true;
    }
    void emptyRescanAsks()
    {
        QFETCH(bool, fromNotice);
        QFETCH(bool, replace);
        Drive d;
        const QString folder = d.mount("IKSY_POMOC", {"CD1", "CD2"});
        // Emptied while the table still has it: what a rescan meets in the
        // moment between the disc going and its unmount being seen.
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);

        QString question, stillOpen;
        answerQuestion(replace, &question);
        whenModal<EntryDialog>([&](EntryDialog *dlg) {
            dlg->Edit5->setText(folder);
            dlg->wybranoKatalog = true; // as the folder button leaves it
            dlg->OKBtn->click();
            if (dlg->isVisible()) {
                stillOpen = dlg->Edit5->text();
                dlg->CancelBtn->click();
            }
        });
        if (fromNotice) {
            d.notice->skanuj->click();
        } else {
            Form1->PageControl1->setCurrentIndex(int(Kategoria::Muzyka));
            d.select(Kategoria::Muzyka, "Iksy - Pomoc");
            Form1->grid(Kategoria::Muzyka)->setFocus();
            QTest::keyClick(Form1->grid(Kategoria::Muzyka), Qt::Key_F4);
        }

        QCOMPARE(question, QString::fromUtf8("W katalogu %1 nie znaleziono niczego do skatalogowania.\nCzy "
                                             "zastąpić zawartość płyty „Iksy - Pomoc” pustą? Dotychczasowa "
                                             "zawartość zostanie usunięta.")
                               .arg(folder));
        QCOMPARE(stillOpen, replace ? QString() : folder);
        listaMuzyka &lista = Form1->katalog.lista(Kategoria::Muzyka);
        QCOMPARE(lista.ilosc, 2);
        const muzyka *e = lista.element(1);
        QCOMPARE(e->nazwa().view(), QByteArray("Iksy - Pomoc"));
        QCOMPARE(e->plikDrzewa().view(), replace ? QByteArray("3") : QByteArray("1"));
        QCOMPARE(e->maZawartosc(), !replace);
        QCOMPARE(QFile::exists(d.path("Danemuzy/1")), !replace);
        QCOMPARE(fileBytes(d.path(replace ? "Danemuzy/3" : "Danemuzy/1")),
                 replace ? crlf({"Iksy - Pomoc"}) : crlf({"Iksy - Pomoc", "\tCD1", "\t\t01 Pomoc.mp3", "\tCD2"}));
        QCOMPARE(QFile::exists(d.path("Danemuzy/3")), replace);
        QCOMPARE(QFile::exists(d.path("Imagesmuzyka/3.jpg")), replace);
        QCOMPARE(bool(Form1->katalog.zmienioneMuzyka), replace);
    }

    // A rescan from the notice keeps the disc's loan, with its day, through
    // the write and the next start.
    void rescanKeepsTheLoan()
    {
        Drive d;
        Katalog &k = Form1->katalog;
        k.ustawDzis(QDate(2026, 2, 3));
        d.select(Kategoria::Muzyka, "Iksy - Pomoc");
        k.pozycz(Kategoria::Muzyka, k.grid(Kategoria::Muzyka).selectedRow(), "Jan");
        k.ustawDzis(QDate(2026, 2, 13));
        d.mount("IKSY_POMOC", {"CD1", "CD2", "CD3"});
        whenModal<EntryDialog>([](EntryDialog *dlg) { dlg->OKBtn->click(); });
        d.notice->skanuj->click();
        QCOMPARE(k.muzyka.element(1)->plikDrzewa().view(), QByteArray("3"));
        QCOMPARE(Form1->endSession(), 0);

        Shell::destroyForms();
        d.created = false;
        QVERIFY(d.create());
        d.watcher = new MountWatcher([&d] { return d.table; }, Form1->findChild<DriveNotice *>());
        d.notice = Form1->findChild<DriveNotice *>();
        d.notice->watch(d.watcher);
        Form1->katalog.ustawDzis(QDate(2026, 2, 13));
        d.unmount("IKSY_POMOC");
        d.mount("IKSY_POMOC", {"CD1", "CD2", "CD3"});
        QCOMPARE(d.shown(), QStringList{"Muzyka|Iksy - Pomoc|pewne|Jan, od 3 lutego 2026 (10 dni)"});
    }

    // "Dodaj" is a new entry of the category picked, the label as its name
    // and the disc as its folder.
    void dodajAddsAnEntry()
    {
        Drive d;
        const QString folder = d.mount("NOWA_GRA", {"Install", "Data"});
        QCOMPARE(d.shown(), QStringList{"nie ma w katalogu|||"});
        whenModal<EntryDialog>([&](EntryDialog *dlg) {
            QCOMPARE(dlg->kategoria(), Kategoria::Gry);
            QCOMPARE(dlg->Edit1->text(), "NOWA_GRA");
            QCOMPARE(dlg->Edit5->text(), folder);
            QVERIFY(!dlg->trybZmiany);
            dlg->CheckBox1->setChecked(true); // folders only
            dlg->OKBtn->click();
        });
        const QList<QAction *> actions = d.notice->kategorie->actions();
        QCOMPARE(actions.size(), 4);
        actions[2]->trigger(); // "Gry"
        listaMuzyka &gry = Form1->katalog.lista(Kategoria::Gry);
        QCOMPARE(gry.ilosc, 1);
        QCOMPARE(gry.element(0)->nazwa().view(), QByteArray("NOWA_GRA"));
        QCOMPARE(fileBytes(d.path("Danegry/1")), crlf({"NOWA_GRA", "\tData", "\tInstall"}));
        QCOMPARE(Form1->PageControl1->currentIndex(), int(Kategoria::Gry));
    }

    // Turned off in the notice, no disc is announced, and the choice stays
    // for the next run; the switch on "Administracja" turns it on again.
    void turnedOff()
    {
        {
            Drive d;
            d.mount("BETA", {"zolw.mp3"});
            d.notice->wylacz->click();
            QVERIFY(!d.notice->isVisible());
            QVERIFY(!DriveNotice::noticesOn());
            QVERIFY(!d.notice->przelacznik->isChecked());
            d.mount("IKSY_POMOC", {"CD1"});
            QVERIFY(!d.notice->isVisible());
        }
        Drive d;
        QVERIFY(!d.notice->przelacznik->isChecked());
        d.notice->przelacznik->click();
        QVERIFY(DriveNotice::noticesOn());
        d.mount("BETA", {"zolw.mp3"});
        QVERIFY(d.notice->isVisible());
    }
};

UITEST_MAIN(TestUiDriveNotice)
#include "tst_ui_drivenotice.moc"
