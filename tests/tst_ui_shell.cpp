// SPDX-License-Identifier: GPL-3.0-or-later
#include "testfiles.h"
#include "uitest.h"

#include "contents/contentstree.h"
#include "model/error.h"
#include "model/messages.h"
#include "ui/DodajDlg.h"
#include "ui/gridview.h"
#include "ui/helpwindow.h"
#include "ui/importDialog.h"
#include "ui/infoDialog.h"
#include "ui/treeview.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTextBrowser>
#include <QToolButton>
#include <QToolTip>
#include <QTreeView>
#include <csignal>
#include <new>
#include <sys/fsuid.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace uitest;

namespace {

struct Box {
    QString caption, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    int buttons = 0;
};

// Answers the next message box with OK and tells what it showed.
std::shared_ptr<Box> answerBox()
{
    auto seen = std::make_shared<Box>();
    whenModal<QMessageBox>([seen](QMessageBox *box) {
        *seen = {box->windowTitle(), box->text(), box->icon(), int(box->buttons().size())};
        box->accept();
    });
    return seen;
}

// An object whose event handler lets an error escape into the event loop.
class Throwing : public QObject {
public:
    QString message;
    bool event(QEvent *e) override
    {
        if (e->type() == QEvent::User)
            throw PlytomirError(message);
        return QObject::event(e);
    }
};

} // namespace

class TestShell : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { uitest::verifyAnswersUsed(); }

    void errorText_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("shown");
        QTest::newRow("letter") << "Cannot open file /a/b"
                                << "Cannot open file /a/b.";
        QTest::newRow("digit") << "List index out of bounds (5"
                               << "List index out of bounds (5.";
        QTest::newRow("question") << "Co?"
                                  << "Co?.";
        QTest::newRow("colon") << "Plik:"
                               << "Plik:.";
        QTest::newRow("Polish letter") << QString::fromUtf8("Błąd zapisu pliku ż")
                                       << QString::fromUtf8("Błąd zapisu pliku ż.");
        QTest::newRow("dot") << "Stream write error."
                             << "Stream write error.";
        QTest::newRow("quotation mark") << "Invalid level (2) for item \"x\""
                                        << "Invalid level (2) for item \"x\"";
        QTest::newRow("exclamation") << "Uwaga!"
                                     << "Uwaga!";
        QTest::newRow("parenthesis") << "List index out of bounds (5)"
                                     << "List index out of bounds (5)";
        QTest::newRow("empty") << ""
                               << "";
    }
    void errorText()
    {
        QFETCH(QString, message);
        QFETCH(QString, shown);
        QCOMPARE(Shell::errorText(message), shown);
    }

    void applicationTitle_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("title");
        QTest::newRow("plain") << "/usr/bin/plytomir"
                               << "plytomir";
        QTest::newRow("capitals") << "/opt/PLYTOMIR"
                                  << "Plytomir";
        QTest::newRow("cut at the first dot") << "/a.b/Plytomir.bin.old"
                                              << "Plytomir";
        QTest::newRow("this program") << QCoreApplication::applicationFilePath() << "tst_ui_shell";
    }
    void applicationTitle()
    {
        QFETCH(QString, program);
        QFETCH(QString, title);
        QCOMPARE(Shell::applicationTitle(program), title);
    }

    // An error escaping a handler connected through guarded(), and one
    // escaping an event handler into the event loop: both are shown in the
    // error box, and the loop goes on.
    void escapingErrorIsShown_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("shown");
        QTest::newRow("ends in a letter") << "Cannot open file /x/danefilm"
                                          << "Cannot open file /x/danefilm.";
        QTest::newRow("ends in a quotation mark") << "Invalid level (3) for item \"a\""
                                                  << "Invalid level (3) for item \"a\"";
    }
    void escapingErrorIsShown()
    {
        QFETCH(QString, message);
        QFETCH(QString, shown);

        QPushButton button;
        bool after = false;
        QObject::connect(&button, &QPushButton::clicked, &button, Shell::guarded([&] {
            throw PlytomirError(message);
            after = true;
        }));
        auto box = answerBox();
        button.click();
        QCOMPARE(box->text, shown);
        QCOMPARE(box->caption, QString("tst_ui_shell"));
        QCOMPARE(box->icon, QMessageBox::Critical);
        QCOMPARE(box->buttons, 1);
        QVERIFY(!after);

        Throwing thrower;
        thrower.message = message;
        box = answerBox();
        bool loopWentOn = false;
        QTimer::singleShot(0, [&] { QCoreApplication::postEvent(&thrower, new QEvent(QEvent::User)); });
        QTimer::singleShot(50, [&] { loopWentOn = true; });
        QTRY_VERIFY(loopWentOn);
        QCOMPARE(box->text, shown);
        QCOMPARE(box->caption, QString("tst_ui_shell"));
    }

    // Running out of memory is told in Polish, not by the C++ library's name.
    void outOfMemoryIsSaidInPolish()
    {
        auto box = answerBox();
        Shell::run([] { throw std::bad_alloc(); });
        QCOMPARE(box->text, QString::fromUtf8("Za mało pamięci."));
        QCOMPARE(box->icon, QMessageBox::Critical);
    }

    // Qt's own texts are Polish whatever the locale: the message boxes'
    // buttons and the file dialogs.
    void qtTextsInPolish()
    {
        QMessageBox box(QMessageBox::NoIcon, "", "", QMessageBox::Ok | QMessageBox::Cancel);
        QCOMPARE(box.button(QMessageBox::Cancel)->text(), QString("Anuluj"));
        QFileDialog dialog;
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        QStringList texts;
        for (const char *name : {"lookInLabel", "fileNameLabel", "fileTypeLabel"})
            texts << dialog.findChild<QLabel *>(name)->text();
        texts << dialog.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Open)->text();
        QCOMPARE(texts, QStringList({"Szukaj w:", "Nazwa &pliku:", "Pliki rodzaju:", QString::fromUtf8("&Otwórz")}));
    }

    // The domain's plain messages: the text, OK, the program's title.
    void plainMessages()
    {
        Catalogue cat;
        QVERIFY(cat.create());
        auto box = answerBox();
        Messages::show("Koniec szukania");
        QCOMPARE(box->text, QString("Koniec szukania"));
        QCOMPARE(box->caption, QString("tst_ui_shell"));
        QCOMPARE(box->icon, QMessageBox::NoIcon);
        QCOMPARE(box->buttons, 1);
        box = answerBox();
        Messages::sink().fileError(QString::fromUtf8("Błąd zapisu pliku"), QString::fromUtf8("Błąd pliku"));
        QCOMPARE(box->caption, QString::fromUtf8("Błąd pliku"));
        QCOMPARE(box->buttons, 2);
    }

    // The check behind every GUI test's cleanup(): an answer scripted for a
    // box that never came up is counted when the fixture ends.
    void unusedAnswerIsCounted()
    {
        {
            Catalogue cat;
            QVERIFY(cat.create());
            answerBox();
        }
        QCOMPARE(std::exchange(unusedAnswers(), 0), 1);
    }

    // A film data file that cannot be read: the error is shown, no window is
    // left, and nothing is written.
    void badDataFileAtStart()
    {
        Catalogue cat;
        const QByteArray bad = "opis\r\n/\r\nTytul\r\n1.jpg\r\nrodzaj\r\ndom\r\njeden\r\n";
        writeBytes(cat.path("Dane/danefilm.dat"), bad);
        const QDateTime written = QFileInfo(cat.path("Dane/danefilm.dat")).lastModified();
        auto box = answerBox();
        QVERIFY(!cat.create());
        QCOMPARE(box->text,
                 "'jeden' is not a valid integer value\nPlik " + cat.path("Dane/danefilm.dat") + ", wiersz 7.");
        QCOMPARE(box->icon, QMessageBox::Critical);
        QCOMPARE(Form1, nullptr);
        for (const QWidget *w : QApplication::topLevelWidgets())
            QVERIFY(!w->isVisible());
        QCOMPARE(fileBytes(cat.path("Dane/danefilm.dat")), bad);
        QCOMPARE(QFileInfo(cat.path("Dane/danefilm.dat")).lastModified(), written);
        QCOMPARE(QDir(cat.path("Dane")).entryList(QDir::Files), QStringList{"danefilm.dat"});
        // the forms can be made again once the file is mended
        writeBytes(cat.path("Dane/danefilm.dat"), filmFile({{"Tytul", "1.jpg", "", "dom", 1}}));
        QVERIFY(cat.create());
        QCOMPARE(Form1->katalog.filmy.ilosc, 1);
    }

    // A catalogue folder held by another running copy: the start is refused
    // with a message naming the folder, no window is left, and nothing in
    // the folder is read or written.
    void secondCopyAtStart()
    {
        Catalogue cat({{"Alfa", "1.jpg", "", "dom", 1}});
        Katalog first;
        first.takeLock(cat.dir.path());
        const QDateTime written = QFileInfo(cat.path("Dane/danefilm.dat")).lastModified();
        auto box = answerBox();
        QVERIFY(!cat.create());
        QVERIFY2(
            box->text.startsWith(
                QString::fromUtf8("Katalog %1 jest już otwarty w innym oknie programu Plytomir").arg(cat.dir.path())),
            qPrintable(box->text));
        QCOMPARE(box->icon, QMessageBox::Critical);
        QCOMPARE(Form1, nullptr);
        QCOMPARE(QFileInfo(cat.path("Dane/danefilm.dat")).lastModified(), written);
        QCOMPARE(QDir(cat.path("Dane")).entryList(QDir::Files | QDir::Hidden), QStringList{"danefilm.dat"});
    }

    // A data file that a NUL byte cut short: the start asks, "Nie" the
    // default, whether the category may be written; without "Tak" the close
    // writes the others and leaves it as it is.
    void partlyReadFileAsksAtStart_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::newRow("Nie") << "Nie";
        QTest::newRow("Tak") << "Tak";
    }
    void partlyReadFileAsksAtStart()
    {
        QFETCH(QString, answer);
        Catalogue cat({{"Alfa", "1.jpg", "", "dom", 1}});
        const char raw[] = "/\r\nAlfa\r\n1.jpg\r\n\r\ndom\r\n1\r\n\0/\r\nBeta\r\n2.jpg\r\n\r\ndom\r\n1\r\n";
        const QByteArray bytes(raw, sizeof raw - 1);
        writeBytes(cat.path("Dane/danefilm.dat"), bytes);
        QString asked, defaultButton;
        whenModal<QMessageBox>([&](QMessageBox *box) {
            asked = box->text();
            defaultButton = box->defaultButton() ? box->defaultButton()->text() : QString();
            for (QAbstractButton *b : box->buttons())
                if (b->text() == answer)
                    b->click();
        });
        QVERIFY(cat.create());
        QVERIFY2(asked.contains(cat.path("Dane/danefilm.dat")) && asked.contains("w wierszu 7 bajt NUL"),
                 qPrintable(asked));
        QCOMPARE(defaultButton, QString("Nie"));
        QCOMPARE(Form1->katalog.filmy.ilosc, 1);
        Form1->katalog.zmienioneFilmy = true;
        Form1->show();
        std::shared_ptr<Box> box;
        if (answer == "Nie")
            box = answerBox();
        QVERIFY(Form1->close());
        if (answer == "Nie") {
            QCOMPARE(fileBytes(cat.path("Dane/danefilm.dat")), bytes);
            QVERIFY2(box->text.contains(cat.path("Dane/danefilm.dat")), qPrintable(box->text));
        } else {
            QCOMPARE(fileBytes(cat.path("Dane/danefilm.dat")), QByteArray("/\r\nAlfa\r\n1.jpg\r\n\r\ndom\r\n1\r\n"));
        }
    }

    // Opened without a lock, the catalogue is viewed only: the keys that
    // would change it say so and change nothing, and the close writes nothing.
    void viewOnlyCatalogueTakesNoChange()
    {
        Catalogue cat({{"Alfa", "1.jpg", "", "Ola", 1}});
        const QByteArray stored = fileBytes(cat.path("Dane/danefilm.dat"));
        QVERIFY(::chmod(QFile::encodeName(cat.dir.path()).constData(), 0555) == 0);
        auto opened = answerBox();
        bool created = false;
        asOrdinaryUser([&] { created = cat.create(); });
        QVERIFY(::chmod(QFile::encodeName(cat.dir.path()).constData(), 0755) == 0);
        QVERIFY(created);
        QVERIFY2(opened->text.contains("tylko do odczytu"), qPrintable(opened->text));
        Form1->show();
        for (Qt::Key key : {Qt::Key_Backspace, Qt::Key_Delete, Qt::Key_Insert}) {
            auto refused = answerBox();
            QTest::keyClick(Form1->FilmGrid, key);
            QVERIFY2(refused->text.contains(QString::fromUtf8("tylko do przeglądania")), qPrintable(refused->text));
        }
        QCOMPARE(Form1->katalog.filmy.ilosc, 1);
        QCOMPARE(Form1->katalog.filmy.pierwszy->gdzie(), QByteArray("Ola"));
        QVERIFY(!Form1->katalog.zmienioneFilmy);
        QVERIFY(Form1->close());
        QCOMPARE(fileBytes(cat.path("Dane/danefilm.dat")), stored);
    }

    // A lock left on the catalogue by another computer long ago: the start
    // asks, and "Tak" takes it over and opens the catalogue.
    void leftoverLockIsOfferedAtStart()
    {
        Catalogue cat({{"Alfa", "1.jpg", "", "dom", 1}});
        const QString lock = cat.path(Katalog::kPlikBlokady);
        writeBytes(lock, "4242\nplytomir\nlaptop-na-strychu\n");
        QFile f(lock);
        QVERIFY(f.open(QIODevice::ReadWrite));
        QVERIFY(f.setFileTime(QDateTime::currentDateTime().addDays(-2), QFileDevice::FileModificationTime));
        f.close();
        QString asked;
        whenModal<QMessageBox>([&](QMessageBox *box) {
            asked = box->text();
            for (QAbstractButton *b : box->buttons())
                if (b->text() == "Tak")
                    b->click();
        });
        QVERIFY(cat.create());
        QVERIFY2(asked.contains(lock) && asked.contains("laptop-na-strychu"), qPrintable(asked));
        QCOMPARE(Form1->katalog.filmy.ilosc, 1);
    }

    // The close writes "danefilm.dat" exactly when its mark is set.
    void closeWritesMarkedFilms_data()
    {
        QTest::addColumn<bool>("marked");
        QTest::newRow("no mark") << false;
        QTest::newRow("marked") << true;
    }
    void closeWritesMarkedFilms()
    {
        QFETCH(bool, marked);
        // lines ended by LF alone: the program writes CR LF
        Catalogue cat;
        const QByteArray stored = "/\nAlfa\n1.jpg\n\ndom\n1\n";
        writeBytes(cat.path("Dane/danefilm.dat"), stored);
        QVERIFY(cat.create());
        Form1->katalog.zmienioneFilmy = marked;
        Form1->show();
        QVERIFY(Form1->close());
        QVERIFY(!Form1->isVisible());
        QCOMPARE(fileBytes(cat.path("Dane/danefilm.dat")),
                 marked ? QByteArray("/\r\nAlfa\r\n1.jpg\r\n\r\ndom\r\n1\r\n") : stored);
        // the replaced version kept beside it
        QCOMPARE(QDir(cat.path("Dane")).entryList(QDir::Files),
                 marked ? QStringList({"danefilm.dat", "danefilm.dat~"}) : QStringList{"danefilm.dat"});
        if (marked)
            QCOMPARE(fileBytes(cat.path("Dane/danefilm.dat~")), stored);
        // freed and written once: a second close writes nothing over it
        Form1->katalog.zmienioneFilmy = true;
        QVERIFY(Form1->close());
        QVERIFY(QFileInfo(cat.path("Dane/danefilm.dat")).size() > 0);
    }

    // A close that cannot write shows the error, then asks whether to close
    // without saving, offering No. No keeps the window and its data, and the
    // next close, once the folder is there, writes; Yes closes and writes
    // nothing.
    void failedCloseKeepsWindow_data()
    {
        QTest::addColumn<bool>("giveUp");
        QTest::newRow("stay") << false;
        QTest::newRow("close without saving") << true;
    }
    void failedCloseKeepsWindow()
    {
        QFETCH(bool, giveUp);
        Catalogue cat({}, false);
        QVERIFY(cat.create());
        Form1->katalog.filmy.dodaj("Alfa", "1.jpg", "", "dom", 1);
        Form1->katalog.announce({CatalogueChange::Kind::EntryAdded, Kategoria::Filmy, {}, {}});
        Form1->show();
        Form1->katalog.autosaveDelay = 20;
        auto box = std::make_shared<Box>();
        auto question = std::make_shared<Box>();
        bool offersNo = false;
        whenModal<QMessageBox>([&](QMessageBox *error) {
            *box = {error->windowTitle(), error->text(), error->icon(), int(error->buttons().size())};
            whenModal<QMessageBox>([&](QMessageBox *q) {
                *question = {q->windowTitle(), q->text(), q->icon(), int(q->buttons().size())};
                QAbstractButton *tak = nullptr, *nie = nullptr;
                for (QAbstractButton *b : q->buttons())
                    (b->text() == "Tak" ? tak : nie) = b;
                offersNo = nie && q->defaultButton() == nie && nie->text() == "Nie";
                (giveUp ? tak : nie)->click();
            });
            error->accept();
        });
        QCOMPARE(Form1->close(), giveUp);
        QVERIFY(box->text.startsWith("Cannot create file " + cat.path("Dane/danefilm.dat")));
        QVERIFY(box->text.endsWith("."));
        QCOMPARE(box->icon, QMessageBox::Critical);
        QVERIFY2(question->text.contains(QString::fromUtf8("bez ich zapisania")), qPrintable(question->text));
        QCOMPARE(question->icon, QMessageBox::Question);
        QCOMPARE(question->buttons, 2);
        QVERIFY(offersNo);
        QCOMPARE(Form1->isVisible(), !giveUp);
        QVERIFY(QDir(cat.dir.path()).mkdir("Dane"));
        if (giveUp) {
            // closed and freed: nothing is written later, not even by a mark
            Form1->katalog.announce({CatalogueChange::Kind::EntryAdded, Kategoria::Filmy, {}, {}});
            QTest::qWait(100);
            QCOMPARE(QDir(cat.path("Dane")).entryList(QDir::Files), QStringList());
            return;
        }
        QCOMPARE(Form1->katalog.filmy.ilosc, 1);
        QVERIFY(Form1->close());
        QCOMPARE(fileBytes(cat.path("Dane/danefilm.dat")), QByteArray("/\r\nAlfa\r\n1.jpg\r\n\r\ndom\r\n1\r\n"));
    }

    // SIGTERM, SIGHUP and SIGINT end the program as a close does, with no
    // box to answer: the dialog waiting at the time and the event loop end,
    // then the lend is written, the replaced version kept as "~".
    void endSignalWritesChanges_data()
    {
        QTest::addColumn<int>("signo");
        QTest::newRow("SIGTERM") << SIGTERM;
        QTest::newRow("SIGHUP") << SIGHUP;
        QTest::newRow("SIGINT") << SIGINT;
    }
    void endSignalWritesChanges()
    {
        QFETCH(int, signo);
        Catalogue cat({{"Alfa", "1.jpg", "", "dom", 1}});
        const QByteArray before = fileBytes(cat.path("Dane/danefilm.dat"));
        QVERIFY(cat.create());
        Form1->show();
        Shell::endOnSignals();
        Form1->katalog.autosaveDelay = 60 * 60 * 1000; // the signal's writing, not the autosave's
        Form1->katalog.filmy.pozycz("Jan");
        Form1->katalog.zmienioneFilmy = true;
        QTimer::singleShot(0, InfoDlg, [] { InfoDlg->exec(); });
        whenModal<QDialog>([signo](QDialog *) { ::raise(signo); });
        QTimer stuck;
        stuck.setSingleShot(true);
        QObject::connect(&stuck, &QTimer::timeout, [] { QCoreApplication::exit(99); });
        stuck.start(20000);
        QCOMPARE(Shell::exec(), 0);
        stuck.stop();
        InfoDlg->hide();
        QCOMPARE(fileBytes(cat.path("Dane/danefilm.dat")), QByteArray("/\r\nAlfa\r\n1.jpg\r\n\r\nJan\r\n1\r\n"));
        QCOMPARE(fileBytes(cat.path("Dane/danefilm.dat~")), before);
    }

    // The window: 729 x 520, maximisable, six tabs with "Filmy" first and
    // active; maximised, the page control fills the window.
    void mainWindow()
    {
        Catalogue cat;
        QVERIFY(cat.create());
        Shell::showMainWindow();
        QVERIFY(QTest::qWaitForWindowExposed(Form1));
        QCOMPARE(Form1->windowTitle(), QString("Plytomir"));
        QCOMPARE(Form1->size(), QSize(729, 520));
        QCOMPARE(Form1->minimumSize(), QSize(729, 520));
        QStringList tabs;
        for (int i = 0; i < Form1->PageControl1->count(); ++i)
            tabs << Form1->PageControl1->tabText(i);
        QCOMPARE(tabs, QStringList({"Filmy", "Muzyka", "Programy", "Gry", "Inne", "Administracja"}));
        QCOMPARE(Form1->PageControl1->currentIndex(), 0);
        QCOMPARE(Form1->focusWidget(), Form1->FilmGrid);
        GridView *grid = Form1->FilmGrid;
        QCOMPARE(grid->rowHeight(0), 16);
        QCOMPARE(QList<int>({grid->columnWidth(0), grid->columnWidth(1), grid->columnWidth(2)}),
                 QList<int>({148, 90, 88}));
        QCOMPARE(grid->toolTip(),
                 QString("INSERT - nowy; ENTER - porzyczanie; BACSPACE - oddawanie; DEL - usuwanie; F4 - modyfikacja"));
        Form1->showMaximized();
        QTRY_VERIFY(Form1->width() > 729 && Form1->height() > 520);
        QTRY_COMPARE(Form1->PageControl1->geometry(), QRect(0, 0, Form1->width(), Form1->height() + 1));
        QCOMPARE(grid->columnWidth(0), 148 + grid->width() - 353); // the names take the room
        Form1->hide();
    }

    // A name cut off in a grid or a tree shows whole in a tip; the tree
    // scrolls sideways to the rest; a name that fits shows the view's own tip.
    void cutNamesShowWhole()
    {
        const QByteArray longName = "Bardzo dlugi tytul, ktory nie miesci sie w kolumnie nazw siatki ani drzewa";
        Catalogue cat({{longName, "1.jpg", "", "dom", 1}, {"Krotki", "2.jpg", "", "dom", 1}});
        QVERIFY(cat.create());
        Shell::showMainWindow();
        QVERIFY(QTest::qWaitForWindowExposed(Form1));
        const auto tipAt = [](QAbstractItemView *view, const QModelIndex &index) {
            QToolTip::hideText();
            const QPoint at = view->visualRect(index).center();
            QHelpEvent help(QEvent::ToolTip, at, view->viewport()->mapToGlobal(at));
            QApplication::sendEvent(view->viewport(), &help);
            return QToolTip::isVisible() ? QToolTip::text() : QString();
        };
        GridView *grid = Form1->FilmGrid;
        QCOMPARE(tipAt(grid, grid->model()->index(0, 0)), QString::fromLatin1(longName));
        QCOMPARE(tipAt(grid, grid->model()->index(1, 0)), grid->toolTip());

        Form1->PageControl1->setCurrentIndex(int(Kategoria::Muzyka));
        ContentsTree &tree = Form1->katalog.tree(Kategoria::Muzyka);
        tree.clear();
        tree.addRoot(longName);
        TreeView *view = Form1->MuzykaTree;
        QTRY_VERIFY(view->horizontalScrollBar()->maximum() > 0);
        QVERIFY(view->columnWidth(0) >= view->fontMetrics().horizontalAdvance(QString::fromLatin1(longName)));
        QCOMPARE(tipAt(view, view->model()->index(0, 0)), QString::fromLatin1(longName));
        tree.clear();
        tree.addRoot("Krotki");
        QTRY_COMPARE(view->horizontalScrollBar()->maximum(), 0);
        QCOMPARE(view->columnWidth(0), view->viewport()->width());
        QCOMPARE(tipAt(view, view->model()->index(0, 0)), view->toolTip());
        QToolTip::hideText();
        Form1->hide();
    }

    // A larger window: the grids and the trees take the room, the buttons,
    // pictures and panels keep their distance from their edge; back at
    // 729 x 520 everything stands where it was built.
    void largerWindow_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("larger"); // at 1029 x 720
        QTest::newRow("page control") << "PageControl1" << QRect(0, 0, 1029, 721);
        QTest::newRow("film grid") << "FilmGrid" << QRect(0, 0, 653, 689);
        QTest::newRow("film Nowy") << "Button1" << QRect(660, 0, 33, 689);
        QTest::newRow("film picture") << "Image2" << QRect(700, 0, 321, 593);
        QTest::newRow("film description") << "Memo1" << QRect(700, 600, 321, 89);
        QTest::newRow("Muzyka grid") << "MuzykaGrid" << QRect(0, 0, 503, 689);
        QTest::newRow("Muzyka Nowy") << "MuzykaButton" << QRect(510, 0, 33, 689);
        QTest::newRow("Muzyka picture") << "MuzykaImage" << QRect(550, 0, 383, 201);
        QTest::newRow("Muzyka Szukaj") << "Button2" << QRect(940, 0, 81, 201);
        QTest::newRow("Muzyka tree") << "MuzykaTree" << QRect(550, 208, 471, 481);
        QTest::newRow("Inne tree") << "InneTree" << QRect(550, 208, 471, 481);
        QTest::newRow("Info") << "BitBtn1" << QRect(948, 8, 65, 25);
        QTest::newRow("Eksport") << "BitBtn3" << QRect(948, 72, 67, 25);
        QTest::newRow("Gry panel") << "Panel4" << QRect(8, 296, 169, 81);
    }
    void largerWindow()
    {
        QFETCH(QString, name);
        QFETCH(QRect, larger);
        Catalogue cat;
        QVERIFY(cat.create());
        Shell::showMainWindow();
        QVERIFY(QTest::qWaitForWindowExposed(Form1));
        auto *w = Form1->findChild<QWidget *>(name);
        QVERIFY(w);
        const QRect built = w->geometry();
        Form1->resize(1029, 720);
        QTRY_COMPARE(w->geometry(), larger);
        Form1->resize(729, 520);
        QTRY_COMPARE(w->geometry(), built);
        Form1->hide();
    }

    // The main window's file dialogs list their files whatever the case of
    // the extension, show the filter by its label, open with every column in
    // full, and the file chosen lands in the field that asked.
    void fileDialogs_data()
    {
        QTest::addColumn<bool>("picture");
        QTest::addColumn<QStringList>("listed");
        QTest::addColumn<QStringList>("passed");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("caption"); // empty: Qt's own
        QTest::addColumn<QString>("opensIn"); // empty: not set
        QTest::newRow("picture") << true << QStringList({"Cover.JPG", "a.jpg", "b.bmp", "C.BMP", "e.Jpg"})
                                 << QStringList({"x.gif", "a.jpeg", "d.dat"}) << "Bitmaps (*.bmp); Jpeg (*.jpg)"
                                 << ""
                                 << "";
        QTest::newRow("import list") << false << QStringList({"lista.dat", "LISTA2.DAT"})
                                     << QStringList({"a.jpg", "x.txt"}) << "Plik Plytomir"
                                     << QString::fromUtf8("Wybierz listę filmów do importu") << QDir::homePath();
    }
    void fileDialogs()
    {
        QFETCH(bool, picture);
        QFETCH(QStringList, listed);
        QFETCH(QStringList, passed);
        QFETCH(QString, filter);
        QFETCH(QString, caption);
        QFETCH(QString, opensIn);
        Catalogue cat;
        QVERIFY(cat.create());
        QDir(cat.dir.path()).mkdir("pliki");
        QString captionShown, openedIn;
        for (const QString &name : listed + passed)
            writeBytes(cat.path("pliki/" + name), QByteArray(4230, 'x'));
        QStringList shown;
        QString filterShown;
        QStringList cut;
        whenModal<QFileDialog>([&](QFileDialog *d) {
            captionShown = d->windowTitle();
            openedIn = d->directory().absolutePath();
            d->setDirectory(cat.path("pliki"));
            // the folder is read in the background
            if (auto *model = d->findChild<QFileSystemModel *>()) {
                const QModelIndex folder = model->index(cat.path("pliki"));
                for (int i = 0; i < 300 && model->rowCount(folder) < listed.size(); ++i)
                    QTest::qWait(10);
                QTest::qWait(20);
                for (int r = 0; r < model->rowCount(folder); ++r)
                    shown << model->fileName(model->index(r, 0, folder));
            }
            if (auto *types = d->findChild<QComboBox *>("fileTypeCombo"))
                filterShown = types->currentText();
            // every column as wide as its texts, and all of them in view
            if (auto *list = d->findChild<QTreeView *>("treeView")) {
                QHeaderView *header = list->header();
                for (int c = 0; c < header->count(); ++c)
                    if (header->sectionSize(c) < std::max(static_cast<QAbstractItemView *>(list)->sizeHintForColumn(c),
                                                          header->sectionSizeHint(c)) ||
                        header->sectionViewportPosition(c) + header->sectionSize(c) > list->viewport()->width())
                        cut << list->model()->headerData(c, Qt::Horizontal).toString();
            }
            // typed, as selectFile() leaves a focused name field alone
            if (auto *name = d->findChild<QLineEdit *>("fileNameEdit"))
                name->setText(listed.first());
            static_cast<QDialog *>(d)->accept();
        });
        QLineEdit *field = picture ? DodajDialog->Edit2 : ImportDlg->Edit1;
        (picture ? DodajDialog->SpeedButton1 : ImportDlg->SpeedButton1)->click();
        QCOMPARE(field->text(), cat.path("pliki/" + listed.first()));
        shown.sort();
        listed.sort();
        QCOMPARE(shown, listed);
        QCOMPARE(filterShown, filter);
        QCOMPARE(cut, QStringList());
        if (!caption.isEmpty())
            QCOMPARE(captionShown, caption);
        if (!opensIn.isEmpty())
            QCOMPARE(openedIn, opensIn);
    }

    // The four entry tabs: the same controls from one table, bound to their
    // category's grid and tree, in their own tab orders; only the "Inne"
    // tree hides its selection without the focus.
    void entryTabs_data()
    {
        QTest::addColumn<int>("kategoria");
        QTest::addColumn<QStringList>("tabOrder");
        QTest::addColumn<bool>("hides");
        QTest::newRow("Muzyka") << int(Kategoria::Muzyka)
                                << QStringList({"MuzykaTree", "MuzykaGrid", "MuzykaButton", "Button2"}) << false;
        QTest::newRow("Programy") << int(Kategoria::Programy)
                                  << QStringList({"ProgramyGrid", "ProgramyTree", "Button3", "Button6"}) << false;
        QTest::newRow("Gry") << int(Kategoria::Gry) << QStringList({"GryTree", "GryGrid", "Button4", "Button7"})
                             << false;
        QTest::newRow("Inne") << int(Kategoria::Inne) << QStringList({"InneTree", "InneGrid", "Button5", "Button8"})
                              << true;
    }
    void entryTabs()
    {
        QFETCH(int, kategoria);
        QFETCH(QStringList, tabOrder);
        QFETCH(bool, hides);
        Catalogue cat;
        QVERIFY(cat.create());
        const Kategoria k = Kategoria(kategoria);
        QWidget *sheet = Form1->PageControl1->widget(kategoria);
        QCOMPARE(Form1->grid(k)->parentWidget(), sheet);
        QCOMPARE(Form1->grid(k)->grid(), &Form1->katalog.grid(k));
        QCOMPARE(Form1->tree(k)->model(), &Form1->katalog.tree(k));
        QCOMPARE(Form1->tree(k)->indentation(), 19);
        QCOMPARE(Form1->tree(k)->hidesSelection(), hides);
        QCOMPARE(Form1->szukaj(k)->toolTip(), QString::fromUtf8("Wyszukiwanie słowa w bazie"));
        QWidget *w = sheet->findChild<QWidget *>(tabOrder.first());
        for (const QString &name : tabOrder) {
            QCOMPARE(w->objectName(), name);
            w = w->nextInFocusChain();
            while (w->focusPolicy() == Qt::NoFocus || !w->isEnabled() || w->parentWidget() != sheet)
                w = w->nextInFocusChain();
        }
        // Behind the film tab the view takes up its grid, at the row selected
        // meanwhile, once its tab comes to the front.
        QVERIFY(!Form1->grid(k)->model());
        Form1->katalog.lista(k).dodaj("a", "1.jpg", "", "dom", 1, "1", "nie");
        Form1->katalog.lista(k).dodaj("b", "2.jpg", "", "dom", 1, "2", "nie");
        Form1->katalog.grid(k).setSelectedRow(1);
        Form1->show();
        QVERIFY(QTest::qWaitForWindowExposed(Form1));
        Form1->PageControl1->setCurrentIndex(kategoria);
        QCOMPARE(Form1->grid(k)->model(), &Form1->katalog.grid(k));
        QCOMPARE(Form1->grid(k)->currentIndex().row(), 1);
        Form1->hide();
    }

    // Ctrl+Tab, Ctrl+Shift+Tab, Ctrl+PgDn and Ctrl+PgUp switch tabs from any
    // control of the window, round the ends; in a grid they do not join the
    // Ctrl type-ahead.
    void tabKeys_data()
    {
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("focus");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("goesTo");
        const int ctrl = Qt::ControlModifier, ctrlShift = Qt::ControlModifier | Qt::ShiftModifier;
        QTest::newRow("Ctrl+Tab in the film grid") << 0 << "FilmGrid" << int(Qt::Key_Tab) << ctrl << 1;
        QTest::newRow("Ctrl+Shift+Tab round the start") << 0 << "FilmGrid" << int(Qt::Key_Backtab) << ctrlShift << 5;
        QTest::newRow("Ctrl+PgDn in a tree") << 1 << "MuzykaTree" << int(Qt::Key_PageDown) << ctrl << 2;
        QTest::newRow("Ctrl+PgUp in a grid") << 3 << "GryGrid" << int(Qt::Key_PageUp) << ctrl << 2;
        QTest::newRow("Ctrl+Shift+Tab on a button") << 2 << "Button6" << int(Qt::Key_Backtab) << ctrlShift << 1;
        QTest::newRow("Ctrl+Tab round the end") << 5 << "BitBtn1" << int(Qt::Key_Tab) << ctrl << 0;
    }
    void tabKeys()
    {
        QFETCH(int, tab);
        QFETCH(QString, focus);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(int, goesTo);
        Catalogue cat;
        QVERIFY(cat.create());
        Form1->show();
        Form1->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(Form1));
        Form1->PageControl1->setCurrentIndex(tab);
        auto *w = Form1->findChild<QWidget *>(focus);
        QVERIFY(w);
        w->setFocus();
        QTest::keyClick(w, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(Form1->PageControl1->currentIndex(), goesTo);
        QCOMPARE(Form1->prefiksSzukania(), QByteArray());
    }

    // F1 opens the help in Polish: the keys, the dialogs' Enter, the import
    // list's four lines, the catalogue's folder; F1 again brings the same
    // window forward.
    void helpKey()
    {
        Catalogue cat;
        QVERIFY(cat.create());
        Form1->show();
        Form1->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(Form1));
        QTest::keyClick(Form1->grid(Kategoria::Filmy), Qt::Key_F1);
        auto *help = Form1->findChild<HelpWindow *>();
        QVERIFY(help);
        QTRY_VERIFY(help->isVisible());
        QCOMPARE(help->windowTitle(), "Pomoc");
        const QString text = help->text->toPlainText();
        for (const char *part : {"Ctrl+Tab", "Insert", "Enter", "po cztery wiersze na film", "Danemuzy"})
            QVERIFY2(text.contains(QString::fromUtf8(part)), part);
        QVERIFY2(text.contains(QDir::toNativeSeparators(QDir(cat.dir.path()).absolutePath())), qPrintable(text));
        help->close();
        Form1->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(Form1));
        QTest::keyClick(Form1->grid(Kategoria::Filmy), Qt::Key_F1);
        QTRY_VERIFY(help->isVisible());
        QCOMPARE(Form1->findChildren<HelpWindow *>().size(), 1);
        help->close();
    }
};

UITEST_MAIN(TestShell)
#include "tst_ui_shell.moc"
