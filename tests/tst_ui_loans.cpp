// SPDX-License-Identifier: GPL-3.0-or-later
// The window "Wypożyczone": its order and sort, the grouping by borrower,
// Backspace returning a disc and Enter going to it; the whereabouts' tool
// tip and the lend dialog's last loan.

#include "uitest.h"

#include "model/cp1250.h"
#include "ui/gridview.h"
#include "ui/lenddialog.h"
#include "ui/loanswindow.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTreeView>

using namespace uitest;

namespace {

QByteArray daysAgo(int n)
{
    return QDate::currentDate().addDays(-n).toString(Qt::ISODate).toLatin1();
}

// Films "Alfa" (lent to Kasia 10 days ago), "Beta" (at home), "Gamma" (lent
// to Ola, day not known); "Muzyka" "Iksy" lent to Ola 3 days ago after an
// earlier loan to Ela; the window open.
struct Lent : Catalogue {
    Lent()
        : Catalogue({{"Alfa", "1.jpg", "Dramat", "Kasia"},
                     {"Beta", "2.jpg", "Dramat", "dom"},
                     {"Gamma", "3.jpg", "Dramat", "Ola"}})
    {
        for (const char *d : {"Imagesmuzyka", "Imagesprogramy", "Imagesgry", "Imagesinne", "Danemuzy", "Daneprogramy",
                              "Danegry", "Daneinne"})
            QDir(dir.path()).mkdir(d);
        writeBytes(path("Dane/danemuzyka.dat"), crlf({"Iksy", "1.jpg", "", "Ola", "1", "1", "nie"}));
        writeBytes(path("Danemuzy/1"), crlf({"Iksy"}));
        writeBytes(path("Dane/wypozyczenia.dat"),
                   "Filmy\r\n1.jpg\r\nKasia\r\n" + daysAgo(10) + "\r\n\r\nMuzyka\r\n1.jpg\r\nEla\r\n2025-01-01\r\n" +
                       "2025-02-01\r\nMuzyka\r\n1.jpg\r\nOla\r\n" + daysAgo(3) + "\r\n\r\n");
        if (!create())
            return;
        Shell::showMainWindow();
        window = LoansWindow::of(Form1);
        window->showLoans();
    }

    LoansWindow *window = nullptr;

    QStringList rows(const QModelIndex &parent = {}) const
    {
        QStringList out;
        const QAbstractItemModel *m = window->list()->model();
        for (int r = 0; r < m->rowCount(parent); ++r) {
            QStringList cells;
            for (int c = 0; c < 5; ++c)
                cells << m->index(r, c, parent).data().toString();
            out << cells.join('|');
        }
        return out;
    }
};

} // namespace

class TestUiLoans : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { verifyAnswersUsed(); }

    // Oldest first, days not known last; any column sorts.
    void sorting_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("order");
        QTest::addColumn<QStringList>("titles");
        QTest::newRow("as opened") << -1 << 0 << QStringList{"Alfa", "Iksy", "Gamma"};
        QTest::newRow("Płyta down") << 1 << int(Qt::DescendingOrder) << QStringList{"Iksy", "Gamma", "Alfa"};
        QTest::newRow("Komu") << 2 << int(Qt::AscendingOrder) << QStringList{"Alfa", "Iksy", "Gamma"};
        QTest::newRow("Kategoria down") << 0 << int(Qt::DescendingOrder) << QStringList{"Iksy", "Alfa", "Gamma"};
        QTest::newRow("Dni, fewest first") << 4 << int(Qt::AscendingOrder) << QStringList{"Iksy", "Alfa", "Gamma"};
    }
    void sorting()
    {
        QFETCH(int, column);
        QFETCH(int, order);
        QFETCH(QStringList, titles);
        Lent s;
        QVERIFY(s.window);
        if (column >= 0)
            s.window->list()->sortByColumn(column, Qt::SortOrder(order));
        QStringList shown;
        for (const QString &r : s.rows())
            shown << r.section('|', 1, 1);
        QCOMPARE(shown, titles);
        if (column < 0)
            QCOMPARE(s.rows(), (QStringList{"Filmy|Alfa|Kasia|" + daysAgo(10) + "|10",
                                            "Muzyka|Iksy|Ola|" + daysAgo(3) + "|3", "Filmy|Gamma|Ola|?|?"}));
        QCOMPARE(s.window->count()->text(), "Wypożyczone płyty: 3");
    }

    // Grouped: one row per borrower with the count, the discs beneath.
    void grouping()
    {
        Lent s;
        QVERIFY(s.window);
        s.window->groupSwitch()->setChecked(true);
        const QAbstractItemModel *m = s.window->list()->model();
        QCOMPARE(m->rowCount(), 2);
        QCOMPARE(m->index(0, 0).data().toString(), "Kasia (1)");
        QCOMPARE(m->index(1, 0).data().toString(), "Ola (2)");
        QStringList ola;
        for (const QString &r : s.rows(m->index(1, 0)))
            ola << r.section('|', 1, 1);
        QCOMPARE(ola, (QStringList{"Iksy", "Gamma"}));
        s.window->groupSwitch()->setChecked(false);
        QCOMPARE(m->rowCount(), 3);
    }

    // Backspace returns the selected disc as its grid's Backspace: the
    // grid, the count, the mark and the journal follow; the list goes on
    // from the next disc, whose history shows beneath.
    void backspaceReturns()
    {
        Lent s;
        QVERIFY(s.window);
        Katalog &k = Form1->katalog;
        QTreeView *list = s.window->list();
        list->setCurrentIndex(list->model()->index(1, 0)); // Iksy
        QCOMPARE(s.window->history()->rowCount(), 2);
        QCOMPARE(s.window->history()->item(1, 0)->text(), "Ela");
        QTest::keyClick(list, Qt::Key_Backspace);
        QCOMPARE(k.muzyka.pozyczone, 0);
        QCOMPARE(k.muzykaGrid.cell(2, 0), QByteArray("dom"));
        QVERIFY(k.zmienioneMuzyka);
        QVERIFY(k.zmienioneWypozyczenia);
        QVERIFY(!k.wypozyczenia.open(Kategoria::Muzyka, "1.jpg"));
        QCOMPARE(k.wypozyczenia.history(Kategoria::Muzyka, "1.jpg").back()->zwrot, QDate::currentDate());
        QCOMPARE(s.rows().size(), 2);
        QCOMPARE(list->currentIndex().row(), 1);
        QCOMPARE(list->currentIndex().siblingAtColumn(1).data().toString(), "Gamma");
        QCOMPARE(s.window->history()->item(0, 2)->text(), "teraz");
    }

    // The list outlives what its rows were taken from: a disc returned or
    // lent on (in the window or in its grid) changes its entry, and the
    // list, open or opened again, shows the discs as they are now, the
    // selection kept on the disc or moved to its neighbour. The disc is
    // one lent since the start (read from the data file and the journal)
    // or one lent in this run; another lent film stays listed.
    void rowsOutliveTheirEntries_data()
    {
        QTest::addColumn<bool>("lentThisRun");
        QTest::addColumn<int>("step"); // 0 Backspace in the window, 1 Backspace in the grid, 2 lent on in the grid
        QTest::addColumn<bool>("reopened");
        QTest::addColumn<QStringList>("shown"); // disc|borrower, as listed after
        QTest::addColumn<QString>("current");
        const char *steps[] = {"returned in the window", "returned in the grid", "lent on in the grid"};
        for (bool lentThisRun : {false, true})
            for (int step = 0; step < 3; ++step)
                for (bool reopened : {false, true}) {
                    QStringList shown;
                    QString current;
                    if (!lentThisRun) { // Alfa
                        shown = step == 2 ? QStringList{"Iksy|Ola", "Alfa|Ewa", "Gamma|Ola"}
                                          : QStringList{"Iksy|Ola", "Gamma|Ola"};
                        current = step == 2 ? "Alfa" : "Iksy";
                    } else { // Beta
                        shown = step == 2 ? QStringList{"Alfa|Kasia", "Iksy|Ola", "Beta|Ewa", "Gamma|Ola"}
                                          : QStringList{"Alfa|Kasia", "Iksy|Ola", "Gamma|Ola"};
                        current = step == 2 ? "Beta" : "Gamma";
                    }
                    QTest::addRow("%s, %s, %s", lentThisRun ? "lent this run" : "lent since the start", steps[step],
                                  reopened ? "closed and opened again" : "open")
                        << lentThisRun << step << reopened << shown << current;
                }
    }
    void rowsOutliveTheirEntries()
    {
        QFETCH(bool, lentThisRun);
        QFETCH(int, step);
        QFETCH(bool, reopened);
        QFETCH(QStringList, shown);
        QFETCH(QString, current);
        Lent s;
        QVERIFY(s.window);
        const auto lendInGrid = [](int row, const char *komu) {
            Form1->katalog.filmGrid.setSelectedRow(row);
            whenModal<LendDialog>([komu](LendDialog *d) {
                d->ComboBox1->setEditText(komu);
                d->OKBtn->click();
            });
            Form1->FilmGridKeyDown(Klawisz::Enter, {});
        };
        const int filmRow = lentThisRun ? 1 : 0; // Beta, Alfa
        const QString title = lentThisRun ? "Beta" : "Alfa";
        if (lentThisRun) {
            lendInGrid(filmRow, "Zosia");
            QTRY_COMPARE(s.rows().size(), 4);
        }
        QTreeView *list = s.window->list();
        const auto discsShown = [&] {
            QStringList out;
            for (const QString &r : s.rows())
                out << r.section('|', 1, 2);
            return out;
        };
        for (int r = 0; r < list->model()->rowCount(); ++r)
            if (list->model()->index(r, 1).data().toString() == title)
                list->setCurrentIndex(list->model()->index(r, 0));
        QCOMPARE(list->currentIndex().siblingAtColumn(1).data().toString(), title);
        if (step == 0) {
            QTest::keyClick(list, Qt::Key_Backspace);
        } else {
            if (reopened)
                s.window->close();
            if (step == 1) {
                Form1->katalog.filmGrid.setSelectedRow(filmRow);
                Form1->FilmGridKeyDown(Klawisz::Backspace, {});
            } else {
                lendInGrid(filmRow, "Ewa");
            }
        }
        if (reopened) {
            QTest::qWait(0);
            s.window->close();
            s.window->showLoans();
        }
        QTRY_COMPARE(discsShown(), shown);
        QCOMPARE(list->currentIndex().siblingAtColumn(1).data().toString(), current);
        QCOMPARE(s.window->count()->text(), QStringLiteral("Wypożyczone płyty: %1").arg(shown.size()));
    }

    // Enter goes to the disc in the main window, the window staying open.
    void enterGoesToTheDisc()
    {
        Lent s;
        QVERIFY(s.window);
        QTreeView *list = s.window->list();
        list->setCurrentIndex(list->model()->index(2, 0)); // Gamma
        QTest::keyClick(list, Qt::Key_Return);
        QCOMPARE(Form1->PageControl1->currentIndex(), 0);
        QCOMPARE(Form1->katalog.filmGrid.selectedRow(), 2);
        QCOMPARE(Form1->focusWidget(), Form1->grid(Kategoria::Filmy));
        QVERIFY(s.window->isVisible());
    }

    // The button on "Administracja" opens it; lending in a grid shows at once.
    void buttonAndLending()
    {
        Lent s;
        QVERIFY(s.window);
        s.window->close();
        auto *button = Form1->TabSheet6->findChild<QPushButton *>("BitBtn4");
        QVERIFY(button);
        QCOMPARE(button->text(), "Wypożyczone");
        Form1->PageControl1->setCurrentIndex(5);
        QTest::mouseClick(button, Qt::LeftButton);
        QVERIFY(s.window->isVisible());
        Form1->katalog.filmGrid.setSelectedRow(1); // Beta
        whenModal<LendDialog>([](LendDialog *d) {
            QCOMPARE(d->ostatnio->text(), QString());
            d->ComboBox1->setEditText("Ewa");
            d->OKBtn->click();
        });
        Form1->FilmGridKeyDown(Klawisz::Enter, {});
        QTRY_COMPARE(s.rows().size(), 4);
        QCOMPARE(s.rows()[2], "Filmy|Beta|Ewa|" + daysAgo(0) + "|0");
    }

    void whereaboutsTip_data()
    {
        QTest::addColumn<QDate>("od");
        QTest::addColumn<QString>("tip");
        const QDate today(2026, 12, 15);
        QTest::newRow("days") << QDate(2026, 2, 3) << "Ola, od 3 lutego 2026 (315 dni)";
        QTest::newRow("one day") << today.addDays(-1) << "Ola, od 14 grudnia 2026 (1 dzień)";
        QTest::newRow("not known") << QDate() << "Ola, od nieznanej daty";
        QTest::newRow("after today") << QDate(2099, 1, 1) << "Ola, od nieznanej daty";
    }
    void whereaboutsTip()
    {
        QFETCH(QDate, od);
        QFETCH(QString, tip);
        const Loan l{Kategoria::Filmy, "1.jpg", "Ola", od, true, QDate()};
        QCOMPARE(LoansWindow::whereaboutsTip("Ola", &l, QDate(2026, 12, 15)), tip);
    }

    // The lend dialog says when and to whom the disc was last lent.
    void lendDialogSaysTheLastLoan()
    {
        Lent s;
        QVERIFY(s.window);
        Form1->katalog.filmGrid.setSelectedRow(0); // Alfa
        QString said;
        whenModal<LendDialog>([&](LendDialog *d) {
            said = d->ostatnio->text();
            d->CancelBtn->click();
        });
        Form1->FilmGridKeyDown(Klawisz::Enter, {});
        QCOMPARE(said, "Ostatnio: Kasia, od " + LoansWindow::day(QDate::currentDate().addDays(-10)));
    }
};

UITEST_MAIN(TestUiLoans)
#include "tst_ui_loans.moc"
