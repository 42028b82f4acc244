#pragma once
// "ComboBox1" of the lend and search dialogs: an editable text with a
// drop-down list that only the program adds to.

#include <QRect>

class QComboBox;
class QWidget;

QComboBox *addComboBox(QWidget *parent, const QRect &geometry);
