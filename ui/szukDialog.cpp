// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/szukDialog.h"

#include "catalogue/katalog.h"
#include "model/cp1250.h"
#include "model/messages.h"
#include "ui/combobox.h"
#include "ui/dialogs.h"
#include "ui/shell.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

// Looks for a typed text in the tree files of one category, one hit per press. openFor() sets the
// category and runs the dialog, Button1Click() passes the text with the position pair nrWpisu and
// nrLinii to that category's list, and ComboBox1Change() sets the pair back to zero when the text
// is edited or picked. Escape is caught before the controls see it.
TszukDlg *szukDlg = nullptr;

TszukDlg::TszukDlg(Katalog &katalog) : m_katalog(katalog)
{
    setUpDialog(this, "szukDlg", QStringLiteral("Szukaj"), QSize(321, 72));
    Bevel1 = addBevel(this, "Bevel1", {8, 8, 225, 57});
    Label1 = addLabel(this, "Label1", QStringLiteral("Szukaj wyrażenie:"), {16, 16});
    ComboBox1 = addComboBox(this, {16, 32, 209, 21});
    // Neither button is a default or cancel button: Enter in the text field
    // must not search, and Escape is the key handler's.
    Button1 = addButton(this, "Button1", QStringLiteral("Znajdź"), {240, 8, 75, 25});
    Button2 = addButton(this, "Button2", QStringLiteral("Anuluj"), {240, 40, 75, 25});
    setTabOrder(ComboBox1, Button1);
    setTabOrder(Button1, Button2);

    // A key press goes to the control that has the focus, not to the dialog, so each one is
    // watched for Escape.
    for (QObject *o : {static_cast<QObject *>(ComboBox1), static_cast<QObject *>(ComboBox1->lineEdit()),
                       static_cast<QObject *>(Button1), static_cast<QObject *>(Button2)})
        o->installEventFilter(this);

    connect(Button1, &QPushButton::clicked, this, Shell::guarded([this] { Button1Click(); }));
    connect(Button2, &QPushButton::clicked, this, Shell::guarded([this] { Button2Click(); }));
    // Typing, and picking a remembered text, even the one already shown.
    connect(ComboBox1, &QComboBox::editTextChanged, this, Shell::guarded([this] { ComboBox1Change(); }));
    connect(ComboBox1, &QComboBox::activated, this, Shell::guarded([this] { ComboBox1Change(); }));
}

void TszukDlg::openFor(Kategoria kategoria, const QWidget *oknoGlowne)
{
    if (oknoGlowne)
        move(oknoGlowne->frameGeometry().topLeft() + QPoint(400, 45));
    nrKategorii = int(kategoria) - int(Kategoria::Muzyka);
    exec();
}

void TszukDlg::Button1Click()
{
    // Undoes the subtraction in openFor(). The clamp keeps the result within the four entry
    // categories: -1 would search "Muzyka", and 7 would search the same category as 3.
    const Kategoria kategoria = Kategoria(qBound(0, nrKategorii, 3) + int(Kategoria::Muzyka));
    listaMuzyka &lista = m_katalog.lista(kategoria);
    const QString tekst = ComboBox1->currentText();
    // MatchFixedString ignores case, so "ABBA" is not added to the list when "abba" is already
    // there.
    if (ComboBox1->findText(tekst, Qt::MatchFixedString) < 0) {
        // The first text remembered would otherwise become the current item
        // and move the cursor.
        const QSignalBlocker blocker(ComboBox1);
        // With signals blocked, these changes cannot reach ComboBox1Change(), which would zero the
        // positions just before the search uses them. Setting the text moves the cursor to the
        // end, so its place is saved first.
        const int kursor = ComboBox1->lineEdit()->cursorPosition();
        ComboBox1->addItem(tekst);
        ComboBox1->setEditText(tekst);
        ComboBox1->lineEdit()->setCursorPosition(kursor);
    }
    // The list keeps the text as typed, while the search gets it in Windows-1250 and upper case:
    // "abba" is remembered but "ABBA" is sought.
    if (!lista.znajdzDalej(cp1250::toUpper(cp1250::fromUnicode(tekst)), nrWpisu, nrLinii))
        Messages::show(QStringLiteral("Koniec szukania"));
}

void TszukDlg::Button2Click()
{
    close();
}

void TszukDlg::ComboBox1Change()
{
    nrWpisu = 0;
    nrLinii = 0;
}

bool TszukDlg::ComboBox1KeyPress(const QKeyEvent *event)
{
    if (event->key() != Qt::Key_Escape)
        return false;
    close();
    return true;
}

bool TszukDlg::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    // Returning true ends the event here, so the control never acts on an Escape that has closed
    // the dialog.
    if (ComboBox1KeyPress(static_cast<QKeyEvent *>(event)))
        return true;
    return QDialog::eventFilter(watched, event);
}

void TszukDlg::keyPressEvent(QKeyEvent *event)
{
    if (ComboBox1KeyPress(event))
        return;
    QDialog::keyPressEvent(event);
}
