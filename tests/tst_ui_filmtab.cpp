// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogtest.h"
#include "uitest.h"

#include "model/cp1250.h"
#include "ui/DodajDlg.h"
#include "ui/dialog2.h"
#include "ui/gridview.h"
#include "ui/imageview.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <limits>

using namespace uitest;

namespace {

const QList<Film> kThree = {
    {"Alfa", "1.jpg", "komedia", "dom", 1, {"pierwsza", "druga"}},
    {"Beta", "2.jpg", "dramat", "dom", 2},
    {"Gamma", "3.jpg", "", "dom", 1},
};

listaFilmow &filmy()
{
    return Form1->katalog.filmy;
}

QStringList titles()
{
    return gridColumn(Form1->katalog.filmGrid, 0);
}

void key(int k)
{
    QTest::keyClick(Form1->FilmGrid, Qt::Key(k));
}

void selectRow(int row)
{
    Form1->katalog.filmGrid.setSelectedRow(row);
}

// Fills the film dialog when it comes up, then presses OK or Cancel.
void answerFilmDialog(const QString &tytul, const QString &iloscCD, bool ok)
{
    whenModal<TDodajDialog>([=](TDodajDialog *d) {
        if (!tytul.isNull())
            d->Edit1->setText(tytul);
        if (!iloscCD.isNull())
            d->Edit3->setText(iloscCD);
        (ok ? d->OKBtn : d->CancelBtn)->click();
    });
}

// The colour of a cell's background and whether the text colour occurs in it.
struct CellLook {
    QRgb background;
    QImage pixels;
    // Whether the cell holds a pixel of about this colour (glyphs are
    // smoothed, so their pixels are never quite the pen's).
    bool has(const QColor &c) const
    {
        for (int y = 0; y < pixels.height(); ++y)
            for (int x = 0; x < pixels.width(); ++x) {
                const QColor p = pixels.pixelColor(x, y);
                if (qAbs(p.red() - c.red()) < 48 && qAbs(p.green() - c.green()) < 48 && qAbs(p.blue() - c.blue()) < 48)
                    return true;
            }
        return false;
    }
};

CellLook look(int column, int row)
{
    GridView *grid = Form1->FilmGrid;
    const QImage shot = grid->viewport()->grab().toImage();
    const QRect cell = grid->visualRect(grid->model()->index(row, column)).adjusted(0, 0, -1, -1);
    return {shot.pixel(cell.bottomRight() - QPoint(2, 2)), shot.copy(cell)};
}

} // namespace

class TestFilmTab : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { uitest::verifyAnswersUsed(); }

    void insertAddsFilmInTitleOrderWithNewPicture()
    {
        Catalogue cat(kThree);
        QVERIFY(cat.create());
        answerFilmDialog("Bravo", "3", true);
        key(Qt::Key_Insert);
        QCOMPARE(titles(), QStringList({"Alfa", "Beta", "Bravo", "Gamma"}));
        const film *f = filmy().element(2);
        QCOMPARE(f->zdjecie(), QByteArray("4.jpg"));
        QCOMPARE(f->iloscCD(), 3);
        QCOMPARE(f->gdzie(), QByteArray("dom"));
        QCOMPARE(fileBytes(cat.path("Images/4.jpg")), cat.brak);
        QVERIFY(Form1->katalog.zmienioneFilmy);
    }

    // The film dialog works on the catalogue it is given, with no main
    // window: a change fills it from that catalogue's selected film (nothing
    // when none is selected), OK adds the new version there, and a new film
    // starts from empty fields again.
    void filmDialogOnItsOwnCatalogue()
    {
        dialogtest::EntryCatalogue c;
        QVERIFY(!Form1);
        listaFilmow &lista = c.katalog.filmy;
        TDodajDialog dialog(c.katalog);
        QVERIFY(!dialog.prepareModify());
        QCOMPARE(dialog.Edit1->text(), QString());

        writeBytes(c.path("Images/1.jpg"), jpeg(Qt::red));
        lista.dodaj("Alfa", "1.jpg", "komedia", "Ola", 2, {"a", "", ""});
        c.katalog.filmGrid.setSelectedRow(0);
        QVERIFY(dialog.prepareModify());
        QCOMPARE(dialog.Edit1->text(), QString("Alfa"));
        QCOMPARE(dialog.Edit2->text(), lista.picturePathOf(lista.element(0)));
        QCOMPARE(dialog.Edit4->text(), QString("komedia"));
        QCOMPARE(dialog.Edit3->text(), QString("2"));
        QCOMPARE(dialog.gdzie, QByteArray("Ola"));
        QCOMPARE(dialog.opis(), QList<QByteArray>({"a", "", ""}));

        whenModal<TDodajDialog>([](TDodajDialog *d) {
            d->Edit1->setText("Beta");
            d->OKBtn->click();
        });
        QCOMPARE(dialog.exec(), int(QDialog::Accepted));
        QCOMPARE(lista.ilosc, 2);
        const film *nowy = lista.element(1);
        QCOMPARE(nowy->tytul(), QByteArray("Beta"));
        QCOMPARE(nowy->gdzie(), QByteArray("Ola"));
        QCOMPARE(nowy->opis(), QList<QByteArray>({"a", "", ""}));
        QVERIFY(c.katalog.zmienioneFilmy);

        dialog.prepareNew();
        QCOMPARE(dialog.Edit1->text(), QString());
        QCOMPARE(dialog.Edit2->text(), QString());
        QCOMPARE(dialog.Edit4->text(), QString());
        QCOMPARE(dialog.Edit3->text(), QString("1"));
        QCOMPARE(dialog.gdzie, QByteArray("dom"));
        QVERIFY(dialog.opis().isEmpty());
    }

    // The dialog opened for a new film starts from empty fields, "1" and
    // "dom", whatever the last use left in it.
    void newFilmDialogIsReset()
    {
        Catalogue cat(kThree);
        QVERIFY(cat.create());
        selectRow(1);
        QString title, discs, picture;
        QByteArray gdzie;
        whenModal<TDodajDialog>([](TDodajDialog *d) { d->CancelBtn->click(); });
        key(Qt::Key_F4);
        whenModal<TDodajDialog>([&](TDodajDialog *d) {
            title = d->Edit1->text();
            picture = d->Edit2->text();
            discs = d->Edit3->text();
            gdzie = d->gdzie;
            d->CancelBtn->click();
        });
        Form1->Button1->click();
        QCOMPARE(title, QString());
        QCOMPARE(picture, QString());
        QCOMPARE(discs, QString("1"));
        QCOMPARE(gdzie, QByteArray("dom"));
        QCOMPARE(DodajDialog->result(), int(QDialog::Rejected));
        QVERIFY(!Form1->katalog.zmienioneFilmy);
        QCOMPARE(filmy().ilosc, 3);
    }

    // An OK step that cannot finish: the failure is shown, the dialog answers
    // Cancel, nothing is added and no mark set; the picture number stays
    // used, and so does a picture already stored.
    void okStepFails_data()
    {
        QTest::addColumn<QString>("picture");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("discs");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("error");
        QTest::addColumn<QStringList>("left");
        const QStringList none = {"1.jpg", "2.jpg", "3.jpg", "brak.jpg"};
        QTest::newRow("discs not a number") << QString() << QByteArray() << "dwa"
                                            << "'dwa' is not a valid integer value." << true
                                            << QStringList({"1.jpg", "2.jpg", "3.jpg", "4.jpg", "brak.jpg"});
        QTest::newRow("bitmap not valid") << "zla.bmp" << QByteArray("BMnonsense") << "1"
                                          << "Bitmap image is not valid." << true << none;
        QTest::newRow("unsupported picture") << "okladka.gif" << QByteArray("GIF89a") << "1"
                                             << QString::fromUtf8("Nieobsługiwany format pliku") << false << none;
    }
    void okStepFails()
    {
        QFETCH(QString, picture);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, discs);
        QFETCH(QString, shown);
        QFETCH(bool, error);
        QFETCH(QStringList, left);
        Catalogue cat(kThree);
        QVERIFY(cat.create());
        if (!picture.isEmpty())
            writeBytes(cat.path(picture), bytes);
        QString text;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        whenModal<TDodajDialog>([&](TDodajDialog *d) {
            d->Edit1->setText("Delta");
            d->Edit2->setText(picture.isEmpty() ? QString() : cat.path(picture));
            d->Edit3->setText(discs);
            whenModal<QMessageBox>([&](QMessageBox *box) {
                text = box->text();
                icon = box->icon();
                box->accept();
            });
            d->OKBtn->click();
        });
        key(Qt::Key_Insert);
        QCOMPARE(text, shown);
        QCOMPARE(icon, error ? QMessageBox::Critical : QMessageBox::NoIcon);
        QCOMPARE(DodajDialog->result(), int(QDialog::Rejected));
        QCOMPARE(titles(), QStringList({"Alfa", "Beta", "Gamma"}));
        QVERIFY(!Form1->katalog.zmienioneFilmy);
        QCOMPARE(cat.pictures(), left);
        answerFilmDialog("Delta", "1", true);
        key(Qt::Key_Insert);
        QCOMPARE(filmy().element(titles().indexOf("Delta"))->zdjecie(), QByteArray("5.jpg"));
    }

    // With the last picture number used, the dialog stops with an error
    // and stores nothing: no number wraps to be handed out twice.
    void lastPictureNumberStopsTheDialog()
    {
        Catalogue cat(kThree);
        QVERIFY(cat.create());
        filmy().numerZdjecia = std::numeric_limits<qint32>::max();
        QString text;
        whenModal<TDodajDialog>([&](TDodajDialog *d) {
            d->Edit1->setText("Delta");
            whenModal<QMessageBox>([&](QMessageBox *box) {
                text = box->text();
                box->accept();
            });
            d->OKBtn->click();
        });
        key(Qt::Key_Insert);
        QVERIFY2(text.startsWith(QString::fromUtf8("Wyczerpano numery zdjęć")), qPrintable(text));
        QCOMPARE(DodajDialog->result(), int(QDialog::Rejected));
        QCOMPARE(titles(), QStringList({"Alfa", "Beta", "Gamma"}));
        QCOMPARE(filmy().numerZdjecia, std::numeric_limits<qint32>::max());
        QVERIFY(!Form1->katalog.zmienioneFilmy);
        QCOMPARE(cat.pictures(), QStringList({"1.jpg", "2.jpg", "3.jpg", "brak.jpg"}));
    }

    // Enter offers every borrower once, whatever the letter case, and lends
    // the selected film to the name typed; the row is then drawn as lent.
    // Backspace brings it home.
    void lendAndReturn()
    {
        Catalogue cat({{"Alfa", "1.jpg", "", "ola", 1},
                       {"Beta", "2.jpg", "", "dom", 1},
                       {"Gamma", "3.jpg", "", "OLA", 1},
                       {"Omega", "4.jpg", "", "Ewa", 1}});
        QVERIFY(cat.create());
        selectRow(1);
        QStringList offered;
        QString typed;
        whenModal<TOKBottomDlg1>([&](TOKBottomDlg1 *d) {
            for (int i = 0; i < d->ComboBox1->count(); ++i)
                offered << d->ComboBox1->itemText(i);
            typed = d->ComboBox1->currentText();
            d->ComboBox1->setEditText(QString::fromUtf8("Paweł"));
            d->OKBtn->click();
        });
        key(Qt::Key_Return);
        QCOMPARE(offered, QStringList({"ola", "Ewa"}));
        QCOMPARE(typed, QString());
        QCOMPARE(filmy().element(1)->gdzie(), cp1250::fromUnicode(QString::fromUtf8("Paweł")));
        QCOMPARE(filmy().pozyczone, 4);
        QVERIFY(Form1->katalog.zmienioneFilmy);

        Form1->FilmGrid->setFocus();
        selectRow(0);
        CellLook lent = look(0, 1);
        QCOMPARE(lent.background, Form1->FilmGrid->palette().color(QPalette::Active, QPalette::Midlight).rgb());

        selectRow(1);
        key(Qt::Key_Backspace);
        QCOMPARE(filmy().element(1)->gdzie(), QByteArray("dom"));
        QCOMPARE(filmy().pozyczone, 3);

        // The list keeps its names and the text its last name.
        whenModal<TOKBottomDlg1>([&](TOKBottomDlg1 *d) {
            offered.clear();
            for (int i = 0; i < d->ComboBox1->count(); ++i)
                offered << d->ComboBox1->itemText(i);
            typed = d->ComboBox1->currentText();
            d->CancelBtn->click();
        });
        key(Qt::Key_Enter);
        QCOMPARE(offered, QStringList({"ola", "Ewa"}));
        QCOMPARE(typed, QString::fromUtf8("Paweł"));
        QCOMPARE(filmy().element(1)->gdzie(), QByteArray("dom"));
    }

    // Enter in the name field presses OK once.
    void enterInTheNameLendsOnce()
    {
        Catalogue cat(kThree);
        QVERIFY(cat.create());
        int clicks = 0;
        whenModal<TOKBottomDlg1>([&](TOKBottomDlg1 *d) {
            QObject::connect(d->OKBtn, &QPushButton::clicked, [&] { ++clicks; });
            d->ComboBox1->setEditText("Jan");
            QTest::keyClick(d->ComboBox1->lineEdit(), Qt::Key_Return);
        });
        key(Qt::Key_Return);
        QCOMPARE(OKBottomDlg1->result(), int(QDialog::Accepted));
        QCOMPARE(clicks, 1);
        QCOMPARE(filmy().element(0)->gdzie(), QByteArray("Jan"));
        QObject::disconnect(OKBottomDlg1->OKBtn, &QPushButton::clicked, nullptr, nullptr);
    }

    void cancelledLendStillMarks()
    {
        Catalogue cat(kThree);
        QVERIFY(cat.create());
        whenModal<TOKBottomDlg1>([](TOKBottomDlg1 *d) { d->CancelBtn->click(); });
        key(Qt::Key_Return);
        QCOMPARE(filmy().pozyczone, 0);
        QVERIFY(Form1->katalog.zmienioneFilmy);
    }

    void deleteRemovesFilmAndPicture()
    {
        Catalogue cat(kThree);
        QVERIFY(cat.create());
        selectRow(1);
        key(Qt::Key_Delete);
        QCOMPARE(titles(), QStringList({"Alfa", "Gamma"}));
        QCOMPARE(cat.pictures(), QStringList({"1.jpg", "3.jpg", "brak.jpg"}));
        QCOMPARE(Form1->Image2->picturePath(), filmy().picturePathOf(filmy().element(1)));
        QVERIFY(Form1->katalog.zmienioneFilmy);
    }

    // Ctrl+Z brings the deleted film back with its description and the very
    // picture file it had; once more it does nothing. The next Delete makes
    // the one before final: its picture and its held copy are gone.
    void undoDeleteBringsTheFilmBack()
    {
        Catalogue cat(kThree);
        writeBytes(cat.path("Images/1.jpg"), "picture of Alfa");
        QVERIFY(cat.create());
        Form1->show(); // the window's keys act in the active window
        Form1->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(Form1));
        selectRow(0);
        key(Qt::Key_Delete);
        QCOMPARE(cat.pictures(), QStringList({"2.jpg", "3.jpg", "brak.jpg"}));
        Form1->katalog.zmienioneFilmy = false;
        QTest::keyClick(Form1->FilmGrid, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(titles(), QStringList({"Alfa", "Beta", "Gamma"}));
        QCOMPARE(Form1->katalog.filmGrid.selectedRow(), 0);
        QCOMPARE(Form1->Memo1->toPlainText(), QString("pierwsza\ndruga"));
        QCOMPARE(fileBytes(cat.path("Images/1.jpg")), QByteArray("picture of Alfa"));
        QVERIFY(Form1->katalog.zmienioneFilmy);
        QCOMPARE(filmy().ilosc, 3);
        QTest::keyClick(Form1->FilmGrid, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(filmy().ilosc, 3);

        key(Qt::Key_Delete);
        selectRow(1);
        key(Qt::Key_Delete);
        QCOMPARE(titles(), QStringList({"Beta"}));
        QCOMPARE(QDir(cat.path("Images")).entryList(QDir::Files | QDir::Hidden),
                 QStringList({".3.jpg.usuniety", "2.jpg", "brak.jpg"}));
        QTest::keyClick(Form1->FilmGrid, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(titles(), QStringList({"Beta", "Gamma"}));
        QCOMPARE(cat.pictures(), QStringList({"2.jpg", "3.jpg", "brak.jpg"}));
    }

    void changeMovesFilm_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("order");
        QTest::addColumn<int>("selected");
        QTest::newRow("below") << "Zeta" << QStringList({"Alfa", "Gamma", "Zeta"}) << 1;
        QTest::newRow("above") << "Aaa" << QStringList({"Aaa", "Alfa", "Gamma"}) << 1;
        QTest::newRow("same place") << "Beta" << QStringList({"Alfa", "Beta", "Gamma"}) << 1;
    }

    // F4: the changed film takes its new place with a new picture copied
    // from the old one; the old version goes with its picture file; the
    // other films stay; the lent film keeps its borrower.
    void changeMovesFilm()
    {
        QFETCH(QString, title);
        QFETCH(QStringList, order);
        Catalogue cat({kThree[0], {"Beta", "2.jpg", "dramat", "Ola", 2, {"opis"}}, kThree[2]});
        QVERIFY(cat.create());
        const QByteArray oldPicture = fileBytes(cat.path("Images/2.jpg"));
        selectRow(1);
        answerFilmDialog(title, QString(), true);
        key(Qt::Key_F4);
        QCOMPARE(titles(), order);
        const film *changed = filmy().element(order.indexOf(title));
        QCOMPARE(changed->zdjecie(), QByteArray("4.jpg"));
        QCOMPARE(changed->rodzaj(), QByteArray("dramat"));
        QCOMPARE(changed->gdzie(), QByteArray("Ola"));
        QCOMPARE(changed->iloscCD(), 2);
        QCOMPARE(changed->opis(), QList<QByteArray>{"opis"});
        QCOMPARE(fileBytes(cat.path("Images/4.jpg")), oldPicture);
        QCOMPARE(cat.pictures(), QStringList({"1.jpg", "3.jpg", "4.jpg", "brak.jpg"}));
        QCOMPARE(filmy().ilosc, 3);
        QCOMPARE(filmy().pozyczone, 1);
        QVERIFY(Form1->katalog.zmienioneFilmy);
    }

    // F4 and OK with no edit give the new version the same description
    // lines, empty last lines included; a description typed in the box ends
    // at its last line break.
    void changeKeepsTheDescription_data()
    {
        QTest::addColumn<QList<QByteArray>>("opis");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QList<QByteArray>>("stored");
        QTest::newRow("none") << QList<QByteArray>{} << QString() << QList<QByteArray>{};
        QTest::newRow("one line") << QList<QByteArray>{"Opis"} << QString() << QList<QByteArray>{"Opis"};
        QTest::newRow("empty last line") << QList<QByteArray>{"Opis", ""} << QString() << QList<QByteArray>{"Opis", ""};
        QTest::newRow("one empty line") << QList<QByteArray>{""} << QString() << QList<QByteArray>{""};
        QTest::newRow("empty lines") << QList<QByteArray>{"", "a", "", ""} << QString()
                                     << QList<QByteArray>{"", "a", "", ""};
        QTest::newRow("typed without a last break")
            << QList<QByteArray>{} << QStringLiteral("jeden\ndwa") << QList<QByteArray>{"jeden", "dwa"};
        QTest::newRow("typed with a last break")
            << QList<QByteArray>{} << QStringLiteral("jeden\n") << QList<QByteArray>{"jeden"};
        QTest::newRow("typed with an empty last line")
            << QList<QByteArray>{} << QStringLiteral("jeden\n\n") << QList<QByteArray>{"jeden", ""};
    }
    void changeKeepsTheDescription()
    {
        QFETCH(QList<QByteArray>, opis);
        QFETCH(QString, typed);
        QFETCH(QList<QByteArray>, stored);
        Catalogue cat({{"Alfa", "1.jpg", "komedia", "dom", 1, opis}});
        QVERIFY(cat.create());
        whenModal<TDodajDialog>([&](TDodajDialog *d) {
            if (!typed.isNull())
                d->Memo1->setPlainText(typed);
            d->OKBtn->click();
        });
        key(Qt::Key_F4);
        QCOMPARE(filmy().ilosc, 1);
        QCOMPARE(filmy().pierwszy->zdjecie(), QByteArray("2.jpg"));
        QCOMPARE(filmy().pierwszy->opis().toList(), stored);
    }

    // A title the code page cannot hold all of: the box says what becomes
    // what; OK stores the base letters, Anuluj goes back to the dialog with
    // the text as typed and nothing stored, not even a picture number.
    void charactersTheCodePageLacks_data()
    {
        QTest::addColumn<bool>("store");
        QTest::newRow("OK") << true;
        QTest::newRow("Anuluj") << false;
    }
    void charactersTheCodePageLacks()
    {
        QFETCH(bool, store);
        Catalogue cat(kThree);
        QVERIFY(cat.create());
        const QString typed = QString::fromUtf8("Mañana w Århus – Łódź €");
        QString box, afterBox;
        bool stillOpen = false;
        whenModal<TDodajDialog>([&](TDodajDialog *d) {
            d->Edit1->setText(typed);
            d->Memo1->setPlainText(QString::fromUtf8("☃"));
            answerReplacements(store, &box);
            d->OKBtn->click();
            stillOpen = d->isVisible();
            afterBox = d->Edit1->text();
            if (stillOpen)
                d->CancelBtn->click();
        });
        key(Qt::Key_Insert);
        QCOMPARE(box, QString::fromUtf8("Znaki, których nie można zapisać, zostaną zmienione: ñ → n, Å → A, ☃ → ?"));
        QCOMPARE(stillOpen, !store);
        QCOMPARE(afterBox, typed);
        QCOMPARE(filmy().ilosc, store ? 4 : 3);
        QCOMPARE(filmy().numerZdjecia, store ? 4 : 3);
        QCOMPARE(Form1->katalog.zmienioneFilmy, store);
        if (store) {
            const film *f = filmy().element(3);
            QCOMPARE(f->tytul(), QByteArray("Manana w Arhus \x96 \xA3\xF3\x64\x9F \x80"));
            QCOMPARE(f->opis().toList(), QList<QByteArray>{"?"});
        }
    }

    void changeCancelledOrOnEmptyGrid()
    {
        {
            Catalogue cat(kThree);
            QVERIFY(cat.create());
            answerFilmDialog("Zeta", QString(), false);
            key(Qt::Key_F4);
            QCOMPARE(titles(), QStringList({"Alfa", "Beta", "Gamma"}));
            QCOMPARE(cat.pictures(), QStringList({"1.jpg", "2.jpg", "3.jpg", "brak.jpg"}));
            QVERIFY(!Form1->katalog.zmienioneFilmy);
        }
        Catalogue empty;
        QVERIFY(empty.create());
        bool opened = false;
        whenModal<TDodajDialog>([&](TDodajDialog *d) {
            opened = true;
            d->reject();
        });
        key(Qt::Key_F4);
        QTest::qWait(30);
        QVERIFY(!opened);
        QCOMPARE(cancelPendingAnswers(), 1);
        QVERIFY(!Form1->katalog.zmienioneFilmy);
    }

    // Ctrl held: T then E selects the first title beginning with "te" in any
    // case; releasing Ctrl starts a new prefix. The selected film is shown.
    void typeAhead()
    {
        Catalogue cat({{"Alfa", "1.jpg", "", "dom", 1},
                       {"TANGO", "2.jpg", "", "dom", 1},
                       {"Xenia", "3.jpg", "", "dom", 1},
                       {"tEkst", "4.jpg", "", "dom", 1, {"o tekscie"}},
                       {"teatr", "5.jpg", "", "dom", 1}});
        QVERIFY(cat.create());
        GridView *grid = Form1->FilmGrid;
        sendKey(grid, QEvent::KeyPress, Qt::Key_Control);
        sendKey(grid, QEvent::KeyPress, Qt::Key_T, Qt::ControlModifier);
        QCOMPARE(Form1->katalog.filmGrid.selectedRow(), 1);
        sendKey(grid, QEvent::KeyPress, Qt::Key_E, Qt::ControlModifier);
        QCOMPARE(Form1->katalog.filmGrid.selectedRow(), 3);
        QCOMPARE(Form1->prefiksSzukania(), QByteArray("TE"));
        QCOMPARE(Form1->Memo1->toPlainText(), QString("o tekscie"));
        QCOMPARE(Form1->Image2->picturePath(), cat.path("Images/4.jpg"));
        sendKey(grid, QEvent::KeyRelease, Qt::Key_E, Qt::ControlModifier);
        QCOMPARE(Form1->prefiksSzukania(), QByteArray("TE"));
        sendKey(grid, QEvent::KeyRelease, Qt::Key_Control);
        QCOMPARE(Form1->prefiksSzukania(), QByteArray());
        sendKey(grid, QEvent::KeyPress, Qt::Key_Control);
        sendKey(grid, QEvent::KeyPress, Qt::Key_X, Qt::ControlModifier);
        QCOMPARE(Form1->prefiksSzukania(), QByteArray("X"));
        QCOMPARE(Form1->katalog.filmGrid.selectedRow(), 2);
        sendKey(grid, QEvent::KeyRelease, Qt::Key_Control);
        // without Ctrl letters search nothing
        QTest::keyClick(grid, Qt::Key_A);
        QCOMPARE(Form1->katalog.filmGrid.selectedRow(), 2);
        QCOMPARE(Form1->prefiksSzukania(), QByteArray());
    }

    // Windows key codes: the commands' keys, and what other keys add to the
    // type-ahead (the low byte of their code; nothing for a key without one).
    void keyCodes_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("code");
        QTest::newRow("Backspace") << int(Qt::Key_Backspace) << 0 << 8;
        QTest::newRow("Return") << int(Qt::Key_Return) << 0 << 13;
        QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << 13;
        QTest::newRow("Insert") << int(Qt::Key_Insert) << 0 << 45;
        QTest::newRow("Delete") << int(Qt::Key_Delete) << 0 << 46;
        QTest::newRow("F4") << int(Qt::Key_F4) << 0 << 115;
        QTest::newRow("Ctrl") << int(Qt::Key_Control) << 0 << 17;
        QTest::newRow("letter") << int(Qt::Key_Q) << int(Qt::ControlModifier) << int('Q');
        QTest::newRow("digit") << int(Qt::Key_7) << 0 << int('7');
        QTest::newRow("keypad digit") << int(Qt::Key_7) << int(Qt::KeypadModifier) << 103;
        QTest::newRow("shifted digit") << int(Qt::Key_Exclam) << int(Qt::ShiftModifier) << int('1');
        QTest::newRow("Space") << int(Qt::Key_Space) << 0 << 32;
        QTest::newRow("Down") << int(Qt::Key_Down) << 0 << 40;
        QTest::newRow("minus") << int(Qt::Key_Minus) << 0 << 189;
        QTest::newRow("Polish letter") << 0x0104 << 0 << 0; // Ą typed with AltGr
    }
    void keyCodes()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(int, code);
        QCOMPARE(Klawisz::kod(key, Qt::KeyboardModifiers(modifiers)), code);
    }

    // Ctrl with a command key runs the command and adds its character too.
    void ctrlInsert()
    {
        Catalogue cat(kThree);
        QVERIFY(cat.create());
        answerFilmDialog("-a", "1", true);
        sendKey(Form1->FilmGrid, QEvent::KeyPress, Qt::Key_Control);
        sendKey(Form1->FilmGrid, QEvent::KeyPress, Qt::Key_Insert, Qt::ControlModifier);
        QCOMPARE(Form1->prefiksSzukania(), QByteArray("-"));
        QCOMPARE(titles().first(), QString("-a"));
        QCOMPARE(Form1->katalog.filmGrid.selectedRow(), 0);
        sendKey(Form1->FilmGrid, QEvent::KeyRelease, Qt::Key_Control);
    }

    // The movement keys still move the selection, and a film whose picture
    // is missing leaves the picture shown before but shows its description.
    void selectionShowsFilm()
    {
        Catalogue cat({{"Alfa", "1.jpg", "", "dom", 1, {"a1", "a2"}}, {"Beta", "9.jpg", "", "dom", 1, {"b"}}});
        QFile::remove(cat.path("Images/9.jpg"));
        QVERIFY(cat.create());
        QTest::keyClick(Form1->FilmGrid, Qt::Key_Down);
        QTest::keyClick(Form1->FilmGrid, Qt::Key_Up);
        QCOMPARE(Form1->Memo1->toPlainText(), QString("a1\na2"));
        QCOMPARE(Form1->Image2->picturePath(), cat.path("Images/1.jpg"));
        QTest::keyClick(Form1->FilmGrid, Qt::Key_Down);
        QCOMPARE(Form1->katalog.filmGrid.selectedRow(), 1);
        QCOMPARE(Form1->Memo1->toPlainText(), QString("b"));
        QCOMPARE(Form1->Image2->picturePath(), cat.path("Images/1.jpg"));
        QVERIFY(!Form1->katalog.zmienioneFilmy);
    }

    // A picture file that exists is decoded by its content; one that cannot
    // be decoded empties the picture rather than leave the previous film's.
    void pictureFileContents_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("shown");
        QBuffer bmp;
        bmp.open(QIODevice::WriteOnly);
        QImage(5, 4, QImage::Format_RGB32).save(&bmp, "BMP");
        QTest::newRow("BMP data under a .jpg name") << bmp.data() << true;
        QTest::newRow("not a picture") << QByteArray("to nie jest obrazek") << false;
        QTest::newRow("empty file") << QByteArray() << false;
        QTest::newRow("JPEG cut short") << jpeg(Qt::red, 64, 48).left(40) << false;
    }
    void pictureFileContents()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, shown);
        Catalogue cat({{"Alfa", "1.jpg", "", "dom", 1}, {"Beta", "2.jpg", "", "dom", 1}});
        writeBytes(cat.path("Images/2.jpg"), bytes);
        QVERIFY(cat.create());
        selectRow(1);
        selectRow(0);
        QCOMPARE(Form1->Image2->picturePath(), cat.path("Images/1.jpg"));
        selectRow(1);
        QCOMPARE(Form1->Image2->picture().isNull(), !shown);
        QCOMPARE(Form1->Image2->picturePath(), shown ? cat.path("Images/2.jpg") : QString());
        if (shown)
            QCOMPARE(Form1->Image2->picture().size(), QSize(5, 4));
    }

    // Every kind of row in its colours: the selected row in the selection
    // colours with or without the focus, a lent row on the light 3-D colour
    // in black, a row at home in the grid's own colours.
    void rowColours_data()
    {
        QTest::addColumn<bool>("focused");
        QTest::newRow("grid focused") << true;
        QTest::newRow("focus elsewhere") << false;
    }
    void rowColours()
    {
        QFETCH(bool, focused);
        Catalogue cat(
            {{"HHHH", "1.jpg", "", "dom", 1}, {"MMMM", "2.jpg", "", "Ola", 1}, {"WWWW", "3.jpg", "", "dom", 1}});
        QVERIFY(cat.create());
        GridView *grid = Form1->FilmGrid;
        QPalette pal = grid->palette();
        pal.setColor(QPalette::Highlight, QColor(10, 20, 200));
        pal.setColor(QPalette::HighlightedText, QColor(250, 250, 0));
        pal.setColor(QPalette::Midlight, QColor(200, 180, 10));
        pal.setColor(QPalette::Base, QColor(240, 240, 240));
        pal.setColor(QPalette::Text, QColor(0, 140, 0));
        grid->setPalette(pal);
        Form1->show();
        QVERIFY(QTest::qWaitForWindowExposed(Form1));
        QApplication::setActiveWindow(Form1);
        (focused ? static_cast<QWidget *>(grid) : Form1->Button1)->setFocus();
        QCOMPARE(grid->hasFocus(), focused);
        selectRow(2); // WWWW
        for (int column = 0; column < 3; ++column) {
            const CellLook home = look(column, 0), lent = look(column, 1), selected = look(column, 2);
            QCOMPARE(home.background, qRgb(240, 240, 240));
            QCOMPARE(lent.background, qRgb(200, 180, 10));
            QCOMPARE(selected.background, qRgb(10, 20, 200));
            if (column == 0) {
                QVERIFY(home.has(QColor(0, 140, 0)));
                QVERIFY(lent.has(Qt::black));
                QVERIFY(!lent.has(QColor(0, 140, 0)));
                QVERIFY(selected.has(QColor(250, 250, 0)));
            }
        }
        Form1->hide();
    }

    // The empty grid's one row is the selected row; drawn unselected, its
    // empty whereabouts make it a lent row.
    void emptyGridRow()
    {
        Catalogue cat;
        QVERIFY(cat.create());
        QCOMPARE(Form1->katalog.filmGrid.rows(), 1);
        const QPalette &pal = Form1->FilmGrid->palette();
        QCOMPARE(look(1, 0).background, pal.color(QPalette::Active, QPalette::Highlight).rgb());
        QImage image(40, 16, QImage::Format_RGB32);
        QPainter painter(&image);
        Form1->FilmGridDrawCell(painter, 1, 0, image.rect(), false);
        painter.end();
        QCOMPARE(image.pixel(20, 8), pal.color(QPalette::Active, QPalette::Midlight).rgb());
        // keys on the empty grid change nothing but mark
        key(Qt::Key_Backspace);
        key(Qt::Key_Delete);
        QCOMPARE(filmy().ilosc, 0);
        QVERIFY(Form1->katalog.zmienioneFilmy);
    }
};

UITEST_MAIN(TestFilmTab)
#include "tst_ui_filmtab.moc"
