// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// "ComboBox1" of the lend and search dialogs: an editable text with a
// drop-down list that only the program adds to. The text stays as typed
// until the user picks a line of the list.

#include <QRect>

class QComboBox;
class QWidget;

QComboBox *addComboBox(QWidget *parent, const QRect &geometry);
