// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The one error type that leaves a handler: the application shell shows its
// message (with the "." rule and the program's caption) and goes on.

#include <QString>
#include <exception>

class PlytomirError : public std::exception {
public:
    explicit PlytomirError(QString message) : m_message(std::move(message)), m_utf8(m_message.toUtf8()) {}
    const QString &message() const noexcept { return m_message; }
    const char *what() const noexcept override { return m_utf8.constData(); }

    // "Cannot open file %s" and its kin: the pattern with the full path in place of %s.
    static PlytomirError withPath(const char *pattern, const QString &path)
    {
        return PlytomirError(QString::fromLatin1(pattern).arg(path));
    }

private:
    QString m_message;
    QByteArray m_utf8;
};

// The text shown for an error, in the error box and on standard error alike:
// a "." is appended when the message ends with a character that sorts after
// "." (a letter, a digit, "?", ":").
inline QString shownErrorText(const QString &message)
{
    if (!message.isEmpty() && message.back().unicode() > u'.')
        return message + u'.';
    return message;
}
