// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The one error type that leaves a handler: the application shell shows its
// message (with the "." rule and the program's caption) and goes on.
//
// An error knows its parts: the design's text, the file it is about and the
// system's reason, each a field. The message shown is built from them (the
// text, the reason on a second line, where in a file on the last), and code
// that decides anything about an error reads the fields, never the text.

#include <QString>
#include <exception>

class PlytomirError : public std::exception {
public:
    explicit PlytomirError(QString message) : m_text(std::move(message)) { compose(); }
    const QString &message() const noexcept { return m_message; }
    const char *what() const noexcept override { return m_utf8.constData(); }

    // Whether an error's text names the file it is about.
    enum class FileInText { Named, NotNamed };

    // A fault with a file: the text, the file's full path, and the system's
    // reason when there is one (shown on a second line).
    static PlytomirError aboutFile(QString text, const QString &path, FileInText named, QString reason = QString())
    {
        PlytomirError e;
        e.m_text = std::move(text);
        e.m_reason = std::move(reason);
        e.m_file = path;
        e.m_fileInText = named == FileInText::Named;
        e.compose();
        return e;
    }

    // "Cannot open file %s", "Stream write error" and their kin: the pattern
    // with the full path in place of %1 where it has one.
    static PlytomirError withPath(const char *pattern, const QString &path, QString reason = QString())
    {
        QString text = QString::fromLatin1(pattern);
        const bool named = text.contains(QLatin1String("%1"));
        if (named)
            text = text.arg(path);
        return aboutFile(std::move(text), path, named ? FileInText::Named : FileInText::NotNamed, std::move(reason));
    }

    // The design's text alone, without the reason and the place.
    const QString &text() const noexcept { return m_text; }
    // The file the fault is about or lies in: the full path as the code
    // that read or wrote it had it (empty when not known).
    const QString &file() const noexcept { return m_file; }
    // Whether text() names file().
    bool namesFile() const noexcept { return m_fileInText && !m_file.isEmpty(); }
    // The system's reason, in its own words (empty when there is none).
    const QString &reason() const noexcept { return m_reason; }
    // The line of file() the fault lies in, counted from 1 (0 when not known).
    qsizetype line() const noexcept { return m_line; }

    // The same fault at a line of a file not named yet: the message stays
    // as it is until the reader that knows the file adds it (located()).
    PlytomirError atLine(qsizetype line) const
    {
        PlytomirError e(*this);
        e.m_line = line;
        return e;
    }

    // The same fault with the file and the line on a last line of the
    // message, after the design's text: "Plik <path>, wiersz <n>", preceded by
    // what the file belongs to when given (a disc). A line of 0 keeps the
    // line already known. An error located already stays as it is; one whose
    // text names the file already gets only "Wiersz <n>".
    PlytomirError located(const QString &path, qsizetype line = 0, const QString &owner = QString()) const
    {
        if (m_located)
            return *this;
        PlytomirError e(*this);
        e.m_line = line > 0 ? line : m_line;
        if (!(namesFile() && m_file == path)) {
            e.m_where = owner.isEmpty() ? QStringLiteral("Plik %1").arg(path)
                                        : QStringLiteral("%1, plik %2").arg(owner, path);
            e.m_fileInText = false;
        }
        if (e.m_line > 0)
            e.m_where += e.m_where.isEmpty() ? QStringLiteral("Wiersz %1").arg(e.m_line)
                                             : QStringLiteral(", wiersz %1").arg(e.m_line);
        e.m_file = path;
        e.m_located = true;
        e.compose();
        return e;
    }

    // The same fault with the file named on its first line, after the text:
    // "<text> (<path>)". One whose text names the file already stays as it is.
    PlytomirError naming(const QString &path) const
    {
        if (namesFile() && m_file == path)
            return *this;
        PlytomirError e(*this);
        e.m_text += QStringLiteral(" (%1)").arg(path);
        e.m_file = path;
        e.m_fileInText = true;
        e.compose();
        return e;
    }

private:
    PlytomirError() = default;
    void compose()
    {
        m_message = m_text;
        for (const QString *part : {&m_reason, &m_where})
            if (!part->isEmpty())
                m_message += u'\n' + *part;
        m_utf8 = m_message.toUtf8();
    }

    QString m_text;
    QString m_reason;
    QString m_where; // "Plik <path>, wiersz <n>" once located
    QString m_file;
    qsizetype m_line = 0;
    bool m_fileInText = false;
    bool m_located = false;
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

// The text for running out of memory, where the C++ library has only its own
// English name for it.
inline QString outOfMemoryText()
{
    return QString::fromUtf8("Za mało pamięci");
}
