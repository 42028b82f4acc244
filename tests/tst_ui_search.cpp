// SPDX-License-Identifier: GPL-3.0-or-later
// The search dialog: which collection a press searches and with what text,
// "Koniec szukania", the remembered texts, the positions a change of text
// resets, an unreadable tree file, and the keys.

#include "dialogtest.h"

#include "ui/szukDialog.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

using namespace dialogtest;

// Drives the search dialog against a small catalogue built in temporary files and checks what a
// user would see after each press. Searchable supplies the entries and their tree files, and
// press() turns one click into a short string, so a test can compare a whole run of presses with a
// list. The dialog carries its place between presses in nrWpisu, the entry, and nrLinii, the lines
// of that entry's tree file already passed. Most tests therefore press in a fixed order and then
// check whether those two numbers were kept or reset.
Q_DECLARE_METATYPE(Kategoria)

namespace {

// "Alfa" and "Gamma" in "Muzyka", "Delta" in "Programy"; a "Beta" between
// them in "Muzyka" whose tree file is missing, when asked for.
struct Searchable : EntryCatalogue {
    // Tabs at the start of a tree file line give the node's depth. The bytes \xAF\xD3\xA3 are
    // "ŻÓŁ" in cp1250, so the upper-case Polish name is stored as the program reads it.
    explicit Searchable(bool withBeta = false)
    {
        addEntry(Kategoria::Muzyka, "Alfa", "dom", treeFile({"Alfa", "\tmp3", "\t\tSong.MP3", "\t\xAF\xD3\xA3W.txt"}));
        addEntry(Kategoria::Muzyka, "Gamma", "dom", treeFile({"Gamma", "\tinne.mp3"}));
        addEntry(Kategoria::Programy, "Delta", "dom", treeFile({"Delta", "\tsetup.exe", "\tx.mp3"}));
        if (withBeta) {
            addEntry(Kategoria::Muzyka, "Beta", "dom", "");
            // Beta is added last but sorts between Alfa and Gamma, so it is element 1 and Gamma
            // moves to row 2. Only its file is removed; the entry stays in the list.
            QFile::remove(katalog.muzyka.katalogDrzew + katalog.muzyka.element(1)->plikDrzewa().view());
        }
        katalog.muzykaGrid.setSelectedRow(0);
    }
};

// One press of "Znajdź": the grid row and the selected node of the hit,
// "Koniec szukania", or the error box's text.
QString press(TszukDlg &dialog, Searchable &c)
{
    // The recorder keeps the messages of all earlier presses, so the count before the click marks
    // where this press's own begin.
    const int shown = c.recorder.messages.size();
    QString error;
    // The answer has to be scripted before the click, because an error box blocks inside click()
    // until it is accepted.
    uitest::whenModal<QMessageBox>([&](QMessageBox *box) {
        error = box->text();
        box->accept();
    });
    dialog.Button1->click();
    // When no error came up the answer is still waiting. It must be dropped here: it refers to
    // this function's local variable, and cleanup() checks for unused answers.
    uitest::cancelPendingAnswers();
    if (!error.isEmpty())
        return error;
    if (c.recorder.messages.size() > shown)
        return c.recorder.messages.mid(shown).join('|');
    // nrKategorii counts from Muzyka, while Kategoria has the films at 0, so 0 becomes Muzyka and
    // 2 becomes Gry.
    const Kategoria k = Kategoria(dialog.nrKategorii + 1);
    ContentsTree &tree = c.katalog.tree(k);
    const ContentsTree::Node *node = tree.selectedNode();
    return QStringLiteral("%1:%2")
        .arg(c.katalog.grid(k).selectedRow())
        .arg(node ? cp1250::toUnicode(tree.text(node)) : QStringLiteral("-"));
}

} // namespace

class TestSearchDialog : public QObject {
    Q_OBJECT
private slots:
    // Runs after each data row, so an expected box that never appeared fails the row that scripted
    // it.
    void cleanup() { uitest::verifyAnswersUsed(); }

    void presses_data();
    void presses();
    void unreadableTreeFileReportedOnce();
    void rememberedTexts();
    void textChange_data();
    void textChange();
    void escapeCloses_data();
    void escapeCloses();
    void enter_data();
    void enter();
    void editingEndKeepsTextAndPositions_data();
    void editingEndKeepsTextAndPositions();
    void opensBesideTheMainWindow();
};

void TestSearchDialog::presses_data()
{
    QTest::addColumn<int>("nrKategorii");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("results");

    const QString end = QStringLiteral("Koniec szukania");
    // Reaching the end keeps nrWpisu at the last hit's entry but starts its file over. The fifth
    // press thus finds "inne.mp3" in Gamma again and does not return to Alfa.
    QTest::newRow("Muzyka: hits in grid order, the end, then again from the last hit's entry")
        << 0 << "mp3" << QStringList{"0:mp3", "0:Song.MP3", "1:inne.mp3", end, "1:inne.mp3"};
    QTest::newRow("Polish letters upper-cased")
        << 0 << QString::fromUtf8("żółw") << QStringList{QString::fromUtf8("0:ŻÓŁW.txt"), end};
    QTest::newRow("Programy") << 1 << "MP3" << QStringList{"0:x.mp3", end};
    QTest::newRow("a category with no entries") << 2 << "mp3" << QStringList{end, end};
    QTest::newRow("empty text") << 0 << "" << QStringList{end};
    // Alfa's file holds "mp3" and "Song.MP3" on neighbouring lines, just as the pasted text has
    // them, yet a text spanning two lines finds nothing.
    QTest::newRow("a pasted line break") << 0 << "mp3\r\n\t\tsong" << QStringList{end, end};
}

void TestSearchDialog::presses()
{
    QFETCH(int, nrKategorii);
    QFETCH(QString, text);
    QFETCH(QStringList, results);

    Searchable c;
    TszukDlg dialog(c.katalog);
    dialog.nrKategorii = nrKategorii;
    dialog.show();
    dialog.ComboBox1->setEditText(text);
    QStringList seen;
    for (qsizetype i = 0; i < results.size(); ++i)
        seen << press(dialog, c);
    QCOMPARE(seen, results);
    QVERIFY(dialog.isVisible());
}

void TestSearchDialog::unreadableTreeFileReportedOnce()
{
    Searchable c(true);
    TszukDlg dialog(c.katalog);
    dialog.show();
    dialog.ComboBox1->setEditText("mp3");
    QStringList seen;
    for (int i = 0; i < 5; ++i)
        seen << press(dialog, c);
    // Beta is the third entry added to Muzyka, so its tree file is named "3"; the final dot is the
    // one the error box puts after a message ending in a digit.
    const QString missing = "Cannot open file " + c.katalog.muzyka.katalogDrzew + "3.";
    // The failed press still moves past Beta, so the fourth goes on to Gamma in row 2. Were the
    // position left on Beta, every later press would repeat the error.
    QCOMPARE(seen, (QStringList{"0:mp3", "0:Song.MP3", missing, "2:inne.mp3", "Koniec szukania"}));
}

void TestSearchDialog::rememberedTexts()
{
    Searchable c;
    TszukDlg dialog(c.katalog);
    dialog.show();
    for (const char *text : {"Mp3", "MP3", "żółw", "ŻÓŁW", "mp3", ""}) {
        dialog.ComboBox1->setEditText(QString::fromUtf8(text));
        press(dialog, c);
        QCOMPARE(dialog.ComboBox1->currentText(), QString::fromUtf8(text));
    }
    // Texts differing only in case count as one, Polish letters included, and the first spelling
    // stays in the list: "MP3" and "mp3" add nothing after "Mp3". The empty text is remembered
    // too.
    QCOMPARE(items(dialog.ComboBox1), (QStringList{"Mp3", QString::fromUtf8("żółw"), ""}));
}

void TestSearchDialog::textChange_data()
{
    QTest::addColumn<int>("how"); // 0 typing, 1 picking the text shown from the list, 2 the same text set again
    QTest::addColumn<bool>("reset");

    QTest::newRow("a letter typed") << 0 << true;
    QTest::newRow("the remembered text picked") << 1 << true;
    QTest::newRow("no change") << 2 << false;
}

void TestSearchDialog::textChange()
{
    QFETCH(int, how);
    QFETCH(bool, reset);

    Searchable c;
    TszukDlg dialog(c.katalog);
    dialog.show();
    dialog.ComboBox1->setEditText("mp3");
    press(dialog, c);
    press(dialog, c);
    QCOMPARE(dialog.nrLinii, 3);

    switch (how) {
    case 0: QTest::keyClick(dialog.ComboBox1->lineEdit(), Qt::Key_3); break;
    case 1:
        dialog.ComboBox1->showPopup();
        // The first press put "mp3" in the list as its only item, so picking row 0 leaves the text
        // as it was. The reset must then come from the picking itself.
        dialog.ComboBox1->view()->setCurrentIndex(dialog.ComboBox1->model()->index(0, 0));
        QTest::keyClick(dialog.ComboBox1->view(), Qt::Key_Return);
        QCOMPARE(dialog.ComboBox1->currentText(), "mp3");
        break;
    default: dialog.ComboBox1->setEditText("mp3"); break;
    }
    // Both hits lie in entry 0, so nrWpisu is 0 in every row and nrLinii alone tells a reset from
    // none.
    QCOMPARE(dialog.nrWpisu, 0);
    QCOMPARE(dialog.nrLinii, reset ? 0 : 3);
}

void TestSearchDialog::escapeCloses_data()
{
    QTest::addColumn<QString>("control");
    QTest::newRow("text field") << "ComboBox1";
    QTest::newRow("Znajdź") << "Button1";
    QTest::newRow("Anuluj") << "Button2";
    QTest::newRow("the dialog") << "szukDlg";
}

void TestSearchDialog::escapeCloses()
{
    QFETCH(QString, control);

    Searchable c;
    TszukDlg dialog(c.katalog);
    dialog.ComboBox1->setEditText("mp3");
    // Set after the text, since a change of text resets the positions.
    dialog.nrLinii = 2;
    uitest::whenModal<TszukDlg>([&](TszukDlg *d) {
        // findChild() looks only below the dialog and would not return the dialog itself.
        QWidget *w = control == d->objectName() ? d : d->findChild<QWidget *>(control);
        w->setFocus();
        QTest::keyClick(w == d->ComboBox1 ? d->ComboBox1->lineEdit() : w, Qt::Key_Escape);
    });
    dialog.exec();
    QVERIFY(!dialog.isVisible());
    QCOMPARE(c.recorder.messages, QStringList());
    // Closing keeps the text and the positions for the next opening.
    QCOMPARE(dialog.ComboBox1->currentText(), "mp3");
    QCOMPARE(dialog.nrLinii, 2);
}

void TestSearchDialog::enter_data()
{
    QTest::addColumn<bool>("onButton");
    QTest::addColumn<bool>("searched");
    QTest::newRow("in the text field") << false << false;
    QTest::newRow("on a focused Znajdź") << true << true;
}

void TestSearchDialog::enter()
{
    QFETCH(bool, onButton);
    QFETCH(bool, searched);

    Searchable c;
    TszukDlg dialog(c.katalog);
    dialog.show();
    QTest::keyClicks(dialog.ComboBox1->lineEdit(), "gamma");
    QWidget *target = onButton ? static_cast<QWidget *>(dialog.Button1) : dialog.ComboBox1->lineEdit();
    target->setFocus();
    QTest::keyClick(target, Qt::Key_Return);

    QVERIFY(dialog.isVisible());
    QCOMPARE(dialog.nrWpisu, searched ? 1 : 0);
    QCOMPARE(dialog.nrLinii, searched ? 1 : 0);
    // An editable QComboBox adds its text to the list on Return by default; here Enter in the
    // field must add nothing, as only a search remembers a text.
    QCOMPARE(dialog.ComboBox1->count(), searched ? 1 : 0);
}

// Enter in the text field and the focus leaving it keep the typed text, also
// when a remembered text differs from it only in case, and the positions.
void TestSearchDialog::editingEndKeepsTextAndPositions_data()
{
    QTest::addColumn<bool>("enter"); // otherwise Tab to "Znajdź"
    QTest::newRow("Enter") << true;
    QTest::newRow("focus leaving") << false;
}

void TestSearchDialog::editingEndKeepsTextAndPositions()
{
    QFETCH(bool, enter);

    Searchable c;
    TszukDlg dialog(c.katalog);
    dialog.show();
    // Focus moves, and focusWidget() reports them, only in the active window, so the Tab row
    // depends on this wait.
    QApplication::setActiveWindow(&dialog);
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    dialog.ComboBox1->setEditText("MP3");
    // Puts "MP3" in the list, so that the "mp3" typed next differs from a remembered text only in
    // case.
    press(dialog, c);
    dialog.ComboBox1->lineEdit()->setFocus();
    dialog.ComboBox1->lineEdit()->selectAll();
    QTest::keyClicks(dialog.ComboBox1->lineEdit(), "mp3");
    // Typing over the selection reset the positions, so the first hit comes again. click() does
    // not take the focus, so the field is still being edited when the key below arrives.
    QCOMPARE(press(dialog, c), "0:mp3");
    QCOMPARE(press(dialog, c), "0:Song.MP3");
    QCOMPARE(dialog.ComboBox1->lineEdit()->text(), "mp3");

    QTest::keyClick(dialog.ComboBox1->lineEdit(), enter ? Qt::Key_Return : Qt::Key_Tab);
    if (!enter)
        QCOMPARE(QApplication::focusWidget(), dialog.Button1);

    QCOMPARE(dialog.ComboBox1->currentText(), "mp3");
    QCOMPARE(dialog.nrWpisu, 0);
    QCOMPARE(dialog.nrLinii, 3);
    // Had the field been changed back to "MP3", the positions would have been reset and this press
    // would give "0:mp3" once more.
    QCOMPARE(press(dialog, c), "1:inne.mp3");
}

void TestSearchDialog::opensBesideTheMainWindow()
{
    Searchable c;
    QWidget mainWindow;
    mainWindow.setGeometry(120, 90, 300, 200);
    mainWindow.show();
    TszukDlg dialog(c.katalog);
    dialog.nrWpisu = 1;
    QPoint at;
    int nrKategorii = -1;
    // openFor() returns only after the dialog closes, so its place and category are read while it
    // is open, and "Anuluj" then ends it.
    uitest::whenModal<TszukDlg>([&](TszukDlg *d) {
        at = d->frameGeometry().topLeft();
        nrKategorii = d->nrKategorii;
        d->Button2->click();
    });
    dialog.openFor(Kategoria::Gry, &mainWindow);
    // setGeometry() leaves out the window frame, so both corners are taken with it. With a frame
    // of no width the main window is at 120, 90 and the dialog at 520, 135.
    QCOMPARE(at, mainWindow.frameGeometry().topLeft() + QPoint(400, 45));
    QCOMPARE(nrKategorii, 2);
    QVERIFY(!dialog.isVisible());
    // Opening for another category and cancelling leaves the entry position alone.
    QCOMPARE(dialog.nrWpisu, 1);
}

UITEST_MAIN(TestSearchDialog)
#include "tst_ui_search.moc"
