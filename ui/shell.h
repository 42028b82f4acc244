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
#include <QString>
#include <QTranslator>
#include <concepts>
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
