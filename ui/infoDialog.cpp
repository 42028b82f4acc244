// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/infoDialog.h"

#include "ui/dialogs.h"
#include "ui/pictures.h"

#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

// Lays out a fixed box with a picture, a label and one OK button, which accepts the dialog. The
// key handler swallows a plain Escape, which QDialog would otherwise take as a rejection, and
// passes other keys on.
TInfoDlg *InfoDlg = nullptr;

TInfoDlg::TInfoDlg()
{
    setUpDialog(this, "InfoDlg", QStringLiteral("Info"), QSize(281, 114));

    Bevel1 = addBevel(this, "Bevel1", QRect(32, 24, 241, 81));
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    // Starts 8 pixels left of the dialog, so 73 of its 81 pixels show. Made after Bevel1, it lies
    // over the frame's corner.
    Image1->setGeometry(-8, 0, 81, 73);
    Image1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Image1->setPixmap(programPicture());
    Label1 = addLabel(this, "Label1", QStringLiteral("Plytomir ver. 1.1"), {48, 32});
    OKBtn = addButton(this, "OKBtn", QStringLiteral("OK"), QRect(183, 76, 75, 25), true);
    OKBtn->setFocus();
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
}

void TInfoDlg::keyPressEvent(QKeyEvent *event)
{
    // The box has no cancel button, so Escape leaves it open.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
