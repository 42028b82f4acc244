// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/scanprogress.h"

#include "ui/dialogs.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QLocale>
#include <QPushButton>

namespace {

// Puts a running scan's state on screen: shown() opens the window, refresh() copies the counts and
// the folder from ScanWatch into the labels, and hidden() takes it down. Cancelling only asks the
// scan to stop, so the window stays up after the click until hidden() runs. shown() and hidden()
// must come in pairs, because one pushes the override cursor that the other pops.
QLabel *wiersz(QWidget *parent, const char *name, const QString &text, int top)
{
    QLabel *label = addLabel(parent, name, text, {24, top});
    label->resize(265, label->height());
    return label;
}

} // namespace

ScanProgress::ScanProgress(QWidget *parent) : QDialog(parent)
{
    setUpDialog(this, "ScanProgress", QString::fromUtf8("Skanowanie płyty"), QSize(313, 133));
    Bevel1 = addBevel(this, "Bevel1", {8, 8, 297, 81});
    Label1 = wiersz(this, "Label1", QString(), 16);
    Label2 = wiersz(this, "Label2", QString(), 32);
    Label3 = wiersz(this, "Label3", QStringLiteral("Czytany katalog:"), 52);
    Label4 = wiersz(this, "Label4", QString(), 68);
    CancelBtn = addButton(this, "CancelBtn", QStringLiteral("Anuluj"), {119, 100, 75, 25}, true);
    setOpeningFocus(this, CancelBtn);
    connect(CancelBtn, &QPushButton::clicked, this, &ScanProgress::reject);
}

void ScanProgress::reject()
{
    // QDialog::reject() is not called, since it would hide the window while the walk is still
    // going.
    stop();
    Label4->setText(QString::fromUtf8("Przerywanie…"));
}

void ScanProgress::shown()
{
    // The arrow over the window, for "Anuluj", instead of the wait cursor.
    QApplication::setOverrideCursor(Qt::ArrowCursor);
    setWindowModality(Qt::ApplicationModal);
    show();
    raise();
    activateWindow();
}

void ScanProgress::refresh()
{
    const QLocale polski(QLocale::Polish, QLocale::Poland);
    Label1->setText(QString::fromUtf8("Znalezione katalogi: %1").arg(polski.toString(folders())));
    Label2->setText(QString::fromUtf8("Znalezione pliki: %1").arg(polski.toString(files())));
    // After a stop, Label4 keeps "Przerywanie…", which the next folder name would otherwise
    // overwrite.
    if (!stopped())
        Label4->setText(Label4->fontMetrics().elidedText(folder(), Qt::ElideMiddle, Label4->width()));
}

void ScanProgress::hidden()
{
    hide();
    QApplication::restoreOverrideCursor();
}
