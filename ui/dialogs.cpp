#include "ui/dialogs.h"

#include <QDialog>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

void setUpDialog(QDialog *dialog, const char *objectName, const QString &caption, QSize clientSize)
{
    dialog->setObjectName(QLatin1String(objectName));
    dialog->setWindowTitle(caption);
    dialog->setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                           | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    dialog->setFixedSize(clientSize);
}

QPushButton *addButton(QWidget *parent, const char *objectName, const QString &text, const QRect &geometry,
                       bool isDefault)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(QLatin1String(objectName));
    button->setGeometry(geometry);
    button->setDefault(isDefault);
    button->setAutoDefault(isDefault);
    return button;
}

QLabel *addLabel(QWidget *parent, const char *objectName, const QString &text, QPoint at)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(objectName));
    label->move(at);
    label->adjustSize();
    return label;
}

QLineEdit *addLineEdit(QWidget *parent, const char *objectName, const QRect &geometry)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(objectName));
    edit->setGeometry(geometry);
    return edit;
}

QFrame *addBevel(QWidget *parent, const char *objectName, const QRect &geometry)
{
    auto *bevel = new QFrame(parent);
    bevel->setObjectName(QLatin1String(objectName));
    bevel->setFrameStyle(QFrame::Box | QFrame::Sunken);
    bevel->setGeometry(geometry);
    return bevel;
}

void okStep(QDialog *dialog, const std::function<void()> &step)
{
    try {
        step();
    } catch (...) {
        dialog->reject();
        throw;
    }
}
