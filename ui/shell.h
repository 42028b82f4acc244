// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The application shell: creates every form once, in a fixed order, shows
// the errors that escape a handler, and shows the domain's plain messages.
//
// Handlers let PlytomirError escape; it must never unwind through Qt's event
// loop. Every connect goes through guarded(), which catches at the handler's
// boundary, and the application's notify() catches whatever an event handler
// let through, so the error is shown and the event loop goes on.

#include <QApplication>
#include <QMessageBox>
#include <QString>
#include <QTranslator>
#include <concepts>
#include <exception>
#include <functional>
#include <utility>

namespace Shell {

// The caption of the shell's boxes: the program file's name without folder,
// cut at its first ".", every letter after the first in lower case.
QString applicationTitle(const QString &programPath);
QString applicationTitle(); // of this program

// The text shown for an error: a "." is appended when the message ends with
// a character that sorts after "." (a letter, a digit, "?", ":").
QString errorText(const QString &message);

// The error box: error icon, OK, the application's title; modal.
void showError(const QString &message);

// The text of an error that escaped.
QString describe(const std::exception &e);

// Runs a box centred, with the ordinary pointer during a long step; the
// button chosen.
int runBox(QMessageBox &box);

// Runs a handler; an error it lets escape is shown and goes no further.
void run(const std::function<void()> &handler);

// A handler to connect: takes the signal's arguments it can take, runs
// guarded.
template <class F>
auto guarded(F f)
{
    return [f = std::move(f)](auto &&...args) requires std::invocable<F &, decltype(args)...>
    {
        run([&] { f(std::forward<decltype(args)>(args)...); });
    };
}

// Creates the forms, main window first, then every dialog, each once. An
// error while they are made is shown; the forms made so far are destroyed
// and the answer is false (the program then ends without a window).
bool createForms();
void destroyForms(); // in reverse order; the instance pointers become null

// Shows the main window centred on the desktop, the "Filmy" tab active.
void showMainWindow();

// SIGTERM, SIGHUP and SIGINT, and the desktop session's end, end the
// program as a close does, with no box to answer: the event loop and every
// dialog waiting in it end, the handlers they were in finish, and then the
// catalogue's changes are written (see exec()). The signal only writes a
// byte that the event loop reads; nothing else runs in the handler.
void endOnSignals();

// The display going away (the X server ended or unreachable) ends the
// program as the session's end does, with no box: what changed is written,
// the catalogue's lock given up, and the program ends with the status
// exec() would give.
void endOnDisplayLoss();

// The event loop until the program ends, then the writing that a signal or
// the session's end asked for; the exit status (1 when a write failed).
int exec();

// The program: start-up, event loop; exit code 0 also after a failed start.
int main(int argc, char **argv);

class Application : public QApplication {
public:
    Application(int &argc, char **argv);
    bool notify(QObject *receiver, QEvent *event) override;

private:
    QTranslator m_qtTexts; // Qt's own texts in Polish
};

} // namespace Shell
