// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The plain message boxes the domain shows for faults it expects ("Nieobsługiwany
// format pliku", "Nieprawidłowy katalog lub plik", ...). The user interface
// installs a sink that shows them; without one they go to standard error.

#include <QString>

class MessageSink {
public:
    virtual ~MessageSink() = default;
    // A plain message box: the text, OK, the program's title as caption.
    virtual void message(const QString &text) = 0;
    // A message box with its own caption and OK and Cancel; the answer is ignored.
    virtual void fileError(const QString &text, const QString &caption) = 0;
    // A question with "Tak" and "Nie", "Nie" the default: true for "Tak".
    // Where no one can answer (no window) the text is said and the answer is
    // "Nie", so nothing is done that the user did not agree to.
    virtual bool question(const QString &text)
    {
        message(text);
        return false;
    }
};

namespace Messages {
void setSink(MessageSink *sink); // none: standard error
MessageSink &sink();
inline void show(const QString &text)
{
    sink().message(text);
}
inline bool ask(const QString &text)
{
    return sink().question(text);
}
} // namespace Messages
