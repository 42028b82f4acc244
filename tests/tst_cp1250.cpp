// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/cp1250.h"

#include <QStringDecoder>
#include <QTest>

// Checks the conversions between Windows-1250 bytes and Unicode, along with upper-casing and name
// ordering on the raw bytes. Decoding is compared with Qt's codec where there is one, and encoding
// by a round trip over all byte values. Unicode reaches bytes by two further routes: fromFileName
// puts "?" for what does not fit, while fromTyped first tries a base letter and can report each
// replacement.
class TestCp1250 : public QObject {
    Q_OBJECT
private slots:
    void matchesQtCodec()
    {
        QStringDecoder decoder("windows-1250");
        if (!decoder.isValid())
            QSKIP("no windows-1250 codec in this Qt");
        for (int b = 0; b < 256; ++b) {
            const QByteArray one(1, char(b));
            const QString qt = decoder.decode(one);
            // Bytes for which Qt yields no usable character are passed over here.
            if (qt.size() == 1 && qt[0] != QChar::ReplacementCharacter)
                QCOMPARE(cp1250::toUnicode(one), qt);
        }
    }

    void everyByteRoundTrips()
    {
        QByteArray all;
        for (int b = 0; b < 256; ++b)
            all.append(char(b));
        // The round trip holds only if no two bytes decode to the same character.
        QCOMPARE(cp1250::fromUnicode(cp1250::toUnicode(all)), all);
        // Bytes the code page leaves undefined, such as 0x81, decode to the control character of
        // the same value, so they are not lost.
        QCOMPARE(cp1250::toUnicode(QByteArray("\x81\x98", 2)), QString(QChar(0x81)) + QChar(0x98));
    }

    void upperCase_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("upper");
        QTest::newRow("ascii") << QByteArray("Abc xyz 09") << QByteArray("ABC XYZ 09");
        QTest::newRow("polish") << QByteArray("\xB9\xE6\xEA\xB3\xF1\xF3\x9C\x9F\xBF")  // ąćęłńóśźż
                                << QByteArray("\xA5\xC6\xCA\xA3\xD1\xD3\x8C\x8F\xAF"); // ĄĆĘŁŃÓŚŹŻ
        // Upper-casing works byte for byte: ß would need two letters and the capital of µ is not
        // in the code page, so both stay.
        QTest::newRow("sharp s and micro stay") << QByteArray("\xDF\xB5") << QByteArray("\xDF\xB5");
        QTest::newRow("czech") << QByteArray("\x9A\x9E\xE8") << QByteArray("\x8A\x8E\xC8"); // šžč
    }
    void upperCase()
    {
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, upper);
        QCOMPARE(cp1250::toUpper(text), upper);
        // The text is passed in its original case, but the prefix is already upper case.
        QVERIFY(cp1250::upperStartsWith(text, upper.left(2)));
    }

    void fileNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("polish") << QString::fromUtf8("Żółw.mp3") << QByteArray("\xAF\xF3\xB3w.mp3");
        QTest::newRow("not in the code page") << QString::fromUtf8("中文.mp3") << QByteArray("??.mp3");
        // A surrogate pair counts as one character and gives a single "?".
        QTest::newRow("outside the BMP") << QString::fromUtf8("a\U0001F600b") << QByteArray("a?b");
        QTest::newRow("line ends") << QString::fromUtf8("a\rb\nc") << QByteArray("a?b?c");
    }
    void fileNames()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, text);
        QCOMPARE(cp1250::fromFileName(name), text);
    }

    // Typed text: what the code page holds stays as it is; what it lacks
    // becomes the letter it is based on, or "?", and is reported once.
    void typedText_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<QString>("replaced"); // "from>to" pairs, blank-separated
        QTest::newRow("the code page's own")
            << QString::fromUtf8("Łódź – 5 € \u0081") << QByteArray("\xA3\xF3\x64\x9F \x96 5 \x80 \x81") << QString();
        QTest::newRow("base letters") << QString::fromUtf8("Mañana w Århus – Łódź €")
                                      << QByteArray("Manana w Arhus \x96 \xA3\xF3\x64\x9F \x80")
                                      << QString::fromUtf8("ñ>n Å>A");
        // Every occurrence is replaced in the text, but the report names ñ once, in order of first
        // appearance.
        QTest::newRow("once each") << QString::fromUtf8("ññå") << QByteArray("nna") << QString::fromUtf8("ñ>n å>a");
        // Only the accent that does not fit is dropped: ǘ becomes ü, not u.
        QTest::newRow("a held letter with one accent more")
            << QString::fromUtf8("ǘ") << QByteArray("\xFC") << QString::fromUtf8("ǘ>ü");
        // Letter and accent are composed first. The é fits and goes unreported; the ñ does not,
        // and is reported in composed form.
        QTest::newRow("accent typed after its letter")
            << QString::fromUtf8("e\u0301n\u0303") << QByteArray("\xE9n") << QString::fromUtf8("ñ>n");
        QTest::newRow("no base letter") << QString::fromUtf8("a☃中") << QByteArray("a??")
                                        << QString::fromUtf8("☃>? 中>?");
        QTest::newRow("outside the BMP") << QString::fromUtf8("a\U0001F600b") << QByteArray("a?b")
                                         << QString::fromUtf8("\U0001F600>?");
    }
    void typedText()
    {
        QFETCH(QString, typed);
        QFETCH(QByteArray, stored);
        QFETCH(QString, replaced);
        QList<cp1250::Replacement> got;
        QCOMPARE(cp1250::fromTyped(typed, &got), stored);
        QStringList pairs;
        for (const cp1250::Replacement &r : got)
            pairs << r.from + ">" + r.to;
        QCOMPARE(pairs.join(' '), replaced);
        // The report is optional, and leaving it out must not change the bytes.
        QCOMPARE(cp1250::fromTyped(typed), stored);
    }

    void nameOrder()
    {
        // Case counts here: "A" is 0x41 and "a" is 0x61, so capitals come first.
        QVERIFY(cp1250::nameLess("ABC", "abc"));
        QVERIFY(cp1250::nameLess("ab", "abc"));
        // 0xAF must compare as 175, above "z" at 122; as a signed char it would be negative and
        // sort first.
        QVERIFY(cp1250::nameLess("zebra", "\xAF"
                                          "aba")); // Ż after every ASCII letter
        // Equal names are not less than each other, as a sort's comparison requires.
        QVERIFY(!cp1250::nameLess("abc", "abc"));
    }
};

QTEST_GUILESS_MAIN(TestCp1250)
#include "tst_cp1250.moc"
