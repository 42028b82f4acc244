// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the program's dialogs share: a fixed size with only the close box
// (no minimise or maximise), centred on the screen when shown, and their
// push buttons placed to the pixel. Two key habits hold in every dialog set
// up here: Enter on a focused push button presses that button (so Enter on a
// focused "Cancel" cancels; elsewhere it presses the default button), and
// every opening starts on the same control, never on a button the last use
// left focused. The button Enter would press is the one drawn as the
// default, and the focused control always shows its focus.

#include <QRect>
#include <QString>
#include <QStringList>
#include <functional>

class QDialog;
class QFileDialog;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

void setUpDialog(QDialog *dialog, const char *objectName, const QString &caption, QSize clientSize);

// The control every opening of the dialog starts on. Without one, an opening
// starts in the dialog's first text field in the tab order (a dialog without
// text fields keeps the focus it has).
void setOpeningFocus(QDialog *dialog, QWidget *control);

// Centres a window on its screen by its outer frame each time it is shown,
// unless whoever shows it has placed it (move()). Until the window manager
// has framed the window, the frame last seen on a window stands for its own;
// the window is centred again as soon as its own frame is known, and again
// when the window manager places it elsewhere before it has stood still.
void centreWhenShown(QWidget *window);

// The focused control of the window draws its focus however the focus came
// to it (the style draws it otherwise only after Tab was pressed).
void showFocusAlways(QWidget *window);

// A button; the default one is pressed by Enter wherever no other button has
// the focus.
QPushButton *addButton(QWidget *parent, const char *objectName, const QString &text, const QRect &geometry,
                       bool isDefault = false);

// A label at its place, as wide as its text.
QLabel *addLabel(QWidget *parent, const char *objectName, const QString &text, QPoint at);

QLineEdit *addLineEdit(QWidget *parent, const char *objectName, const QRect &geometry);

// A framed box around a group of controls.
QFrame *addBevel(QWidget *parent, const char *objectName, const QRect &geometry);

// Runs a file dialog; the full path chosen, or none when cancelled.
QString chooseFile(QFileDialog *dialog);

// Runs a dialog's OK step; whatever stops it, the dialog answers Cancel and
// the error goes on to be shown.
void okStep(QDialog *dialog, const std::function<void()> &step);

// Before an OK step stores typed texts: when Windows-1250 lacks characters
// of them, a box says which become what (cp1250::fromTyped) and asks. True
// to store them so (or when nothing changes), false to go back to the
// dialog with the texts as typed.
bool agreesToReplacements(QWidget *parent, const QStringList &texts);

// The wait cursor over the whole program while a long step runs.
struct Klepsydra {
    Klepsydra();
    ~Klepsydra();
    Klepsydra(const Klepsydra &) = delete;
    Klepsydra &operator=(const Klepsydra &) = delete;
};
