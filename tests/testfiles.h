// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Small helpers the tests share: a file's bytes, writing bytes to a file,
// and the message of the PlytomirError a call throws.

#include "model/cp1250.h"
#include "model/error.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>
#include <QTest>
#include <csignal>
#include <sys/fsuid.h>
#include <sys/resource.h>
#include <unistd.h>

inline QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

inline void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY2(f.open(QIODevice::WriteOnly), qPrintable(path));
    f.write(bytes);
}

// The message of the error the call throws; empty when it throws none.
template <class F>
QString errorOf(F &&call)
{
    try {
        call();
    } catch (const PlytomirError &e) {
        return e.message();
    }
    return {};
}

// Runs the call with files limited to `bytes` (a limit that holds for root
// too): a write past it fails as on a full disk.
template <class F>
void withFileSizeLimit(rlim_t bytes, F &&call)
{
    signal(SIGXFSZ, SIG_IGN);
    rlimit was{};
    getrlimit(RLIMIT_FSIZE, &was);
    rlimit small = was;
    small.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &small);
    call();
    setrlimit(RLIMIT_FSIZE, &was);
}

// Runs the call with the file permissions of an ordinary user ("nobody")
// when the tests run as the administrator, whom permissions do not stop.
// The folders it needs must be open to others.
template <class F>
void asOrdinaryUser(F &&call)
{
    const bool administrator = geteuid() == 0;
    if (administrator) {
        setfsgid(65534);
        setfsuid(65534);
    }
    call();
    if (administrator) {
        setfsuid(0);
        setfsgid(0);
    }
}

// A text written here in UTF-8, as the catalogue's Windows-1250 bytes.
inline QByteArray cp(const char *utf8)
{
    return cp1250::fromUnicode(QString::fromUtf8(utf8));
}

// Lines as a line file's bytes.
inline QByteArray crlf(const QList<const char *> &lines)
{
    QByteArray out;
    for (const char *l : lines)
        out += cp(l) + "\r\n";
    return out;
}
