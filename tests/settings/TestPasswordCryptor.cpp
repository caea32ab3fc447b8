/*
 * Checks the password scrambling functions against fixed stored strings and against round trips.
 * UnscramblePassword turns a string of four-hex-digit groups back into text, and the malformed
 * rows below read as an empty string. ScramblePassword maps each character to a Windows-1251 byte
 * plus a pair that differs between calls. For a character outside that code page, ScramblePassword
 * throws a RuntimeError, and IsStorable answers the same question beforehand.
 */
#include "TestEnvironment.h"
#include "platform/core/RuntimeError.h"
#include "settings/modPasswordCryptor.h"

#include <QRegularExpression>

using namespace modPasswordCryptor;

class TestPasswordCryptor : public QObject
{
    Q_OBJECT
private slots:
    // Each character takes four hex digits: the first pair is 255 minus its code-page byte, and
    // the second pair is not checked on reading ('9CZQ' reads 'c'). In the abc row, 9C, 9D and 9E
    // give 255−156=99 'c', 98 'b' and 97 'a', so characters are stored last first. A length that
    // is not a multiple of four, or a first pair that is not hex, reads as empty.
    void unscramble_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("plain");
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("abc") << "9C4F9D009EA1"
                             << "abc";
        QTest::newRow("lower-case hex") << "9c4f9d009ea1"
                                        << "abc";
        QTest::newRow("length 1") << "9"
                                  << "";
        QTest::newRow("length 2") << "9C"
                                  << "";
        QTest::newRow("length 3") << "9C4"
                                  << "";
        QTest::newRow("length 5") << "9C4F9"
                                  << "";
        QTest::newRow("length 13") << "9C4F9D009EA1F"
                                   << "";
        QTest::newRow("bad second group") << "9C4FZZ00"
                                          << "";
        QTest::newRow("non-hex filler") << "9CZQ"
                                        << "c";
        QTest::newRow("FF is code 0") << "FF00" << QString(QChar(0));
        // Byte 255 is U+044F in Windows-1251, so an all-zero first pair reads as that Cyrillic
        // letter.
        QTest::newRow("00 is code 255") << "0000" << QString(QChar(0x044F));
        // A plus sign is not taken as part of a hex pair, so the whole string reads as empty.
        QTest::newRow("sign in a pair") << "+1000000"
                                        << "";
    }
    void unscramble()
    {
        QFETCH(QString, stored);
        QFETCH(QString, plain);
        QCOMPARE(UnscramblePassword(stored), plain);
    }

    void scrambleHasTheStoredShape()
    {
        // Three characters give three groups; each first pair is fixed by its character (see the
        // abc row) and each second pair is free.
        const QString stored = ScramblePassword(QStringLiteral("abc"));
        QVERIFY(QRegularExpression(QStringLiteral("^9C[0-9A-F]{2}9D[0-9A-F]{2}9E[0-9A-F]{2}$"))
                    .match(stored)
                    .hasMatch());
        QCOMPARE(ScramblePassword(QString()), QString());
    }

    void twoScramblingsDifferButReadBackAlike()
    {
        // The filler pairs make each scrambling differ; with 47 characters, two equal outputs
        // would need every filler pair to repeat.
        const QString password = QStringLiteral("a rather long password to make a clash unlikely");
        const QString first = ScramblePassword(password);
        const QString second = ScramblePassword(password);
        QVERIFY(first != second);
        QCOMPARE(UnscramblePassword(first), password);
        QCOMPARE(UnscramblePassword(second), password);
    }

    void everyCodePageCharacterRoundTrips()
    {
        // Every byte makes a character, and that character scrambles back to its byte.
        QString all;
        // Codes 0 to 255 give first pairs ff down to 00 in lower case, each followed by filler AB,
        // so every code-page byte is read once.
        for (int code = 0; code < 256; ++code) {
            const QString stored = QStringLiteral("%1AB").arg(255 - code, 2, 16, QLatin1Char('0'));
            const QString character = UnscramblePassword(stored);
            QCOMPARE(character.size(), 1);
            all += character;
        }
        QCOMPARE(UnscramblePassword(ScramblePassword(all)), all);
        // 256 distinct characters prove that bytes and characters map one to one.
        QCOMPARE(QSet<QChar>(all.cbegin(), all.cend()).size(), 256);
    }

    void cyrillicPasswordRoundTrips()
    {
        const QString password = QStringLiteral("Пароль ёЁ №5 «Велара»");
        QVERIFY(IsStorable(password));
        const QString stored = ScramblePassword(password);
        // Each character, Cyrillic or not, takes four stored digits.
        QCOMPARE(stored.size(), password.size() * 4);
        QCOMPARE(UnscramblePassword(stored), password);
    }

    void characterOutsideTheCodePageIsRefused_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("character");
        QTest::newRow("emoji") << QStringLiteral("pass😀word") << QStringLiteral("😀");
        QTest::newRow("greek") << QStringLiteral("λ") << QStringLiteral("λ");
        QTest::newRow("german") << QStringLiteral("straße") << QStringLiteral("ß");
    }
    void characterOutsideTheCodePageIsRefused()
    {
        QFETCH(QString, password);
        QFETCH(QString, character);
        // IsStorable and ScramblePassword must agree: a password IsStorable refuses makes
        // ScramblePassword throw instead of returning a string. The emoji is two UTF-16 units, and
        // the contains check looks for both together.
        QVERIFY(!IsStorable(password));
        try {
            ScramblePassword(password);
            QFAIL("an unstorable character was accepted");
        } catch (const RuntimeError& error) {
            QVERIFY2(error.description().contains(QLatin1String("can't be stored")),
                     qPrintable(error.description()));
            // An error text may reach a report: no piece of the password in it.
            QVERIFY2(!error.description().contains(character), qPrintable(error.description()));
        }
    }
};

VELLUM_TEST_MAIN(TestPasswordCryptor)
#include "TestPasswordCryptor.moc"
