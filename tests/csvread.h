// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The export's CSV files read back, as a spreadsheet program reads them.

#include <QList>
#include <QString>
#include <QStringList>

// RFC 4180 read back: records end with CR LF; a field in double quotes may
// hold commas, line ends and doubled quotes. Anything else adds a record
// that names the fault.
inline QList<QStringList> parseCsv(const QByteArray &bytes)
{
    const QString text = QString::fromUtf8(bytes);
    QList<QStringList> records;
    QStringList record;
    QString field;
    bool quoted = false, wasQuoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            if (c == u'"' && i + 1 < text.size() && text[i + 1] == u'"') {
                field += u'"';
                ++i;
            } else if (c == u'"') {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == u'"' && field.isEmpty() && !wasQuoted) {
            quoted = wasQuoted = true;
        } else if (c == u',') {
            record << field;
            field.clear();
            wasQuoted = false;
        } else if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') {
            record << field;
            records << record;
            record.clear();
            field.clear();
            wasQuoted = false;
            ++i;
        } else {
            if (c == u'\r' || c == u'\n' || c == u'"' || wasQuoted)
                records << QStringList{"<malformed>"};
            field += c;
        }
    }
    if (!record.isEmpty() || !field.isEmpty() || quoted)
        records << QStringList{"<no CR LF at the end>"};
    return records;
}
