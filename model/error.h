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

    // Where in a file the fault lies, once a reader has said so: the file's
    // path (empty when not known yet) and its line, counted from 1 (0 when
    // not known).
    const QString &file() const noexcept { return m_file; }
    qsizetype line() const noexcept { return m_line; }

    // The same fault at a line of a file not named yet: the message stays
    // as it is until the reader that knows the file adds it (located()).
    PlytomirError atLine(qsizetype line) const
    {
        PlytomirError e(*this);
        e.m_line = line;
        return e;
    }

    // The same fault with the file and the line on a second line of the
    // message, after the design's text: "Plik <path>, wiersz <n>", preceded by
    // what the file belongs to when given (a disc). A line of 0 keeps the
    // line already known. An error located already stays as it is; one whose
    // text names the file already gets only "Wiersz <n>".
    PlytomirError located(const QString &path, qsizetype line = 0, const QString &owner = QString()) const
    {
        if (!m_file.isEmpty())
            return *this;
        const qsizetype at = line > 0 ? line : m_line;
        QString where;
        if (!m_message.contains(path)) // a message naming its file gets only the line
            where = owner.isEmpty() ? QStringLiteral("Plik %1").arg(path)
                                    : QStringLiteral("%1, plik %2").arg(owner, path);
        if (at > 0)
            where += where.isEmpty() ? QStringLiteral("Wiersz %1").arg(at) : QStringLiteral(", wiersz %1").arg(at);
        PlytomirError e(where.isEmpty() ? m_message : m_message + u'\n' + where);
        e.m_file = path;
        e.m_line = at;
        return e;
    }

private:
    QString m_message;
    QByteArray m_utf8;
    QString m_file;
    qsizetype m_line = 0;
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

// The text for running out of memory, where the C++ library has only its own
// English name for it.
inline QString outOfMemoryText()
{
    return QString::fromUtf8("Za mało pamięci");
}
