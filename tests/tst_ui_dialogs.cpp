// SPDX-License-Identifier: GPL-3.0-or-later
// What every dialog of the program shares, tried on all thirteen over one
// catalogue: Enter on a focused button presses that button, so Enter on a
// focused cancel button cancels; every opening starts on the same control,
// whatever the last use left focused; and the button Enter would press is
// the one drawn as the default, the focus always drawn.

#include "uitest.h"

#include "model/kategoria.h"

#include <QComboBox>
#include <QDialog>
#include <QDirIterator>
#include <QLineEdit>
#include <QPushButton>

using namespace uitest;

namespace {

// A film and an entry in every other category, each selected in its grid and
// at home, and an import list with its bitmap: whatever a dialog's OK did
// would show in the catalogue or its folder.
struct Dialogs : Catalogue {
    Dialogs() : Catalogue({{"Alfa", "1.jpg", "", "dom", 1}})
    {
        QDir base(dir.path());
        for (const OpisKategorii &o : kategorie) {
            if (!o.katalogDrzew)
                continue;
            const QString pictures = QString::fromLatin1(o.katalogZdjec).mid(1);
            const QString trees = QString::fromLatin1(o.katalogDrzew).mid(1);
            base.mkdir(pictures);
            base.mkdir(trees);
            writeBytes(path(pictures + "brak.jpg"), brak);
            writeBytes(path(pictures + "1.jpg"), jpeg(Qt::blue));
            writeBytes(path(trees + "1"), "Alfa\r\n\tplik.mp3\r\n");
            writeBytes(path("Dane/" + QLatin1String(o.plikDanych)),
                       "Alfa\r\n1.jpg\r\nopis\r\ndom\r\n1\r\n1\r\ntak\r\n");
        }
        base.mkdir("bitmapy");
        QImage bitmap(4, 3, QImage::Format_RGB32);
        bitmap.fill(Qt::red);
        bitmap.save(path("bitmapy/z.bmp"), "BMP");
        writeBytes(path("lista.dat"), "Zorro\r\nz\r\nOla\r\n1\r\n");
        QVERIFY(create());
    }

    // The catalogue as the user would notice a change: every category's
    // rows, numbers, selection and changed mark, and the files with their sizes.
    QString state() const
    {
        Katalog &k = Form1->katalog;
        QStringList out;
        for (const OpisKategorii &o : kategorie) {
            const GridModel &grid = k.grid(o.kategoria);
            out << gridColumn(grid, 0).join(',') + '|' + gridColumn(grid, 2).join(',') +
                       QStringLiteral("|row %1").arg(grid.selectedRow()) +
                       (k.changedMark(o.kategoria) ? "|changed" : "");
        }
        out << QString::number(k.filmy.numerZdjecia);
        for (Kategoria c : {Kategoria::Muzyka, Kategoria::Programy, Kategoria::Gry, Kategoria::Inne})
            out << QString::number(k.lista(c).ostatniNumer);
        QDirIterator files(dir.path(), QDir::Files, QDirIterator::Subdirectories);
        QStringList names;
        while (files.hasNext()) {
            files.next();
            names << files.filePath().mid(dir.path().size()) + ':' + QString::number(files.fileInfo().size());
        }
        names.sort();
        return (out + names).join('\n');
    }
};

QDialog *dialogNamed(const QString &name)
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == name)
            return qobject_cast<QDialog *>(w);
    return nullptr;
}

QString focusName(const QDialog *d)
{
    return d->focusWidget() ? d->focusWidget()->objectName() : QStringLiteral("<none>");
}

// "Name=text": the text typed into the named field; %1 stands for the
// catalogue folder.
void fill(QDialog *d, const QStringList &fields, const QString &folder)
{
    for (const QString &field : fields) {
        const QString name = field.section('=', 0, 0);
        QString text = field.section('=', 1);
        text.replace("%1", folder);
        if (auto *box = d->findChild<QComboBox *>(name))
            box->setEditText(text);
        else if (auto *edit = d->findChild<QLineEdit *>(name))
            edit->setText(text);
        else
            QFAIL(qPrintable("no field " + name));
    }
}

} // namespace

class TestDialogs : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { verifyAnswersUsed(); }

    void enterOnFocusedCancel_data() { dialogs(); }
    void enterOnFocusedCancel();
    void focusAtEveryOpening_data() { dialogs(); }
    void focusAtEveryOpening();
    void defaultFollowsFocus_data() { dialogs(); }
    void defaultFollowsFocus();

private:
    void dialogs();
};

// The thirteen dialogs: the button that cancels (the Info box has only OK),
// fields filled so that OK would store or change something, the answer Enter
// on the button gives, and the control every opening starts on.
void TestDialogs::dialogs()
{
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("opensOn");
    QTest::addColumn<QString>("designedDefault");

    const int cancel = QDialog::Rejected;
    const QStringList lend = {"ComboBox1=Jan"};
    const QStringList entry = {"Edit1=Nowa", "Edit3=2"};
    QTest::newRow("film lend") << "OKBottomDlg1"
                               << "CancelBtn" << lend << cancel << "ComboBox1"
                               << "OKBtn";
    QTest::newRow("film") << "DodajDialog"
                          << "CancelBtn" << QStringList{"Edit1=Nowy", "Edit4=dramat"} << cancel << "Edit1"
                          << "OKBtn";
    QTest::newRow("import") << "ImportDlg"
                            << "CancelBtn" << QStringList{"Edit1=%1/lista.dat", "Edit2=%1/bitmapy/"} << cancel
                            << "Edit1"
                            << "OKBtn";
    QTest::newRow("Muzyka entry") << "OKBottomDlg"
                                  << "CancelBtn" << entry << cancel << "CancelBtn"
                                  << "OKBtn";
    QTest::newRow("Programy entry") << "OKBottomDlg2"
                                    << "CancelBtn" << entry << cancel << "Edit1"
                                    << "OKBtn";
    QTest::newRow("Gry entry") << "OKBottomDlg3"
                               << "CancelBtn" << entry << cancel << "Edit1"
                               << "OKBtn";
    QTest::newRow("Inne entry") << "OKBottomDlg4"
                                << "CancelBtn" << entry << cancel << "Edit1"
                                << "OKBtn";
    QTest::newRow("Muzyka lend") << "poMuzykaDlg"
                                 << "CancelBtn" << lend << cancel << "ComboBox1"
                                 << "OKBtn";
    QTest::newRow("Programy lend") << "poProgramyDlg"
                                   << "CancelBtn" << lend << cancel << "ComboBox1"
                                   << "OKBtn";
    QTest::newRow("Gry lend") << "poGryDlg"
                              << "CancelBtn" << lend << cancel << "ComboBox1"
                              << "OKBtn";
    QTest::newRow("Inne lend") << "poInneDlg"
                               << "CancelBtn" << lend << cancel << "ComboBox1"
                               << "OKBtn";
    QTest::newRow("search") << "szukDlg"
                            << "Button2" << QStringList{"ComboBox1=plik"} << cancel << "ComboBox1"
                            << "";
    QTest::newRow("Info") << "InfoDlg"
                          << "OKBtn" << QStringList() << int(QDialog::Accepted) << "OKBtn"
                          << "OKBtn";
}

void TestDialogs::enterOnFocusedCancel()
{
    QFETCH(QString, dialog);
    QFETCH(QString, button);
    QFETCH(QStringList, fields);
    QFETCH(int, answer);

    Dialogs c;
    QDialog *d = dialogNamed(dialog);
    QVERIFY(d);
    const QString before = c.state();
    QString focused;
    whenModal<QDialog>([&](QDialog *shown) {
        fill(shown, fields, c.dir.path());
        shown->findChild<QPushButton *>(button)->setFocus();
        focused = focusName(shown);
        QTest::keyClick(shown->focusWidget(), Qt::Key_Return);
    });
    QCOMPARE(d->exec(), answer);
    QCOMPARE(focused, button);
    QCOMPARE(c.state(), before);
}

void TestDialogs::focusAtEveryOpening()
{
    QFETCH(QString, dialog);
    QFETCH(QString, opensOn);

    Dialogs c;
    QDialog *d = dialogNamed(dialog);
    QVERIFY(d);
    QStringList seen;
    for (int opening = 0; opening < 2; ++opening) {
        whenModal<QDialog>([&](QDialog *shown) {
            seen << focusName(shown);
            // The last use leaves the focus on another button, as a click does.
            for (QPushButton *b : shown->findChildren<QPushButton *>())
                if (b->objectName() != opensOn) {
                    b->setFocus();
                    break;
                }
            shown->reject();
        });
        d->exec();
    }
    QCOMPARE(seen, QStringList({opensOn, opensOn}));
}

// The buttons drawn as the default: only ever the one Enter presses.
QString defaults(const QDialog *d)
{
    QStringList names;
    for (const QPushButton *b : d->findChildren<QPushButton *>())
        if (b->isDefault())
            names << b->objectName();
    return names.join(',');
}

void TestDialogs::defaultFollowsFocus()
{
    QFETCH(QString, dialog);
    QFETCH(QString, button);
    QFETCH(QString, opensOn);
    QFETCH(QString, designedDefault);

    Dialogs c;
    QDialog *d = dialogNamed(dialog);
    QVERIFY(d);
    const bool opensOnButton = qobject_cast<QPushButton *>(d->findChild<QWidget *>(opensOn));
    QStringList seen;
    whenModal<QDialog>([&](QDialog *shown) {
        QVERIFY(QTest::qWaitForWindowActive(shown));
        seen << defaults(shown);
        shown->findChild<QPushButton *>(button)->setFocus();
        seen << defaults(shown);
        seen << (shown->testAttribute(Qt::WA_KeyboardFocusChange) ? "focus drawn" : "focus hidden");
        shown->findChild<QWidget *>(opensOn)->setFocus();
        seen << defaults(shown);
        shown->reject();
    });
    d->exec();
    const QString atOpening = opensOnButton ? opensOn : designedDefault;
    QCOMPARE(seen, QStringList({atOpening, button, "focus drawn", atOpening}));
}

UITEST_MAIN(TestDialogs)
#include "tst_ui_dialogs.moc"
