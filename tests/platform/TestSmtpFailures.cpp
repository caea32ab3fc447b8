/*
 * Drives SmtpMailMessage against an SmtpTestServer that is set to fail at one point of the
 * dialogue per row. Each row compares the RuntimeError text that send throws with the exact
 * wording expected, how long sending took, and whether the server kept the message. A second test
 * has the server refuse the login with a provider's reply, and checks in English, German and
 * Russian that the reply is quoted and the matching advice is appended. Each test gets a fresh
 * TestEnvironment from init, and the second test resets the installed translations at its end.
 */
#include "SmtpTestServer.h"
#include "TestEnvironment.h"
#include "TestMessages.h"
#include "platform/core/RuntimeError.h"
#include "platform/mail/SmtpMailMessage.h"
#include "platform/process/Translations.h"

#include <QElapsedTimer>
#include <QRegularExpression>

namespace
{

// Used for both the connect and the stall timeout, and matches the "3 seconds" written in the
// expected texts, so changing one means changing the other.
const int TimeoutSeconds = 3;

// Each value chooses the SmtpTestServer options, and for the two TLS cases the SSL setting, that
// make the dialogue fail at that point.
enum class Failure {
    StallBeforeGreeting,
    StallAfterGreeting,
    StallInStartTls,
    StallInImplicitTls,
    StallAfterTheDot,
    DropAfterTheDot,
    TooLarge,
    WantsStartTls,
    WantsLogin,
};

} // namespace

// Lets Failure serve as a QTest data column and be read with QFETCH.
Q_DECLARE_METATYPE(Failure)

// What a person is told when a server fails at each point of the dialogue,
// and how long they wait for it.
class TestSmtpFailures : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestEnvironment> environment;

private slots:
    void init() { environment = std::make_unique<TestEnvironment>(); }
    void cleanup() { environment.reset(); }

    void eachFailureSaysWhatHappenedWithinTheTimeItNames_data()
    {
        QTest::addColumn<Failure>("failure");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("namedSeconds"); // 0: no waiting named, none expected
        QTest::addColumn<bool>("delivered");   // the server kept the message

        // Appended to both failures after the final dot, where the server had the whole message
        // but its fate is unknown.
        const QString mayHaveBeenDelivered = QStringLiteral(
            "The message may have been delivered: check with the recipients or in the server's "
            "sent mail before sending it again.");
        // %1 stands for the test server's port, which is known only once the server runs; it is
        // filled in at the comparison.
        QTest::newRow("stall before greeting")
            << Failure::StallBeforeGreeting
            << QStringLiteral(
                   "The server at 127.0.0.1 port %1 accepted the connection but did not greet within 3 "
                   "seconds. Check the server name, the port and the SSL setting.")
            << TimeoutSeconds << false;
        QTest::newRow("stall after greeting")
            << Failure::StallAfterGreeting << QStringLiteral("The server did not answer within 3 seconds.")
            << TimeoutSeconds << false;
        QTest::newRow("stall in STARTTLS")
            << Failure::StallInStartTls
            << QStringLiteral("The server did not set up the secure connection (STARTTLS) within 3 seconds. "
                              "Check the port and the SSL setting.")
            << TimeoutSeconds << false;
        // The text names port 465 because this row binds the server to that fixed port.
        QTest::newRow("stall in the TLS handshake on 465")
            << Failure::StallInImplicitTls
            << QStringLiteral(
                   "The server at 127.0.0.1 port 465 accepted the connection but did not set up the "
                   "secure connection within 3 seconds. Check the port and the SSL setting.")
            << TimeoutSeconds << false;
        // delivered is true here: the server holds the message, although the client never heard it
        // confirmed.
        QTest::newRow("stall after the final dot")
            << Failure::StallAfterTheDot
            << QStringLiteral(
                   "The server received the whole message but did not confirm it within 3 seconds. ") +
                   mayHaveBeenDelivered
            << TimeoutSeconds << true;
        QTest::newRow("drop after the final dot")
            << Failure::DropAfterTheDot
            << QStringLiteral("The server received the whole message but closed the connection without "
                              "confirming it. ") +
                   mayHaveBeenDelivered
            << 0 << true;
        // %size is matched as a positive number of bytes rather than filled in.
        QTest::newRow("552 to the message")
            << Failure::TooLarge
            << QStringLiteral(
                   "The server refused the message of %size as too large: 552 5.3.4 Message size exceeds "
                   "fixed maximum message size. Send fewer or smaller attachments.")
            << 0 << false;
        QTest::newRow("530 STARTTLS required")
            << Failure::WantsStartTls
            << QStringLiteral(
                   "The server accepts mail only over a secure connection: turn on SSL in the server "
                   "settings. (530 Must issue a STARTTLS command first)")
            << 0 << false;
        QTest::newRow("530 to the sender, login required")
            << Failure::WantsLogin
            << QStringLiteral(
                   "The server wants a login before it takes mail, and it offered no way to log in "
                   "on this connection: check the port and the SSL setting. (530 5.7.0 "
                   "Authentication required)")
            << 0 << false;
    }
    void eachFailureSaysWhatHappenedWithinTheTimeItNames()
    {
        QFETCH(Failure, failure);
        QFETCH(QString, expected);
        QFETCH(int, namedSeconds);
        QFETCH(bool, delivered);

        // Starting from default options, each assignment turns on only what this row's failure
        // needs.
        SmtpTestServer::Options options;
        // A silent server gives both stalls: without SSL the client waits for the greeting, and
        // with SSL on port 465 it waits in the handshake.
        options.silent = failure == Failure::StallBeforeGreeting || failure == Failure::StallInImplicitTls;
        options.stallAfterGreeting = failure == Failure::StallAfterGreeting;
        options.stallInStartTls = failure == Failure::StallInStartTls;
        // 600 s is far beyond the 3 s stall timeout, so the client gives up while the server
        // already holds the message.
        options.dataDelaySeconds = failure == Failure::StallAfterTheDot ? 600 : 0;
        options.dropAfterData = failure == Failure::DropAfterTheDot;
        if (failure == Failure::TooLarge)
            options.dataReply = QStringLiteral("552 5.3.4 Message size exceeds fixed maximum message size");
        options.requireStartTls = failure == Failure::WantsStartTls;
        options.hideAuth = failure == Failure::WantsLogin;
        if (failure == Failure::StallInImplicitTls)
            options.port = 465;
        SmtpTestServer server(options);
        // Only a fixed port that is already taken skips the row; any other start failure fails the
        // row on the next line.
        if (!server.isRunning() && options.port != 0 && server.errorText().contains(QLatin1String("in use")))
            QSKIP(qPrintable(QStringLiteral("port 465 is busy: %1").arg(server.errorText())));
        QVERIFY2(server.isRunning(), qPrintable(server.errorText()));

        // Both timeouts are set to TimeoutSeconds on top of the usual test options, so the
        // expected texts and the time bound agree.
        SmtpMailMessage::Options timeouts = testServerOptions();
        timeouts.connectTimeoutSeconds = TimeoutSeconds;
        timeouts.stallTimeoutSeconds = TimeoutSeconds;
        const auto sent = testMessage(server.port(), timeouts);
        SmtpMailMessage& message = *sent;
        // SSL is on only for the two TLS rows: on port 465 the row expects TLS from the start,
        // otherwise STARTTLS.
        message.setUseSSL(failure == Failure::StallInStartTls || failure == Failure::StallInImplicitTls);

        QElapsedTimer clock;
        clock.start();
        QString shown;
        // If send succeeds, shown stays empty and the comparison fails, since every row expects a
        // failure text.
        try {
            message.send();
        } catch (const RuntimeError& error) {
            shown = error.description();
        }
        const qint64 waited = clock.elapsed();
        // Prints each row's tag, time and text, so a run shows them even when every row passes.
        qInfo("%s | %.1f s | %s", QTest::currentDataTag(), waited / 1000.0, qPrintable(shown));

        if (expected.contains(QLatin1String("%size"))) {
            // The size varies with the date and message id; what matters is that it is named.
            const QStringList around = expected.split(QStringLiteral("%size"));
            // Anchored and escaped so that only the size may vary: "...the message of 1873 bytes
            // as too large..." matches, while "0 bytes" or a missing size does not.
            const QRegularExpression pattern(QLatin1Char('^') + QRegularExpression::escape(around[0]) +
                                             QStringLiteral("[1-9][0-9]* bytes") +
                                             QRegularExpression::escape(around[1]) + QLatin1Char('$'));
            QVERIFY2(pattern.match(shown).hasMatch(), qPrintable(shown));
        } else {
            QCOMPARE(shown, expected.contains(QLatin1String("%1")) ? expected.arg(server.port()) : expected);
        }
        // Allows two seconds beyond the time named, so a 3 s stall must end by 5000 ms and a row
        // naming none by 2000 ms.
        QVERIFY2(waited <= (namedSeconds + 2) * 1000, qPrintable(QStringLiteral("waited %1 ms").arg(waited)));
        QCOMPARE(server.receivedMessages().size(), delivered ? 1 : 0);
    }

    // A big provider's refusal of a password login keeps the server's words
    // and adds what the provider wants instead, in the user's language.
    void providersRefusalsSayWhatTheProviderNeeds_data()
    {
        QTest::addColumn<QString>("reply");      // as the server sends it, lines apart by "\n"
        QTest::addColumn<QString>("shownReply"); // as the failure quotes it
        QTest::addColumn<QString>("advice");     // English, German, Russian, apart by "|"

        const QString gmail = QStringLiteral(
            "Gmail takes an app password here, not the account's password: turn on 2-Step Verification for "
            "the Google account, make an app password at https://myaccount.google.com/apppasswords and type "
            "it into the settings as the password.|"
            "Gmail nimmt hier ein App-Passwort an, nicht das Passwort des Kontos: Aktivieren Sie die "
            "Bestätigung in zwei Schritten für das Google-Konto, erstellen Sie unter "
            "https://myaccount.google.com/apppasswords ein App-Passwort und tragen Sie es in den "
            "Einstellungen als Passwort ein.|"
            "Gmail принимает здесь пароль приложения, а не пароль аккаунта: включите двухэтапную "
            "аутентификацию в аккаунте Google, создайте пароль приложения на странице "
            "https://myaccount.google.com/apppasswords и введите его в настройках как пароль.");
        const QString microsoft = QStringLiteral(
            "Microsoft no longer accepts the account's password from mail programs here (or the organisation "
            "has turned password logins off). The account needs a sign-in through Microsoft, which this "
            "program does not offer yet; an organisation's administrator can allow SMTP AUTH for the "
            "mailbox.|"
            "Microsoft nimmt das Passwort des Kontos hier nicht mehr von E-Mail-Programmen an (oder die "
            "Organisation hat die Anmeldung mit Passwort abgeschaltet). Das Konto braucht eine Anmeldung "
            "über Microsoft, die dieses Programm noch nicht bietet; der Administrator einer Organisation "
            "kann SMTP AUTH für das Postfach erlauben.|"
            "Microsoft больше не принимает здесь пароль аккаунта от почтовых программ (или организация "
            "отключила вход по паролю). Для этого аккаунта нужен вход через Microsoft, которого в этой "
            "программе пока нет; администратор организации может разрешить SMTP AUTH для почтового ящика.");

        // The two reply lines become one. The first line keeps its code with a blank in place of
        // the hyphen, later lines lose their code, and the parts are joined with a blank:
        // "535-5.7.8 ... go to" and "535 5.7.8  https..." give "535 5.7.8 ... go to 5.7.8
        // https...".
        QTest::newRow("Gmail 535-5.7.8")
            << QStringLiteral("535-5.7.8 Username and Password not accepted. For more information, go to\n"
                              "535 5.7.8  https://support.google.com/mail/?p=BadCredentials "
                              "a640c23a62f3a-aa6b4f6c1a2sm123456766b.42 - gsmtp")
            << QStringLiteral("535 5.7.8 Username and Password not accepted. For more information, go to "
                              "5.7.8  https://support.google.com/mail/?p=BadCredentials "
                              "a640c23a62f3a-aa6b4f6c1a2sm123456766b.42 - gsmtp")
            << gmail;
        QTest::newRow("Gmail 534-5.7.9")
            << QStringLiteral(
                   "534-5.7.9 Application-specific password required. For more information, go to\n"
                   "534 5.7.9  https://support.google.com/mail/?p=InvalidSecondFactor "
                   "5b1f17b1804b1-434f0ba6f1dsm1234567f8.11 - gsmtp")
            << QStringLiteral("534 5.7.9 Application-specific password required. For more information, go to "
                              "5.7.9  https://support.google.com/mail/?p=InvalidSecondFactor "
                              "5b1f17b1804b1-434f0ba6f1dsm1234567f8.11 - gsmtp")
            << gmail;
        const QString basicAuth =
            QStringLiteral("550 5.7.30 Basic authentication is not supported for Client Submission.");
        // A one-line reply is quoted exactly as sent.
        QTest::newRow("Microsoft 550 5.7.30") << basicAuth << basicAuth << microsoft;
        const QString disabled = QStringLiteral(
            "535 5.7.139 Authentication unsuccessful, basic authentication is disabled. "
            "[AM0PR02CA0123.eurprd02.prod.outlook.com 2026-12-01T10:00:00.000Z 08DD0A1B2C3D4E5F]");
        QTest::newRow("Microsoft 535 5.7.139, basic authentication") << disabled << disabled << microsoft;
        const QString tenant = QStringLiteral(
            "535 5.7.139 Authentication unsuccessful, SmtpClientAuthentication is disabled for the Tenant. "
            "Visit https://aka.ms/smtp_auth_disabled for more information. "
            "[DB8PR04CA0001.eurprd04.prod.outlook.com 2026-12-01T10:00:00.000Z 08DD0A1B2C3D4E60]");
        QTest::newRow("Microsoft 535 5.7.139, the tenant") << tenant << tenant << microsoft;
        // The same codes from another server say nothing of Google.
        const QString other = QStringLiteral("535 5.7.8 Authentication credentials invalid");
        // Three empty advices: the same code without the rest of the provider's reply brings no
        // advice in any language.
        QTest::newRow("another server's 535 5.7.8") << other << other << QStringLiteral("||");
    }
    void providersRefusalsSayWhatTheProviderNeeds()
    {
        QFETCH(QString, reply);
        QFETCH(QString, shownReply);
        QFETCH(QString, advice);
        SmtpTestServer::Options options;
        // The server answers the login with this reply, so no message is ever taken.
        options.authReply = reply;
        const SmtpTestServer server(options);
        QVERIFY2(server.isRunning(), qPrintable(server.errorText()));

        const QStringList advices = advice.split(QLatin1Char('|'));
        // Order matters, because the i-th language pairs with the i-th advice split from the row.
        const std::pair<QString, QString> languages[] = {
            {QString(), QStringLiteral("The server refused the login: %1")},
            {QStringLiteral("de"), QStringLiteral("Der Server hat die Anmeldung abgelehnt: %1")},
            {QStringLiteral("ru"), QStringLiteral("Сервер отклонил вход: %1")},
        };
        for (std::size_t i = 0; i < std::size(languages); ++i) {
            const auto& [language, refused] = languages[i];
            // install reports the language it put in place, empty for English, so a missing
            // translation fails here rather than in the message comparison.
            QCOMPARE(Translations::install(language.isEmpty() ? QStringList() : QStringList{language}),
                     language);
            // A new message for each language, so every send runs the whole dialogue again.
            const auto message = testMessage(server.port());
            QString shown;
            try {
                message->send();
            } catch (const RuntimeError& error) {
                shown = error.description();
            }
            QString expected = refused.arg(shownReply);
            // Any advice follows the quoted reply after a blank line, with CRLF line ends.
            if (!advices.at(qsizetype(i)).isEmpty())
                expected += QStringLiteral("\r\n\r\n") + advices.at(qsizetype(i));
            QCOMPARE(shown, expected);
        }
        // Puts English back, so later tests do not start translated.
        Translations::install({});
        // No attempt in any language got past the login.
        QCOMPARE(server.receivedMessages().size(), 0);
    }
};

VELLUM_TEST_MAIN(TestSmtpFailures)
#include "TestSmtpFailures.moc"
