#pragma once
// What the program's dialogs share: a fixed size with only the close box
// (no minimise or maximise), centred on the screen when shown, and their
// push buttons placed to the pixel.

#include <QRect>
#include <QString>
#include <functional>

class QDialog;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

void setUpDialog(QDialog *dialog, const char *objectName, const QString &caption, QSize clientSize);

// A button; the default one is pressed by Enter anywhere in the dialog.
QPushButton *addButton(QWidget *parent, const char *objectName, const QString &text, const QRect &geometry,
                       bool isDefault = false);

// A label at its place, as wide as its text.
QLabel *addLabel(QWidget *parent, const char *objectName, const QString &text, QPoint at);

QLineEdit *addLineEdit(QWidget *parent, const char *objectName, const QRect &geometry);

// A framed box around a group of controls.
QFrame *addBevel(QWidget *parent, const char *objectName, const QRect &geometry);

// Runs a dialog's OK step; whatever stops it, the dialog answers Cancel and
// the error goes on to be shown.
void okStep(QDialog *dialog, const std::function<void()> &step);
