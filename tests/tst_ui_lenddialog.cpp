// SPDX-License-Identifier: GPL-3.0-or-later
// The lend dialogs of the film tab and the entry tabs: the borrowers' list
// the Enter step fills, and what OK, Enter, Cancel and Escape lend.

#include "dialogtest.h"

#include "ui/dialog2.h"
#include "ui/poGry.h"
#include "ui/poInne.h"
#include "ui/poMuzyka.h"
#include "ui/poProgramy.h"

#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

using namespace dialogtest;

// Runs the lend dialog of each category against a small catalogue made for the test. One test
// calls addBorrowers() directly and reads the box; the other three queue a callback with
// whenModal, call exec(), and then compare the dialog's result with what the catalogue holds. The
// callback has to be queued first, because exec() blocks until the dialog closes. In these tests
// the dialog is declared after the catalogue it refers to, so it is destroyed before it. Kategoria
// is declared as a metatype so that it can be a column of test data.
Q_DECLARE_METATYPE(Kategoria)

namespace {

std::unique_ptr<LendDialog> makeDialog(Kategoria k, Katalog *katalog)
{
    switch (k) {
    case Kategoria::Filmy: return std::make_unique<TOKBottomDlg1>(*katalog);
    case Kategoria::Muzyka: return std::make_unique<TpoMuzykaDlg>(*katalog);
    case Kategoria::Programy: return std::make_unique<TpoProgramyDlg>(*katalog);
    case Kategoria::Gry: return std::make_unique<TpoGryDlg>(*katalog);
    // Inne has no case of its own: it leaves the switch here and gets the dialog returned at the
    // end.
    default: break;
    }
    return std::make_unique<TpoInneDlg>(*katalog);
}

// A film or entry added to the catalogue, selected in its grid.
void addItem(EntryCatalogue &c, Kategoria k, const QByteArray &nazwa, const QByteArray &gdzie)
{
    if (k != Kategoria::Filmy) {
        c.addEntry(k, nazwa, gdzie, nazwa + "\r\n");
        return;
    }
    listaFilmow &filmy = c.katalog.filmy;
    filmy.dodaj(nazwa, QByteArray::number(filmy.numerZdjecia + 1) + ".jpg", "", gdzie, 1);
    // The new film's row is found by its title instead of being assumed; element() returning null
    // ends the search. The loop doesn't stop at a match, so with equal titles the last one stays
    // selected.
    for (int row = 0; filmy.element(row); ++row)
        if (filmy.element(row)->tytul() == nazwa)
            c.katalog.filmGrid.setSelectedRow(row);
}

} // namespace

class TestLendDialog : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { uitest::verifyAnswersUsed(); }

    void borrowers_data();
    void borrowers();
    void answer_data();
    void answer();
    void charactersTheCodePageLacks_data();
    void charactersTheCodePageLacks();
    void overlongName_data();
    void overlongName();
};

void TestLendDialog::borrowers_data()
{
    QTest::addColumn<Kategoria>("kategoria");
    QTest::addColumn<QStringList>("listed");
    QTest::addColumn<QStringList>("whereabouts"); // of the entries, in list order
    QTest::addColumn<QStringList>("expected");

    // "dom" is left out, "Jan" is taken as first met, and "JAN" and "jan" are dropped as repeats
    // of it.
    QTest::newRow("each name once, letter case ignored")
        << Kategoria::Gry << QStringList() << QStringList{"dom", "Jan", "JAN", "Ewa", "jan"}
        << QStringList{"Jan", "Ewa"};
    QTest::newRow("names listed before stay as listed")
        << Kategoria::Gry << QStringList{"EWA", "Piotr"} << QStringList{"Ewa", "dom", "Zosia"}
        << QStringList{"EWA", "Piotr", "Zosia"};
    QTest::newRow("Polish letters in any case")
        << Kategoria::Gry << QStringList() << QStringList{"łucja", "ŁUCJA", "Łucja"} << QStringList{"łucja"};
    QTest::newRow("\"dom\" only in its own case means home")
        << Kategoria::Gry << QStringList() << QStringList{"dom", "Dom"} << QStringList{"Dom"};
    QTest::newRow("the films' borrowers in the films' dialog")
        << Kategoria::Filmy << QStringList{"EWA"} << QStringList{"Ewa", "dom", "Jan", "jan"}
        << QStringList{"EWA", "Jan"};
}

void TestLendDialog::borrowers()
{
    QFETCH(Kategoria, kategoria);
    QFETCH(QStringList, listed);
    QFETCH(QStringList, whereabouts);
    QFETCH(QStringList, expected);

    EntryCatalogue c;
    // The titles run A, B, C and so on, so the entries stand in the order of the whereabouts
    // whether the list appends or sorts by title.
    char name = 'A';
    for (const QString &gdzie : whereabouts)
        addItem(c, kategoria, QByteArray(1, name++), cp1250::fromUnicode(gdzie));
    auto dialog = makeDialog(kategoria, &c.katalog);
    dialog->ComboBox1->addItems(listed);
    // Typed after the items are added and before addBorrowers(): Qt makes the first item put into
    // an empty box current, which would replace the typed name.
    dialog->ComboBox1->setEditText("Ola");

    dialog->addBorrowers();
    // The second call must add nothing, as the names are listed by then.
    dialog->addBorrowers();

    QCOMPARE(items(dialog->ComboBox1), expected);
    QCOMPARE(dialog->ComboBox1->currentText(), "Ola");
}

void TestLendDialog::answer_data()
{
    QTest::addColumn<Kategoria>("kategoria");
    QTest::addColumn<int>("how"); // 0 OK, 1 Enter in the name, 2 Cancel, 3 Escape
    QTest::addColumn<bool>("lent");

    QTest::newRow("Muzyka, OK") << Kategoria::Muzyka << 0 << true;
    QTest::newRow("Programy, Enter in the name") << Kategoria::Programy << 1 << true;
    QTest::newRow("Gry, Cancel") << Kategoria::Gry << 2 << false;
    QTest::newRow("Inne, Escape") << Kategoria::Inne << 3 << false;
    QTest::newRow("Filmy, OK") << Kategoria::Filmy << 0 << true;
    QTest::newRow("Filmy, Enter in the name") << Kategoria::Filmy << 1 << true;
    QTest::newRow("Filmy, Escape") << Kategoria::Filmy << 3 << false;
}

void TestLendDialog::answer()
{
    QFETCH(Kategoria, kategoria);
    QFETCH(int, how);
    QFETCH(bool, lent);

    EntryCatalogue c;
    addItem(c, kategoria, "Alfa", "dom");
    // Two items, so that a loan written to the wrong row shows: "Alfa" must stay at "dom" in every
    // case.
    addItem(c, kategoria, "Beta", "dom"); // selected
    auto dialog = makeDialog(kategoria, &c.katalog);

    uitest::whenModal<LendDialog>([how](LendDialog *d) {
        d->ComboBox1->setEditText(QString::fromUtf8("Paweł"));
        switch (how) {
        case 0: d->OKBtn->click(); break;
        // The key goes to the line edit inside the box, where the name is typed, and has to take
        // effect on the dialog from there.
        case 1: QTest::keyClick(d->ComboBox1->lineEdit(), Qt::Key_Return); break;
        case 2: d->CancelBtn->click(); break;
        default: QTest::keyClick(d->ComboBox1->lineEdit(), Qt::Key_Escape); break;
        }
    });
    QCOMPARE(dialog->exec(), int(lent ? QDialog::Accepted : QDialog::Rejected));

    // Generic because the films' list and the entries' lists are reached differently and needn't
    // share a type. A failed QCOMPARE returns from the lambda only, so nothing should be put after
    // the calls that relies on it having passed.
    auto check = [&](auto &lista) {
        QCOMPARE(lista.element(0)->gdzie(), "dom");
        QCOMPARE(lista.element(1)->gdzie(), lent ? cp1250::fromUnicode(QString::fromUtf8("Paweł")) : "dom");
        QCOMPARE(lista.pozyczone, lent ? 1 : 0);
        // The arguments are column, then row, both from 0: this is the whereabouts cell of "Beta",
        // which must agree with its list element.
        QCOMPARE(lista.siatka->cell(2, 1), lista.element(1)->gdzie());
    };
    if (kategoria == Kategoria::Filmy)
        check(c.katalog.filmy);
    else
        check(c.katalog.lista(kategoria));
}

// A borrower the code page cannot hold all of: OK on the box lends to the
// name with base letters; Anuluj goes back to the dialog, nothing lent.
void TestLendDialog::charactersTheCodePageLacks_data()
{
    QTest::addColumn<bool>("store");
    QTest::newRow("OK") << true;
    QTest::newRow("Anuluj") << false;
}

void TestLendDialog::charactersTheCodePageLacks()
{
    QFETCH(bool, store);
    EntryCatalogue c;
    c.addEntry(Kategoria::Gry, "Alfa", "dom", "Alfa\r\n");
    auto dialog = makeDialog(Kategoria::Gry, &c.katalog);
    bool stillOpen = false;
    uitest::whenModal<LendDialog>([&](LendDialog *d) {
        d->ComboBox1->setEditText(QString::fromUtf8("Åsa Núñez"));
        // The answer must be prepared before the click, since the question comes up while click()
        // is still running.
        uitest::answerReplacements(store);
        d->OKBtn->click();
        stillOpen = d->isVisible();
        QCOMPARE(d->ComboBox1->currentText(), QString::fromUtf8("Åsa Núñez"));
        // After Anuluj the dialog is still open, and without this Cancel exec() would never
        // return.
        if (stillOpen)
            d->CancelBtn->click();
    });
    QCOMPARE(dialog->exec(), int(store ? QDialog::Accepted : QDialog::Rejected));
    QCOMPARE(stillOpen, !store);
    // "Å" becomes "A" and "ñ" becomes "n", while "ú" is in the code page and stays as the byte FA.
    // The "n" after the escape isn't a hex digit, so the escape ends before it.
    QCOMPARE(c.katalog.lista(Kategoria::Gry).element(0)->gdzie(),
             store ? QByteArray("Asa N\xFAnez") : QByteArray("dom"));
}

// A name longer than a data file's line is refused with a word, never cut
// (the field itself cuts a pasted text at 32,767 characters): the dialog
// stays open with the name as it was, nothing is lent.
void TestLendDialog::overlongName_data()
{
    QTest::addColumn<Kategoria>("kategoria");
    QTest::addColumn<int>("length");
    // 255 and 256 are the two sides of the limit; the two longest names also exceed what the field
    // can hold.
    QTest::newRow("Filmy, 255 characters") << Kategoria::Filmy << 255;
    QTest::newRow("Filmy, 256 characters") << Kategoria::Filmy << 256;
    QTest::newRow("Inne, 100,000 characters") << Kategoria::Inne << 100000;
    QTest::newRow("Muzyka, 40,000 characters") << Kategoria::Muzyka << 40000;
}

void TestLendDialog::overlongName()
{
    QFETCH(Kategoria, kategoria);
    QFETCH(int, length);
    const bool taken = length <= 255;
    EntryCatalogue c;
    addItem(c, kategoria, "Alfa", "dom");
    auto dialog = makeDialog(kategoria, &c.katalog);
    // "ł" takes one byte in cp1250 but two in UTF-8, so 255 characters pass only if the limit
    // isn't counted in UTF-8 bytes (509 here). The closing "a" differs from the rest, so a name
    // cut at its end can't pass for the whole.
    const QString name = QString(length - 1, u'ł') + u'a';
    bool stillOpen = false;
    QString kept;
    uitest::whenModal<LendDialog>([&](LendDialog *d) {
        QApplication::clipboard()->setText(name);
        d->ComboBox1->lineEdit()->clear();
        d->ComboBox1->lineEdit()->paste();
        d->OKBtn->click();
        // Read before Cancel is clicked, since afterwards the dialog is closed in either case.
        stillOpen = d->isVisible();
        kept = d->ComboBox1->currentText();
        if (stillOpen)
            d->CancelBtn->click();
    });
    QCOMPARE(dialog->exec(), int(taken ? QDialog::Accepted : QDialog::Rejected));
    QCOMPARE(stillOpen, !taken);
    QCOMPARE(c.recorder.messages,
             taken ? QStringList()
                   : QStringList{QString::fromUtf8("Nazwa osoby jest za długa: może mieć najwyżej 255 "
                                                   "znaków.")});
    // Both branches are turned into QByteArray so that the conditional has a single type.
    const QByteArray gdzie = kategoria == Kategoria::Filmy
                                 ? c.katalog.filmy.element(0)->gdzie().toByteArray()
                                 : c.katalog.lista(kategoria).element(0)->gdzie().toByteArray();
    QCOMPARE(gdzie, taken ? cp1250::fromUnicode(name) : QByteArray("dom"));
    // With 256 characters the whole name must remain; with 40,000 or 100,000 the first 32,767, so
    // the refusal itself took nothing away.
    if (!taken)
        QCOMPARE(kept, name.left(std::min(length, 32767)));
}

// The class with Q_OBJECT is defined in a .cpp, so moc's output has to be included after it, or
// its meta-object would be undefined at link time.
UITEST_MAIN(TestLendDialog)
#include "tst_ui_lenddialog.moc"
