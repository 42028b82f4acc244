// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogtest.h"
#include "storage/linefile.h"
#include "uitest.h"
#include <cerrno>

#include "ui/importDialog.h"
#include "ui/infoDialog.h"
#include "ui/loanswindow.h"

#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

using namespace uitest;

namespace {

// Drives the administration tab of the main window, TabSheet6, and the dialogs opened from it, by
// clicking real widgets and reading back labels, pixels, files and catalogue state. Most tests
// create a Catalogue in a temporary folder first and then reach the window through the global
// Form1; one runs the import dialog with no main window at all. A modal dialog holds up the click
// that opens it, so the answer to it is registered with whenModal() before that click, and answers
// to boxes opened from within a dialog are registered inside the outer answer.
QString label(const char *name)
{
    return Form1->TabSheet6->findChild<QLabel *>(name)->text();
}

// The import looks for each picture as a .bmp file in the chosen folder, so it needs real images
// there; naming the format keeps it independent of the file's suffix.
void bitmap(const QString &path)
{
    QImage image(12, 9, QImage::Format_RGB32);
    image.fill(Qt::darkRed);
    QVERIFY(image.save(path, "BMP"));
}

} // namespace

class TestAdmin : public QObject {
    Q_OBJECT
private slots:
    // QtTest calls this after every test function and every data row, so each row answers for its
    // own dialogs.
    void cleanup() { uitest::verifyAnswersUsed(); }

    // The counts are a snapshot taken when the tab is entered: staying on
    // it refreshes nothing, entering it again refreshes every count.
    void countsRefreshOnEntering()
    {
        // "dom" means the disc is at home; any other place, here "Ola", is a borrower and counts
        // as lent.
        Catalogue cat({{"Alfa", "1.jpg", "", "dom", 1}, {"Beta", "2.jpg", "", "Ola", 1}});
        QVERIFY(cat.create());
        Katalog &k = Form1->katalog;
        k.muzyka.dodaj("Plyta", "1.jpg", "", "Jan", 1, "1", "nie");
        k.gry.dodaj("Gra", "1.jpg", "", "dom", 1, "1", "nie");
        k.gry.dodaj("Gra 2", "2.jpg", "", "dom", 1, "2", "nie");
        // The films are in the catalogue already, but the tab has not been entered, so the label
        // still shows its initial text.
        QCOMPARE(label("Label8"), QString("0"));
        Form1->PageControl1->setCurrentWidget(Form1->TabSheet6);
        // Two labels a category, first the number of discs and then the number lent: films 2 and
        // 1, music 1 and 1, games 2 and 0.
        const char *names[] = {"Label8",  "Label10", "Label3",  "Label5",  "Label13",
                               "Label15", "Label18", "Label20", "Label23", "Label25"};
        QStringList shown;
        for (const char *n : names)
            shown << label(n);
        QCOMPARE(shown, QStringList({"2", "1", "1", "1", "0", "0", "2", "0", "0", "0"}));

        // Added straight to the list, which announces nothing to the tab; that is why the label
        // still reads 2 below.
        k.filmy.dodaj("Gamma", "3.jpg", "", "dom", 1);
        k.filmy.dodaj("Delta", "4.jpg", "", "Ewa", 1);
        QCOMPARE(label("Label8"), QString("2"));
        // The tab has to be left first, since making the current page current again changes
        // nothing and would not count as entering.
        Form1->PageControl1->setCurrentWidget(Form1->TabSheet1);
        Form1->PageControl1->setCurrentWidget(Form1->TabSheet6);
        QCOMPARE(label("Label8"), QString("4"));
        // Lent are now "Beta" and "Delta"; "Gamma" is at home.
        QCOMPARE(label("Label10"), QString("2"));
        QCOMPARE(label("Label6"), QString("Filmy :"));
        QCOMPARE(label("Label9"), QString("porzyczone :"));
        // Neither adding to the list directly nor showing the counts may mark the films as
        // changed.
        QVERIFY(!k.zmienioneFilmy);
    }

    // A change the catalogue announces while the tab is in front (a disc
    // returned from the loans window beside it) shows in the counts at once.
    void countsFollowTheCatalogueChanges()
    {
        Catalogue cat({{"Alfa", "1.jpg", "", "dom", 1}, {"Beta", "2.jpg", "", "Ola", 1}});
        QVERIFY(cat.create());
        Form1->PageControl1->setCurrentWidget(Form1->TabSheet6);
        QCOMPARE(label("Label10"), QString("1"));
        LoansWindow *loans = LoansWindow::of(Form1);
        loans->showLoans();
        // Row 0 is the only loan, "Beta" at Ola's, so giving it back takes the count from 1 to 0
        // with the tab never left.
        loans->giveBack(loans->model()->index(0, 0));
        QCOMPARE(Form1->katalog.filmy.pozyczone, 0);
        QCOMPARE(label("Label10"), QString("0"));
    }

    // Five panels of the button-face colour with a lowered outer and a raised
    // inner bevel; each count stands clear of its caption, both counts of a
    // panel in one column.
    void panels()
    {
        Catalogue cat;
        QVERIFY(cat.create());
        Form1->show();
        QVERIFY(QTest::qWaitForWindowExposed(Form1));
        const QPalette palette = Form1->TabSheet6->palette();
        const QRgb dark = palette.color(QPalette::Dark).rgb(), light = palette.color(QPalette::Light).rgb(),
                   face = palette.color(QPalette::Button).rgb();
        // A step of 96 is the panel's height of 81 and a gap of 15.
        const int tops[] = {8, 104, 200, 296, 392};
        for (int i = 0; i < 5; ++i) {
            QFrame *panel = Form1->Panel[size_t(i)];
            QCOMPARE(panel->objectName(), QString("Panel%1").arg(i + 1));
            QCOMPARE(panel->geometry(), QRect(8, tops[i], 169, 81));
            // as the page control draws it, its own face included
            QTabWidget *pages = Form1->PageControl1;
            pages->setCurrentWidget(Form1->TabSheet6);
            const QImage image = pages->grab(QRect(panel->mapTo(pages, QPoint()), panel->size())).toImage();
            // The pixel positions below hold only when one pixel of the image is one unit of the
            // layout; on a scaled screen the image would be larger and this would stop the test
            // first.
            QCOMPARE(image.size(), QSize(169, 81));
            // outer: shadow above and left, light below and right; inner the other way
            QCOMPARE(QList<QRgb>({image.pixel(40, 0), image.pixel(0, 40), image.pixel(40, 80), image.pixel(168, 40)}),
                     QList<QRgb>({dark, dark, light, light}));
            // The same four sides one pixel further in: for a panel of 169 by 81 the outer line is
            // column 168 and row 80, the inner one column 167 and row 79.
            QCOMPARE(QList<QRgb>({image.pixel(40, 1), image.pixel(1, 40), image.pixel(40, 79), image.pixel(167, 40)}),
                     QList<QRgb>({light, light, dark, dark}));
            // A point inside both bevels and clear of the texts shows the plain face.
            QCOMPARE(image.pixel(150, 4), face);

            const QList<QLabel *> labels = panel->findChildren<QLabel *>(Qt::FindDirectChildrenOnly);
            QCOMPARE(labels.size(), 5);
            QLabel *wBazie = Form1->wBazie[size_t(i)], *porzyczone = Form1->porzyczone[size_t(i)];
            QCOMPARE(wBazie->y(), 32);
            QCOMPARE(porzyczone->y(), 48);
            QCOMPARE(wBazie->x(), porzyczone->x());
            QVERIFY(wBazie->x() >= 120);
            // The captions are recognised by their exact text, the blank at the end of "w bazie :
            // " included; each must end more than 4 pixels before the counts begin.
            for (QLabel *l : labels)
                if (l->text() == "porzyczone :" || l->text() == "w bazie : ")
                    QVERIFY2(l->geometry().right() + 4 < wBazie->x(), qPrintable(l->text()));
        }
    }

    // A larger window takes every button of the tab with its right edge,
    // "Wypożyczone" beneath the others too; the panels stay at the left.
    void buttonsFollowTheRightEdge_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        QTest::newRow("Info") << "BitBtn1"
                              << "Info";
        QTest::newRow("Import") << "BitBtn2"
                                << "Import";
        QTest::newRow("Eksport") << "BitBtn3"
                                 << "Eksport";
        QTest::newRow("Wypożyczone") << "BitBtn4" << QString::fromUtf8("Wypożyczone");
    }
    void buttonsFollowTheRightEdge()
    {
        QFETCH(QString, name);
        QFETCH(QString, text);
        Catalogue cat;
        QVERIFY(cat.create());
        Form1->show();
        QVERIFY(QTest::qWaitForWindowExposed(Form1));
        Form1->PageControl1->setCurrentWidget(Form1->TabSheet6);
        auto *button = Form1->TabSheet6->findChild<QPushButton *>(name);
        QVERIFY(button);
        QCOMPARE(button->text(), text);
        // Taken before the resize, as the position every later one is measured against.
        const QRect built = button->geometry(), panel = Form1->Panel[0]->geometry();
        // This is 300 wider and 200 taller than the 729 by 520 restored below; the buttons must
        // move by the 300 only and ignore the height.
        Form1->resize(1029, 720);
        // The layout may follow the resize only once events are handled, so the comparison is
        // retried.
        QTRY_COMPARE(button->geometry(), built.translated(300, 0));
        QCOMPARE(Form1->Panel[0]->geometry(), panel);
        Form1->resize(729, 520);
        QTRY_COMPARE(button->geometry(), built);
    }

    // Enter, the OK button and the close box close the box; Escape does not.
    void infoBox()
    {
        Catalogue cat;
        QVERIFY(cat.create());
        QCOMPARE(InfoDlg->windowTitle(), QString("Info"));
        QCOMPARE(InfoDlg->size(), QSize(281, 114));
        QVERIFY(!InfoDlg->Image1->pixmap().isNull());
        QCOMPARE(InfoDlg->Image1->pixmap().size(), QSize(64, 64));
        bool openAfterEscape = false;
        // The visibility is noted between the two keys: if Escape closed the box, the flag would
        // stay false and fail the check after the click.
        whenModal<TInfoDlg>([&](TInfoDlg *d) {
            QTest::keyClick(d->OKBtn, Qt::Key_Escape);
            openAfterEscape = d->isVisible();
            QTest::keyClick(d->OKBtn, Qt::Key_Return);
        });
        Form1->BitBtn1->click();
        QVERIFY(openAfterEscape);
        QCOMPARE(InfoDlg->result(), int(QDialog::Accepted));
        // The same dialog object is shown a second time, now left by its close box.
        whenModal<TInfoDlg>([](TInfoDlg *d) { d->close(); });
        Form1->BitBtn1->click();
        QVERIFY(!InfoDlg->isVisible());
    }

    // The folder browser: the folder chosen replaces the field, a cancel
    // empties it.
    void folderBrowser()
    {
        Catalogue cat;
        QVERIFY(cat.create());
        QDir(cat.dir.path()).mkdir("bitmapy");
        // Old text, so that a cancel which left the field alone would be noticed.
        ImportDlg->Edit2->setText("stary");
        QString title;
        whenModal<QFileDialog>([&](QFileDialog *d) {
            title = d->windowTitle();
            d->reject();
        });
        ImportDlg->SpeedButton2->click();
        QCOMPARE(title, QString("Select Working Directory!"));
        QCOMPARE(ImportDlg->Edit2->text(), QString());
        whenModal<QFileDialog>([&](QFileDialog *d) {
            d->setDirectory(cat.path("bitmapy"));
            d->selectFile(cat.path("bitmapy"));
            // accept() is protected in QFileDialog but public in QDialog; being virtual, the file
            // dialog's own version still runs through the cast.
            static_cast<QDialog *>(d)->accept();
        });
        ImportDlg->SpeedButton2->click();
        QCOMPARE(ImportDlg->Edit2->text(), cat.path("bitmapy"));
    }

    // "Import": both fields cleared before the dialog shows, the folder given
    // its closing "/", the dialog closed with OK even when the import stops
    // part way, and the film mark set whatever happened.
    void importButton_data()
    {
        QTest::addColumn<bool>("importuj");
        QTest::addColumn<QByteArray>("list");
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("done"); // the box at the end of the import
        // Four lines a film: title, picture name without its suffix, place and number. The titles
        // are out of order on purpose, as the grid must show them sorted.
        const QByteArray two = "Zorro\r\nz\r\ndom\r\n1\r\nAnia\r\na\r\nOla\r\n2\r\n";
        QTest::newRow("two films") << true << two << QStringList({"Alfa", "Ania", "Zorro"}) << QString()
                                   << QString::fromUtf8("Zaimportowano 2 filmów");
        QTest::newRow("cancelled") << false << two << QStringList({"Alfa"}) << QString() << QString();
        // "Zorro" comes before the film whose picture is missing, so it stays in the catalogue; %1
        // stands for the folder with its closing "/".
        QTest::newRow("second picture missing")
            << true << QByteArray("Zorro\r\nz\r\ndom\r\n1\r\nBrak\r\nnie-ma\r\ndom\r\n1\r\n")
            << QStringList({"Alfa", "Zorro"}) << "Cannot open file %1nie-ma.bmp." << QString();
    }
    void importButton()
    {
        QFETCH(bool, importuj);
        QFETCH(QByteArray, list);
        QFETCH(QStringList, titles);
        QFETCH(QString, error);
        QFETCH(QString, done);
        Catalogue cat({{"Alfa", "1.jpg", "", "dom", 1}});
        QVERIFY(cat.create());
        Form1->PageControl1->setCurrentWidget(Form1->TabSheet6);
        QDir(cat.dir.path()).mkdir("bitmapy");
        bitmap(cat.path("bitmapy/z.bmp"));
        bitmap(cat.path("bitmapy/a.bmp"));
        writeBytes(cat.path("lista.dat"), list);
        ImportDlg->Edit1->setText("stale");
        ImportDlg->Edit2->setText("stale");
        QString folderShown, clearedBefore, boxText;
        whenModal<TImportDlg>([&](TImportDlg *d) {
            // Read before anything is typed: both "stale" texts must already be gone when the
            // dialog shows.
            clearedBefore = d->Edit1->text() + d->Edit2->text();
            d->Edit1->setText(cat.path("lista.dat"));
            d->Edit2->setText(cat.path("bitmapy"));
            if (!importuj) {
                d->CancelBtn->click();
                return;
            }
            // The error box opens on top of the import dialog while OK is being handled, so its
            // answer must be waiting before that click.
            if (!error.isEmpty())
                whenModal<QMessageBox>([&](QMessageBox *box) {
                    boxText = box->text();
                    box->accept();
                });
            d->OKBtn->click();
            // Read once the click has returned, as handling OK is what adds the closing "/".
            folderShown = d->Edit2->text();
        });
        QString doneText, countWhenDone;
        if (!done.isEmpty())
            whenModal<QMessageBox>([&](QMessageBox *box) {
                doneText = box->text();
                // Taken while the closing message is still up, to show that the count on the tab
                // is refreshed before the message and not after it.
                countWhenDone = Form1->wBazie[0]->text();
                box->accept();
            });
        Form1->BitBtn2->click();
        QCOMPARE(doneText, done);
        if (!done.isEmpty())
            QCOMPARE(countWhenDone, QString::number(titles.size()));
        QCOMPARE(Form1->wBazie[0]->text(), QString::number(titles.size()));
        QCOMPARE(clearedBefore, QString());
        QCOMPARE(gridColumn(Form1->katalog.filmGrid, 0), titles);
        // Checked for the cancelled row too, where nothing was imported.
        QVERIFY(Form1->katalog.zmienioneFilmy);
        QCOMPARE(ImportDlg->result(), int(importuj ? QDialog::Accepted : QDialog::Rejected));
        if (!importuj)
            return;
        QCOMPARE(folderShown, cat.path("bitmapy") + "/");
        QCOMPARE(boxText, error.isEmpty() ? QString() : error.arg(cat.path("bitmapy/")));
        if (error.isEmpty()) {
            // Pictures are numbered in the order of the list, not of the sorted grid: "Zorro" gets
            // 2.jpg and "Ania" 3.jpg, after the 1.jpg of "Alfa".
            QCOMPARE(cat.pictures(), QStringList({"1.jpg", "2.jpg", "3.jpg", "brak.jpg"}));
            QCOMPARE(Form1->katalog.filmy.element(1)->zdjecie(), QByteArray("3.jpg")); // Ania, listed second
            // The place is imported as well: "Ania" is at Ola's and so counts as lent at once.
            QCOMPARE(Form1->katalog.filmy.pozyczone, 1);
        } else {
            QCOMPARE(Form1->katalog.filmy.numerZdjecia, 3);
        }
    }

    // The import dialog imports into the catalogue it is given, with no main
    // window; its preparation empties both fields.
    void importDialogOnItsOwnCatalogue()
    {
        dialogtest::EntryCatalogue c;
        // With the global window pointer null, the dialog has only the catalogue passed to it to
        // work on.
        QVERIFY(!Form1);
        QDir(c.dir.path()).mkdir("bitmapy");
        bitmap(c.path("bitmapy/z.bmp"));
        writeBytes(c.path("lista.dat"), "Zorro\r\nz\r\ndom\r\n1\r\n");
        TImportDlg dialog(c.katalog);
        dialog.Edit1->setText("stale");
        dialog.Edit2->setText("stale");
        // The fields are emptied here, before exec(); the answer below fills them once the dialog
        // is open.
        dialog.prepare();
        QCOMPARE(dialog.Edit1->text() + dialog.Edit2->text(), QString());
        whenModal<TImportDlg>([&](TImportDlg *d) {
            d->Edit1->setText(c.path("lista.dat"));
            d->Edit2->setText(c.path("bitmapy"));
            d->OKBtn->click();
        });
        QCOMPARE(dialog.exec(), int(QDialog::Accepted));
        QCOMPARE(gridColumn(c.katalog.filmGrid, 0), QStringList({"Zorro"}));
        // The catalogue began without films, so the first imported picture takes number 1.
        QVERIFY(QFile::exists(c.path("Images/1.jpg")));
    }

    // "Eksport": below "Import", next in the tab order; the folder browser
    // chooses the folder, the collections as the window holds them are
    // written there, and a message names the folder; a cancel writes
    // nothing, a folder that cannot take the files gets the error box.
    void exportButton_data()
    {
        QTest::addColumn<QString>("choice");
        QTest::addColumn<QString>("box");
        QTest::newRow("written") << "out"
                                 << "Zapisano eksport w folderze %1/out";
        QTest::newRow("cancelled") << ""
                                   << "";
        // The folder itself exists, but a folder named filmy.csv stands where the file should go,
        // which gives EISDIR.
        QTest::newRow("cannot be written")
            << "blocked"
            << "Nie można zapisać eksportu w folderze %1/blocked:\nCannot create file %1/blocked/filmy.csv\n" +
                   LineFile::systemReason(EISDIR) + ".";
    }
    void exportButton()
    {
        QFETCH(QString, choice);
        QFETCH(QString, box);
        Catalogue cat({{"Alfa", "1.jpg", "", "Ola", 1}});
        QVERIFY(cat.create());
        QPushButton *b = Form1->BitBtn3;
        QCOMPARE(b->geometry(), QRect(648, 72, 67, 25));
        QCOMPARE(b->text(), QString("Eksport"));
        QVERIFY(!b->icon().isNull());
        QCOMPARE(Form1->BitBtn2->nextInFocusChain(), b);
        QDir(cat.dir.path()).mkpath("out");
        QDir(cat.dir.path()).mkpath("blocked/filmy.csv");
        Form1->katalog.filmy.dodaj(cp1250::fromUnicode("Żółw"), "2.jpg", "", "dom", 1); // not in the data file yet

        QString title, boxText;
        // Starts as true, so the check below also fails if the folder dialog never opened.
        bool busyWhileChoosing = true;
        whenModal<QFileDialog>([&](QFileDialog *d) {
            title = d->windowTitle();
            busyWhileChoosing = QApplication::overrideCursor() != nullptr;
            // No message box is expected after a cancel, so none is given an answer.
            if (choice.isEmpty()) {
                d->reject();
                return;
            }
            // Registered before accept(), because the message comes up once the folder is chosen,
            // whether the export worked or not.
            whenModal<QMessageBox>([&](QMessageBox *m) {
                boxText = m->text();
                m->accept();
            });
            d->setDirectory(cat.path(choice));
            d->selectFile(cat.path(choice));
            static_cast<QDialog *>(d)->accept();
        });
        Form1->PageControl1->setCurrentWidget(Form1->TabSheet6);
        b->click();
        QCOMPARE(title, QString::fromUtf8("Wybierz folder na eksport katalogu"));
        QVERIFY(!busyWhileChoosing);
        // The busy cursor must be gone on every path, the failed export included.
        QCOMPARE(QApplication::overrideCursor(), nullptr);
        QCOMPARE(boxText, box.isEmpty() ? QString() : box.arg(cat.dir.path()));
        const QByteArray films = fileBytes(cat.path("out/filmy.csv"));
        // The file starts with a UTF-8 byte order mark and ends its lines with CRLF. In the last
        // column the lent "Alfa" has "?" and "Żółw", at home, has nothing.
        if (choice == "out")
            QCOMPARE(films, QByteArray("\xEF\xBB\xBFTytuł,Zdjęcie,Rodzaj,Gdzie,Ilość CD,Opis,wypozyczone_od\r\n"
                                       "Alfa,1.jpg,,Ola,1,,?\r\nŻółw,2.jpg,,dom,1,,\r\n"));
        else
            QCOMPARE(films, QByteArray("<missing>"));
        // Hidden entries are listed too, so a leftover temporary file or any other collection's
        // file would show up here.
        QCOMPARE(QDir(cat.path("blocked")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList({"filmy.csv"}));
    }
};

UITEST_MAIN(TestAdmin)
#include "tst_ui_admin.moc"
