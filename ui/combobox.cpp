#include "ui/combobox.h"

#include <QComboBox>

QComboBox *addComboBox(QWidget *parent, const QRect &geometry)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(QStringLiteral("ComboBox1"));
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setGeometry(geometry);
    return box;
}
