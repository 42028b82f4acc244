// SPDX-License-Identifier: GPL-3.0-or-later
// The dialogs that store a catalogued disc: the OK step with its scan or its
// carried-over tree file, the failures and the numbers they use, a long scan
// stopped from its progress window, the tab's preparing steps, the browse
// buttons and the focus.

#include "dialogtest.h"
#include "unlistablefolder.h"

#include "catalogue/catalogsearch.h"
#include "contents/media.h"
#include "contents/scan.h"
#include "storage/linefile.h"

#include "ui/dialog.h"
#include "ui/dodajGry.h"
#include "ui/dodajInne.h"
#include "ui/dodajProgram.h"
#include "ui/scanprogress.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QThread>
#include <QToolButton>
#include <limits>

using namespace dialogtest;

Q_DECLARE_METATYPE(Kategoria)

namespace {

std::unique_ptr<EntryDialog> makeDialog(Kategoria k, Katalog *katalog, QFileDialog *pictures = nullptr)
{
    switch (k) {
    case Kategoria::Muzyka: return std::make_unique<TOKBottomDlg>(*katalog, pictures);
    case Kategoria::Programy: return std::make_unique<TOKBottomDlg2>(*katalog, pictures);
    case Kategoria::Gry: return std::make_unique<TOKBottomDlg3>(*katalog, pictures);
    default: break;
    }
    return std::make_unique<TOKBottomDlg4>(*katalog, pictures);
}

// Shows the dialog modally and runs act on it once it is up; the answer.
int runDialog(EntryDialog &dialog, std::function<void(EntryDialog *)> act)
{
    uitest::whenModal<EntryDialog>(std::move(act));
    return dialog.exec();
}

// The same folder catalogued in every case: two levels of folders, files of
// the three masks.
const QStringList kDisc = {"cd/a.mp3", "cd/b.zip", "cd/c.exe", "cd/sub/deep/f.mp3", "cd/sub/d.mp3", "cd/sub/e.zip"};

const QString kName = QString::fromUtf8("Żółw i mp3");

// Counts the progress windows shown while it lives.
struct ProgressShown : QObject {
    int count = 0;
    ProgressShown() { qApp->installEventFilter(this); }
    ~ProgressShown() override { qApp->removeEventFilter(this); }
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == QEvent::Show && qobject_cast<ScanProgress *>(o))
            ++count;
        return false;
    }
};

// The disc mounted on one folder, with its label.
struct FakeVolumes : MountedVolumes {
    QString root, label;
    std::optional<MountedVolume> volumeOf(const QString &) const override { return MountedVolume{root, label}; }
};

} // namespace

class TestEntryDialog : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { uitest::verifyAnswersUsed(); }

    void newEntry_data();
    void newEntry();
    void refusals_data();
    void refusals();
    void lastNumberStopsTheStep_data();
    void lastNumberStopsTheStep();
    void scanStopped_data();
    void scanStopped();
    void unreadableFoldersReported();
    void volumeLabelAsName_data();
    void volumeLabelAsName();
    void modify_data();
    void modify();
    void treeFileNotCarriedOver_data();
    void treeFileNotCarriedOver();
    void pictureButton_data();
    void pictureButton();
    void focus_data();
    void focus();
    void enterAtFirstShowingCancelsMuzyka();
    void charactersTheCodePageLacks_data();
    void charactersTheCodePageLacks();
};

void TestEntryDialog::newEntry_data()
{
    QTest::addColumn<Kategoria>("kategoria");
    QTest::addColumn<QString>("folder"); // under the catalogue folder; empty: none
    QTest::addColumn<bool>("tylkoKatalogi");
    QTest::addColumn<QString>("poziomy"); // null: "Poziomy" unchecked
    QTest::addColumn<QString>("maska");   // Edit6 as the tab leaves it
    QTest::addColumn<bool>("maskaWlaczona");
    QTest::addColumn<QByteArrayList>("tree"); // under the root
    QTest::addColumn<QString>("edit5");       // after OK

    QTest::newRow("Muzyka, *.mp3 to the bottom; Poziomy unchecked, letters in the depth not read")
        << Kategoria::Muzyka << "cd" << false << QString() << "*.mp3" << true
        << QByteArrayList{"\tsub", "\t\tdeep", "\t\t\tf.mp3", "\t\td.mp3", "\ta.mp3"} << "cd/";
    QTest::newRow("Programy, *.exe") << Kategoria::Programy << "cd/" << false << QString() << "*.exe" << true
                                     << QByteArrayList{"\tsub", "\t\tdeep", "\tc.exe"} << "cd/";
    QTest::newRow("Gry, folders only") << Kategoria::Gry << "cd" << true << QString() << "*.zip" << true
                                       << QByteArrayList{"\tsub", "\t\tdeep"} << "cd/";
    QTest::newRow("Inne, the mask fixed at *.zip")
        << Kategoria::Inne << "cd" << false << QString() << "*.zip" << false
        << QByteArrayList{"\tsub", "\t\tdeep", "\t\te.zip", "\tb.zip"} << "cd/";
    QTest::newRow("Inne, folders only") << Kategoria::Inne << "cd" << true << QString() << "*.zip" << false
                                        << QByteArrayList{"\tsub", "\t\tdeep"} << "cd/";
    QTest::newRow("one level") << Kategoria::Muzyka << "cd" << false << "1"
                               << "*.mp3" << true << QByteArrayList{"\tsub", "\ta.mp3"} << "cd/";
    QTest::newRow("no level") << Kategoria::Muzyka << "cd" << false << "0"
                              << "*.mp3" << true << QByteArrayList{} << "cd/";
    QTest::newRow("a negative depth") << Kategoria::Gry << "cd" << false << "-2"
                                      << "*.zip" << true << QByteArrayList{} << "cd/";
    QTest::newRow("no folder") << Kategoria::Muzyka << "" << false << QString() << "*.mp3" << true << QByteArrayList{}
                               << "/";
}

void TestEntryDialog::newEntry()
{
    QFETCH(Kategoria, kategoria);
    QFETCH(QString, folder);
    QFETCH(bool, tylkoKatalogi);
    QFETCH(QString, poziomy);
    QFETCH(QString, maska);
    QFETCH(bool, maskaWlaczona);
    QFETCH(QByteArrayList, tree);
    QFETCH(QString, edit5);

    EntryCatalogue c;
    c.make(kDisc);
    ProgressShown progress;
    auto dialog = makeDialog(kategoria, &c.katalog);
    // Left from an earlier use: the tab does not reset these.
    dialog->Edit1->setText("stara nazwa");
    dialog->Edit5->setText("stary katalog");
    dialog->Edit7->setText(poziomy.isNull() ? QStringLiteral("abc") : poziomy);
    dialog->CheckBox2->setChecked(!poziomy.isNull());

    dialog->prepareNew();
    QCOMPARE(dialog->Edit1->text(), QString());
    QCOMPARE(dialog->Edit5->text(), QString());
    QCOMPARE(dialog->Edit3->text(), "1");
    QCOMPARE(dialog->Edit6->text(), maska);
    QCOMPARE(dialog->Edit6->isEnabled(), maskaWlaczona);
    QVERIFY(!dialog->CheckBox1->isChecked());
    QCOMPARE(dialog->CheckBox2->isChecked(), !poziomy.isNull());

    const int answer = runDialog(*dialog, [&](EntryDialog *d) {
        d->Edit1->setText(kName);
        d->Edit4->setText(QString::fromUtf8("opis płyty"));
        d->Edit5->setText(folder);
        d->Edit3->setText("2");
        if (tylkoKatalogi)
            d->CheckBox1->click();
        d->OKBtn->click();
    });

    QCOMPARE(answer, int(QDialog::Accepted));
    QCOMPARE(c.recorder.messages, QStringList());
    QCOMPARE(progress.count, 0); // a quick scan shows no progress
    QCOMPARE(dialog->Edit5->text(), edit5);
    QCOMPARE(dialog->Edit6->text(), tylkoKatalogi ? QString() : maska);
    // "Tylko katalogi" switches the mask field except in "Inne".
    QCOMPARE(dialog->Edit6->isEnabled(), maskaWlaczona && !tylkoKatalogi);

    listaMuzyka &lista = c.katalog.lista(kategoria);
    QCOMPARE(lista.ilosc, 1);
    QCOMPARE(lista.ostatniNumer, 1);
    const muzyka *e = lista.element(0);
    QCOMPARE(e->nazwa(), cp1250::fromUnicode(kName));
    QCOMPARE(e->opis(), cp1250::fromUnicode(QString::fromUtf8("opis płyty")));
    QCOMPARE(e->gdzie(), "dom");
    QCOMPARE(e->iloscCD(), 2);
    QCOMPARE(e->zdjecie(), "1.jpg");
    QCOMPARE(e->plikDrzewa(), "1");
    QCOMPARE(e->maZawartosc(), !tree.isEmpty());
    QCOMPARE(uitest::fileBytes(lista.katalogZdjec + "1.jpg"), c.brak);
    QCOMPARE(uitest::fileBytes(lista.katalogDrzew + "1"), treeFile(QByteArrayList{e->nazwa().toByteArray()} + tree));
    QVERIFY(c.katalog.changedMark(kategoria));
    for (Kategoria other : {Kategoria::Filmy, Kategoria::Muzyka, Kategoria::Programy, Kategoria::Gry, Kategoria::Inne})
        QCOMPARE(c.katalog.changedMark(other), other == kategoria);
}

// A name and a description the code page cannot hold all of: OK on the box
// stores the base letters (in the tree file's root too); Anuluj goes back to
// the dialog with the texts as typed, nothing stored, no number used.
void TestEntryDialog::charactersTheCodePageLacks_data()
{
    QTest::addColumn<bool>("store");
    QTest::newRow("OK") << true;
    QTest::newRow("Anuluj") << false;
}

void TestEntryDialog::charactersTheCodePageLacks()
{
    QFETCH(bool, store);
    EntryCatalogue c;
    c.make(kDisc);
    auto dialog = makeDialog(Kategoria::Gry, &c.katalog);
    dialog->prepareNew();
    QString box;
    bool stillOpen = false;
    const int answer = runDialog(*dialog, [&](EntryDialog *d) {
        d->Edit1->setText(QString::fromUtf8("Señor"));
        d->Edit4->setText(QString::fromUtf8("Åland ☃"));
        d->Edit5->setText(c.path("cd"));
        uitest::answerReplacements(store, &box);
        d->OKBtn->click();
        stillOpen = d->isVisible();
        if (stillOpen) {
            QCOMPARE(d->Edit1->text(), QString::fromUtf8("Señor"));
            QCOMPARE(d->Edit4->text(), QString::fromUtf8("Åland ☃"));
            d->CancelBtn->click();
        }
    });
    QCOMPARE(box, QString::fromUtf8("Znaki, których nie można zapisać, zostaną zmienione: ñ → n, Å → A, ☃ → ?"));
    QCOMPARE(answer, int(store ? QDialog::Accepted : QDialog::Rejected));
    QCOMPARE(stillOpen, !store);
    listaMuzyka &lista = c.katalog.lista(Kategoria::Gry);
    QCOMPARE(lista.ilosc, store ? 1 : 0);
    QCOMPARE(lista.ostatniNumer, store ? 1 : 0);
    if (store) {
        QCOMPARE(lista.element(0)->nazwa(), "Senor");
        QCOMPARE(lista.element(0)->opis(), "Aland ?");
        QVERIFY(uitest::fileBytes(lista.katalogDrzew + "1").startsWith("Senor\r\n"));
    }
}

void TestEntryDialog::refusals_data()
{
    QTest::addColumn<QString>("poziomy"); // null: "Poziomy" unchecked
    QTest::addColumn<QString>("zdjecie");
    QTest::addColumn<QString>("iloscCD");
    QTest::addColumn<QString>("message");    // a plain message box
    QTest::addColumn<QString>("shellError"); // the shell's error box
    QTest::addColumn<bool>("numberUsed");
    QTest::addColumn<bool>("filesLeft"); // the picture and the tree file of the number used

    QTest::newRow("depth not a number") << "1a"
                                        << ""
                                        << "1" << QString::fromUtf8("Nieprawidłowy format liczby") << QString() << false
                                        << false;
    QTest::newRow("picture neither JPG nor BMP")
        << "1"
        << "cover.png"
        << "1" << QString::fromUtf8("Nieobsługiwany format pliku") << QString() << true << false;
    QTest::newRow("disc count not a number")
        << QString() << ""
        << "dwa" << QString() << "'dwa' is not a valid integer value." << true << true;
}

void TestEntryDialog::refusals()
{
    QFETCH(QString, poziomy);
    QFETCH(QString, zdjecie);
    QFETCH(QString, iloscCD);
    QFETCH(QString, message);
    QFETCH(QString, shellError);
    QFETCH(bool, numberUsed);
    QFETCH(bool, filesLeft);

    EntryCatalogue c;
    c.make({"cover.png", "cd/a.mp3"});
    listaMuzyka &lista = c.katalog.programy;
    auto dialog = makeDialog(Kategoria::Programy, &c.katalog);
    dialog->prepareNew();

    QString shown;
    if (!shellError.isEmpty())
        uitest::whenModal<QMessageBox>([&](QMessageBox *box) {
            shown = box->text();
            box->accept();
        });
    const int answer = runDialog(*dialog, [&](EntryDialog *d) {
        d->Edit1->setText("Nazwa");
        d->Edit2->setText(zdjecie.isEmpty() ? QString() : c.path(zdjecie));
        d->Edit5->setText(c.path("cd"));
        d->CheckBox2->setChecked(!poziomy.isNull());
        d->Edit7->setText(poziomy);
        d->Edit3->setText(iloscCD);
        d->OKBtn->click();
    });

    QCOMPARE(answer, int(QDialog::Rejected));
    QCOMPARE(c.recorder.messages, message.isEmpty() ? QStringList() : QStringList{message});
    QCOMPARE(shown, shellError);
    QCOMPARE(lista.ilosc, 0);
    QVERIFY(!c.katalog.zmienioneProgramy);
    QCOMPARE(lista.ostatniNumer, numberUsed ? 1 : 0);
    QCOMPARE(QFile::exists(lista.katalogZdjec + "1.jpg"), filesLeft);
    QCOMPARE(QFile::exists(lista.katalogDrzew + "1"), filesLeft);
    // The folder field got its "/" unless the depth stopped the step first.
    QCOMPARE(dialog->Edit5->text().endsWith('/'), numberUsed);

    // The next entry takes the number after the one used.
    dialog->prepareNew();
    QCOMPARE(runDialog(
                 *dialog,
                 [](EntryDialog *d) {
        d->CheckBox2->setChecked(false);
        d->OKBtn->click();
                 }),
             int(QDialog::Accepted));
    QCOMPARE(lista.element(0)->plikDrzewa(), numberUsed ? "2" : "1");
}

// With the category's last number used, every entry dialog stops with an
// error and stores nothing: no picture, no tree file, no entry.
void TestEntryDialog::lastNumberStopsTheStep_data()
{
    QTest::addColumn<Kategoria>("kategoria");
    for (Kategoria k : {Kategoria::Muzyka, Kategoria::Programy, Kategoria::Gry, Kategoria::Inne})
        QTest::newRow(opis(k).nazwa) << k;
}

void TestEntryDialog::lastNumberStopsTheStep()
{
    QFETCH(Kategoria, kategoria);
    EntryCatalogue c;
    c.make({"cd/a.mp3"});
    listaMuzyka &lista = c.katalog.lista(kategoria);
    lista.ostatniNumer = std::numeric_limits<qint32>::max();
    auto dialog = makeDialog(kategoria, &c.katalog);
    dialog->prepareNew();
    QString shown;
    uitest::whenModal<QMessageBox>([&](QMessageBox *box) {
        shown = box->text();
        box->accept();
    });
    const int answer = runDialog(*dialog, [&](EntryDialog *d) {
        d->Edit1->setText("Nazwa");
        d->Edit5->setText(c.path("cd"));
        d->OKBtn->click();
    });
    QCOMPARE(answer, int(QDialog::Rejected));
    QVERIFY2(shown.startsWith(QString::fromUtf8("Wyczerpano numery zdjęć")), qPrintable(shown));
    QCOMPARE(lista.ilosc, 0);
    QCOMPARE(lista.ostatniNumer, std::numeric_limits<qint32>::max());
    QVERIFY(!c.katalog.changedMark(kategoria));
    QCOMPARE(QDir(lista.katalogZdjec).entryList(QDir::Files), QStringList{"brak.jpg"});
    QCOMPARE(QDir(lista.katalogDrzew).entryList(QDir::Files), QStringList());
}

void TestEntryDialog::scanStopped_data()
{
    QTest::addColumn<bool>("modify");          // F4 with a folder chosen, else a new entry
    QTest::addColumn<int>("key");              // how "Anuluj" is used; 0: clicked, -1: the window closed
    QTest::addColumn<bool>("readOnlyPicture"); // a read-only file stands under the new number's picture name

    QTest::newRow("new entry, Anuluj clicked") << false << 0 << false;
    QTest::newRow("new entry, Escape") << false << int(Qt::Key_Escape) << false;
    QTest::newRow("new entry, Enter on Anuluj") << false << int(Qt::Key_Return) << false;
    QTest::newRow("new entry, window closed") << false << -1 << false;
    QTest::newRow("modify, Anuluj clicked") << true << 0 << false;
    QTest::newRow("new entry, picture not written") << false << 0 << true;
    QTest::newRow("modify, picture not written") << true << 0 << true;
}

// A scan that goes on stopped from its progress window: the step leaves
// nothing that it wrote under its number, and removes nothing that it did not
// write; the dialog stays open with everything typed, and Cancel there closes
// it; the data file is not written.
void TestEntryDialog::scanStopped()
{
    QFETCH(bool, modify);
    QFETCH(int, key);
    QFETCH(bool, readOnlyPicture);

    EntryCatalogue c;
    c.make({"cd/a.mp3", "cd/sub1/b.mp3", "cd/sub2/c.mp3", "cd/sub3/d.mp3"});
    listaMuzyka &lista = c.katalog.muzyka;
    const QByteArray oldTree = treeFile({"Stara", "\tb.mp3"});
    if (modify)
        c.addEntry(Kategoria::Muzyka, "Stara", "dom", oldTree);
    const QByteArray oldPicture = uitest::fileBytes(lista.katalogZdjec + "1.jpg");
    // What the tab's tree view shows: the selected entry's root.
    lista.drzewo->clear();
    lista.drzewo->addRoot("Stara");
    const QString n = modify ? "2" : "1";
    const QString picture = lista.katalogZdjec + n + ".jpg";
    if (readOnlyPicture) {
        // Left by an earlier run under a number handed out again.
        uitest::writeBytes(picture, "earlier");
        QVERIFY(QFile::setPermissions(picture, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    }
    auto dialog = makeDialog(Kategoria::Muzyka, &c.katalog);
    if (modify)
        QVERIFY(dialog->prepareModify());
    else
        dialog->prepareNew();
    // Every folder read takes a while: the scan runs over half a second.
    scanFolderHook = [] { QThread::msleep(250); };

    QString focus, counts;
    uitest::whenModal<ScanProgress>([&](ScanProgress *p) {
        focus = p->focusWidget() ? p->focusWidget()->objectName() : QString();
        counts = p->Label1->text() + " / " + p->Label2->text();
        if (key > 0)
            QTest::keyClick(p->focusWidget(), Qt::Key(key));
        else if (key < 0)
            p->close();
        else
            p->CancelBtn->click();
    });
    if (modify)
        uitest::whenModal<QFileDialog>([&](QFileDialog *d) { choose(d, c.path("cd")); });
    QString typed, afterStop;
    bool stillOpen = false;
    const auto fields = [](const EntryDialog *d) {
        return QStringList({d->Edit1->text(), d->Edit4->text(), d->Edit5->text(), d->Edit6->text(), d->Edit3->text()})
            .join('|');
    };
    const int answer = runDialog(*dialog, [&](EntryDialog *d) {
        if (modify)
            d->SpeedButton2->click();
        else
            d->Edit5->setText(c.path("cd"));
        d->Edit1->setText(QString::fromUtf8("Płyta"));
        d->Edit4->setText("opis");
        typed = fields(d);
        d->OKBtn->click();
        stillOpen = d->isVisible();
        afterStop = fields(d);
        d->CancelBtn->click();
    });
    scanFolderHook = nullptr;

    QVERIFY(stillOpen);
    QCOMPARE(afterStop, typed);
    QCOMPARE(answer, int(QDialog::Rejected));
    QCOMPARE(focus, "CancelBtn");
    QVERIFY2(counts.startsWith(QString::fromUtf8("Znalezione katalogi: ")), qPrintable(counts));
    QCOMPARE(c.recorder.messages, QStringList());
    QCOMPARE(lista.ostatniNumer, n.toInt());
    if (readOnlyPicture)
        QCOMPARE(uitest::fileBytes(picture), QByteArray("earlier"));
    else
        QVERIFY(!QFile::exists(picture));
    QVERIFY(!QFile::exists(lista.katalogDrzew + n));
    QCOMPARE(lista.ilosc, modify ? 1 : 0);
    QVERIFY(!c.katalog.zmienioneMuzyka);
    QCOMPARE(lista.drzewo->nodeCount(), 1);
    QCOMPARE(lista.drzewo->text(lista.drzewo->firstNode()), "Stara");
    if (modify) {
        // The old entry as it was.
        QCOMPARE(lista.element(0)->plikDrzewa(), "1");
        QCOMPARE(uitest::fileBytes(lista.katalogDrzew + "1"), oldTree);
        QCOMPARE(uitest::fileBytes(lista.katalogZdjec + "1.jpg"), oldPicture);
    }
    c.katalog.writeChanged();
    QVERIFY(!QFile::exists(c.path("Dane/danemuzyka.dat")));
}

// Folders that cannot be read do not stop the scan; one message at its end
// tells how many there were.
void TestEntryDialog::unreadableFoldersReported()
{
    EntryCatalogue c;
    c.make({"cd/a.mp3"});
    UnlistableFolder chain(c.path("cd"));
    auto dialog = makeDialog(Kategoria::Muzyka, &c.katalog);
    dialog->prepareNew();

    const int answer = runDialog(*dialog, [&](EntryDialog *d) {
        d->Edit5->setText(c.path("cd"));
        d->OKBtn->click();
    });

    QCOMPARE(answer, int(QDialog::Accepted));
    QCOMPARE(c.recorder.messages, QStringList{QString::fromUtf8("Nie udało się odczytać katalogów: 1")});
    QCOMPARE(c.katalog.muzyka.ilosc, 1);
    QVERIFY(uitest::fileBytes(c.katalog.muzyka.katalogDrzew + "1").endsWith("\ta.mp3\r\n"));
}

void TestEntryDialog::volumeLabelAsName_data()
{
    QTest::addColumn<QString>("typed");  // in the name field before the folder button
    QTest::addColumn<QString>("picked"); // under the catalogue folder; null: browser cancelled
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("name"); // in the name field afterwards

    QTest::newRow("root of a disc") << ""
                                    << "cdrom"
                                    << "MOJA_PLYTA"
                                    << "MOJA_PLYTA";
    QTest::newRow("root of a disc without a label") << ""
                                                    << "cdrom"
                                                    << ""
                                                    << "cdrom";
    QTest::newRow("a folder on the disc") << ""
                                          << "cdrom/sub"
                                          << "MOJA_PLYTA"
                                          << "";
    QTest::newRow("a name typed") << "Moja nazwa"
                                  << "cdrom"
                                  << "MOJA_PLYTA"
                                  << "Moja nazwa";
    QTest::newRow("browser cancelled") << "" << QString() << "MOJA_PLYTA"
                                       << "";
}

// The folder button offers the label of a disc picked at its root as the
// name; the browser opens where the desktop mounts discs.
void TestEntryDialog::volumeLabelAsName()
{
    QFETCH(QString, typed);
    QFETCH(QString, picked);
    QFETCH(QString, label);
    QFETCH(QString, name);

    EntryCatalogue c;
    c.make({"cdrom/sub/"});
    FakeVolumes volumes;
    volumes.root = c.path("cdrom");
    volumes.label = label;
    auto dialog = makeDialog(Kategoria::Gry, &c.katalog);
    dialog->volumes = &volumes;
    dialog->prepareNew();
    dialog->Edit1->setText(typed);

    QString opened;
    uitest::whenModal<QFileDialog>([&](QFileDialog *d) {
        opened = d->directory().absolutePath();
        if (picked.isNull())
            d->reject();
        else
            choose(d, c.path(picked));
    });
    dialog->SpeedButton2->click();

    QCOMPARE(dialog->Edit1->text(), name);
    QCOMPARE(dialog->Edit5->text(), picked.isNull() ? QString() : c.path(picked));
    QCOMPARE(opened, QDir(mediaFolder()).absolutePath());
}

void TestEntryDialog::modify_data()
{
    QTest::addColumn<QString>("typed");       // typed into the folder field by hand
    QTest::addColumn<int>("browser");         // 0 not used, 1 cancelled, 2 the folder "cd" chosen
    QTest::addColumn<bool>("carriedOver");    // the old tree file under the new number
    QTest::addColumn<QByteArrayList>("tree"); // else: under the new name

    QTest::newRow("folder button not used") << QString() << 0 << true << QByteArrayList{};
    QTest::newRow("folder typed by hand") << "cd" << 0 << true << QByteArrayList{};
    QTest::newRow("browser cancelled") << QString() << 1 << false << QByteArrayList{};
    QTest::newRow("folder chosen") << QString() << 2 << false << QByteArrayList{"\tsub", "\ta.mp3"};
}

void TestEntryDialog::modify()
{
    QFETCH(QString, typed);
    QFETCH(int, browser);
    QFETCH(bool, carriedOver);
    QFETCH(QByteArrayList, tree);

    EntryCatalogue c;
    c.make({"cd/a.mp3", "cd/sub/"});
    c.addEntry(Kategoria::Muzyka, "Zeta", "dom", treeFile({"Zeta", "\tinna.mp3"}));
    const QByteArray oldTree = treeFile({"Stara", "\tz dysku/", "\t\tstary.mp3", "\tb.mp3"});
    c.addEntry(Kategoria::Muzyka, "Stara", "Jan", oldTree); // lent, row 0, number 2
    listaMuzyka &lista = c.katalog.muzyka;
    const QByteArray oldPicture = uitest::fileBytes(lista.katalogZdjec + "2.jpg");
    // The catalogue search's index, built before the change, follows it.
    CatalogSearch search(c.katalog);
    QObject context;
    bool indexed = false;
    search.buildIndex(&context, [&] { indexed = true; });
    QTRY_VERIFY(indexed);

    auto dialog = makeDialog(Kategoria::Muzyka, &c.katalog);
    dialog->CheckBox1->setChecked(true);
    QVERIFY(dialog->prepareModify());
    QCOMPARE(dialog->Edit1->text(), "Stara");
    QCOMPARE(dialog->Edit2->text(), lista.katalogZdjec + "2.jpg");
    QCOMPARE(dialog->Edit3->text(), "3");
    QCOMPARE(dialog->Edit5->text(), QString::fromUtf8("aby zmienić otwórz nowy"));
    QVERIFY(!dialog->CheckBox1->isChecked());
    QVERIFY(dialog->Edit6->isEnabled());

    if (browser)
        uitest::whenModal<QFileDialog>([&](QFileDialog *d) {
            if (browser == 1) {
                d->reject();
                return;
            }
            choose(d, c.path("cd"));
        });
    // A scan of no folder would leave the disc without its contents: asked,
    // and agreed to.
    c.recorder.tak = true;
    const int answer = runDialog(*dialog, [&](EntryDialog *d) {
        d->Edit1->setText("Nowa");
        if (!typed.isNull())
            d->Edit5->setText(typed);
        if (browser)
            d->SpeedButton2->click();
        d->OKBtn->click();
    });

    QCOMPARE(answer, int(QDialog::Accepted));
    QCOMPARE(c.recorder.messages.join(""),
             browser == 1 ? QString::fromUtf8("Nie wybrano katalogu do skatalogowania.\nCzy zastąpić "
                                              "zawartość płyty „Stara” pustą? Dotychczasowa zawartość "
                                              "zostanie usunięta.")
                          : QString());
    QCOMPARE(dialog->wybranoKatalog, browser != 0);
    QCOMPARE(lista.ilosc, 3); // the tab deletes the old version
    QCOMPARE(lista.ostatniNumer, 3);
    const muzyka *e = lista.element(0);
    QCOMPARE(e->nazwa(), "Nowa");
    QCOMPARE(e->plikDrzewa(), "3");
    QCOMPARE(e->gdzie(), "Jan");
    QCOMPARE(lista.pozyczone, 2);
    QCOMPARE(e->iloscCD(), 3);
    QCOMPARE(uitest::fileBytes(lista.katalogZdjec + "3.jpg"), oldPicture);
    // The copy keeps the name the contents were scanned under.
    QCOMPARE(uitest::fileBytes(lista.katalogDrzew + "3"),
             carriedOver ? oldTree : treeFile(QByteArrayList{"Nowa"} + tree));
    QCOMPARE(e->maZawartosc(), carriedOver || !tree.isEmpty());
    QCOMPARE(uitest::fileBytes(lista.katalogDrzew + "2"), oldTree);
    // The old entry is still the selected one, for the tab to delete.
    QCOMPARE(lista.element(lista.siatka->selectedRow())->nazwa(), "Stara");
    const SearchQuery query(QStringLiteral("mp3"));
    CatalogSearch plain(c.katalog);
    QCOMPARE(search.findAll(query), plain.findAll(query));
}

// A modify whose old tree file cannot be copied stores nothing: the error
// is shown, the old entry and its tree file stay as they were, and the new
// number leaves no picture and no empty tree file behind.
void TestEntryDialog::treeFileNotCarriedOver_data()
{
    QTest::addColumn<bool>("sourceMissing");
    QTest::addColumn<QString>("error"); // {src} and {dst} stand for the full paths
    QTest::newRow("old tree file missing") << true << "Cannot open file {src}.";
    QTest::newRow("new tree file's name taken by a folder")
        << false << "Cannot create file {dst}\n" + LineFile::systemReason(EISDIR) + ".";
}

void TestEntryDialog::treeFileNotCarriedOver()
{
    QFETCH(bool, sourceMissing);
    QFETCH(QString, error);

    EntryCatalogue c;
    const QByteArray oldTree = treeFile({"Stara", "\tb.mp3"});
    c.addEntry(Kategoria::Muzyka, "Stara", "dom", oldTree); // number 1
    listaMuzyka &lista = c.katalog.muzyka;
    const QString src = lista.katalogDrzew + "1", dst = lista.katalogDrzew + "2";
    if (sourceMissing)
        QFile::remove(src);
    else
        QDir().mkdir(dst);

    auto dialog = makeDialog(Kategoria::Muzyka, &c.katalog);
    QVERIFY(dialog->prepareModify());
    QString shown;
    uitest::whenModal<QMessageBox>([&](QMessageBox *box) {
        shown = box->text();
        box->accept();
    });
    const int answer = runDialog(*dialog, [&](EntryDialog *d) {
        d->Edit1->setText("Nowa");
        d->OKBtn->click();
    });

    QCOMPARE(answer, int(QDialog::Rejected));
    QCOMPARE(shown, QString(error).replace("{src}", src).replace("{dst}", dst));
    QCOMPARE(lista.ilosc, 1);
    QCOMPARE(lista.element(0)->nazwa(), "Stara");
    QCOMPARE(lista.ostatniNumer, 2); // the number used
    QVERIFY(!c.katalog.zmienioneMuzyka);
    QCOMPARE(QDir(lista.katalogZdjec).entryList(QDir::Files), QStringList({"1.jpg", "brak.jpg"}));
    QCOMPARE(QDir(lista.katalogDrzew).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             sourceMissing ? QStringList() : QStringList({"1", "2"}));
    if (!sourceMissing) {
        QVERIFY(QFileInfo(dst).isDir());
        QCOMPARE(uitest::fileBytes(src), oldTree);
    }
}

void TestEntryDialog::pictureButton_data()
{
    QTest::addColumn<bool>("chosen");
    QTest::newRow("a file chosen") << true;
    QTest::newRow("cancelled") << false;
}

void TestEntryDialog::pictureButton()
{
    QFETCH(bool, chosen);

    EntryCatalogue c;
    c.make({"pics/okladka.JPG"});
    QFileDialog pictures(nullptr, QString(), c.path("pics"), "Jpeg (*.jpg *.JPG)");
    pictures.setOption(QFileDialog::DontUseNativeDialog);
    pictures.setFileMode(QFileDialog::ExistingFile);
    auto dialog = makeDialog(Kategoria::Gry, &c.katalog, &pictures);
    dialog->prepareNew();
    dialog->Edit2->setText("poprzednie.jpg");

    uitest::whenModal<QFileDialog>([&](QFileDialog *d) {
        if (!chosen) {
            d->reject();
            return;
        }
        choose(d, c.path("pics/okladka.JPG"));
    });
    dialog->SpeedButton1->click();

    QCOMPARE(dialog->Edit2->text(), chosen ? c.path("pics/okladka.JPG") : QStringLiteral("poprzednie.jpg"));
}

void TestEntryDialog::focus_data()
{
    QTest::addColumn<Kategoria>("kategoria");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("afterTab");

    QTest::newRow("Muzyka") << Kategoria::Muzyka << "CancelBtn"
                            << "Edit1";
    QTest::newRow("Programy") << Kategoria::Programy << "Edit1"
                              << "Edit2";
    QTest::newRow("Gry") << Kategoria::Gry << "Edit1"
                         << "Edit2";
    QTest::newRow("Inne") << Kategoria::Inne << "Edit1"
                          << "Edit2";
}

void TestEntryDialog::focus()
{
    QFETCH(Kategoria, kategoria);
    QFETCH(QString, first);
    QFETCH(QString, afterTab);

    EntryCatalogue c;
    auto dialog = makeDialog(kategoria, &c.katalog);
    QString seen, tabbed;
    auto showing = [&] {
        dialog->prepareNew();
        return runDialog(*dialog, [&](EntryDialog *d) {
            seen = d->focusWidget() ? d->focusWidget()->objectName() : QString();
            QTest::keyClick(d->focusWidget(), Qt::Key_Tab);
            tabbed = d->focusWidget() ? d->focusWidget()->objectName() : QString();
            QTest::keyClick(d->focusWidget(), Qt::Key_Escape);
        });
    };
    QCOMPARE(showing(), int(QDialog::Rejected));
    QCOMPARE(seen, first);
    QCOMPARE(tabbed, afterTab);
    // The next showing starts on the same control, not where the focus was left.
    QCOMPARE(showing(), int(QDialog::Rejected));
    QCOMPARE(seen, first);
    QCOMPARE(c.katalog.lista(kategoria).ostatniNumer, 0);
}

void TestEntryDialog::enterAtFirstShowingCancelsMuzyka()
{
    EntryCatalogue c;
    TOKBottomDlg dialog(c.katalog);
    dialog.prepareNew();
    const int answer = runDialog(dialog, [](EntryDialog *d) { QTest::keyClick(d->focusWidget(), Qt::Key_Return); });
    QCOMPARE(answer, int(QDialog::Rejected));
    QCOMPARE(c.katalog.muzyka.ostatniNumer, 0);
    QCOMPARE(c.katalog.muzyka.ilosc, 0);
}

UITEST_MAIN(TestEntryDialog)
#include "tst_ui_entrydialog.moc"
