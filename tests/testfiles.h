#pragma once
// Small helpers the tests share: a file's bytes, writing bytes to a file,
// and the message of the PlytomirError a call throws.

#include "model/error.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTest>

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
