// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/combobox.h"

#include <QComboBox>
#include <QLineEdit>

QComboBox *addComboBox(QWidget *parent, const QRect &geometry)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(QStringLiteral("ComboBox1"));
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setGeometry(geometry);
    // Enter and the focus leaving the field end Qt's editing, which would
    // replace the typed text with the spelling of a remembered text that
    // differs only in case (and report it as picked): the text stays as typed.
    QObject::disconnect(box->lineEdit(), &QLineEdit::editingFinished, box, nullptr);
    return box;
}
