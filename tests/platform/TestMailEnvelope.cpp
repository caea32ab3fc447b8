/*
 * Sends messages through SmtpMailMessage to a local SmtpTestServer and checks what the server
 * recorded. Neither the header nor the commands may name this machine's host or user, and the raw
 * message may not contain its paths. The SIZE parameter must equal the bytes actually sent, and a
 * message over the server's limit must be refused before DATA, with a sentence the user can read.
 * An address whose local part is not ASCII is refused unless the server offers SMTPUTF8.
 */
#include "SmtpTestServer.h"
#include "TestEnvironment.h"
#include "TestMessages.h"
#include "platform/mail/SmtpMailMessage.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSysInfo>
#include <QTemporaryDir>
#include <pwd.h>
#include <unistd.h>

// What the server is told besides the message: the EHLO argument and the MAIL
// parameters, as the test server recorded them, refused commands included.

namespace
{

QByteArray headerSection(const QByteArray& raw)
{
    // The header ends at the first empty line, CRLF CRLF.
    return raw.left(raw.indexOf("\r\n\r\n"));
}

// A word of the text that stands alone, not a piece of a longer one.
bool containsWord(const QString& text, const QString& word)
{
    // An empty word is never found, so an unknown user name cannot match every text.
    if (word.isEmpty())
        return false;
    // Letters, digits, "_" and "-" count as part of a word, so "host" is not found in "localhost".
    // The word is escaped, so the dots in a host name match only dots.
    const QRegularExpression pattern(QStringLiteral("(^|[^A-Za-z0-9_-])") + QRegularExpression::escape(word) +
                                     QStringLiteral("($|[^A-Za-z0-9_-])"));
    return pattern.match(text).hasMatch();
}

QString userName()
{
    const passwd* user = getpwuid(getuid());
    // getpwuid can return null; the empty name this gives is never found by containsWord.
    return user ? QString::fromLocal8Bit(user->pw_name) : QString();
}

QString writeFile(const QTemporaryDir& folder, const QString& name, const QByteArray& content)
{
    QFile file(folder.filePath(name));
    // A short write counts as a failure too; any failure gives an empty path.
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        return QString();
    return file.fileName();
}

QByteArray randomBytes(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    // Seeded with the size, so a given size gives the same bytes on every run; each generated
    // 32-bit value is cut to its low byte.
    QRandomGenerator generator(size);
    for (char& c : bytes)
        c = char(generator.generate());
    return bytes;
}

} // namespace

class TestMailEnvelope : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestEnvironment> environment;

private slots:
    void init() { environment = std::make_unique<TestEnvironment>(); }
    void cleanup() { environment.reset(); }

    void namesNothingOfThisMachine_data()
    {
        QTest::addColumn<bool>("useSSL");
        QTest::addColumn<QString>("sender");
        QTest::addColumn<QString>("messageIdDomain");
        QTest::newRow("plain") << false << QStringLiteral("Sender <sender@example.com>")
                               << QStringLiteral("example.com");
        // Here the Message-ID domain is the address literal, brackets included.
        QTest::newRow("STARTTLS, sender at an address literal")
            << true << QStringLiteral("me@[192.0.2.1]") << QStringLiteral("[192.0.2.1]");
    }
    void namesNothingOfThisMachine()
    {
        QFETCH(bool, useSSL);
        QFETCH(QString, sender);
        QFETCH(QString, messageIdDomain);
        SmtpTestServer server;
        QVERIFY2(server.isRunning(), qPrintable(server.errorText()));
        auto message = testMessage(server.port());
        message->setUseSSL(useSSL);
        message->setFrom(sender);
        QTemporaryDir folder;
        const QString path = writeFile(folder, QStringLiteral("notes.txt"), "notes\n");
        message->addAttachment(path);
        QCOMPARE(sendFailure(*message), QString());

        const QStringList commands = server.commands();
        const QStringList greetings = commands.filter(QRegularExpression(QStringLiteral("^EHLO ")));
        // With STARTTLS the client greets a second time after TLS starts, so two EHLO commands are
        // expected.
        QCOMPARE(greetings.size(), useSSL ? 2 : 1);
        for (const QString& greeting : greetings)
            QCOMPARE(greeting, QStringLiteral("EHLO [127.0.0.1]"));

        const QByteArray raw = server.receivedMessages().first().raw;
        const QString header = QString::fromUtf8(headerSection(raw));
        const QString transcript = commands.join(QLatin1Char('\n'));
        for (const QString& local : {QSysInfo::machineHostName(), userName()}) {
            QVERIFY2(!containsWord(header, local), qPrintable(local + QStringLiteral(" in\n") + header));
            QVERIFY2(!containsWord(transcript, local),
                     qPrintable(local + QStringLiteral(" in\n") + transcript));
        }
        // These are checked in the raw bytes, body and attachment headers included, so an
        // attachment's name must not carry its folder.
        for (const QString& path : {QDir::homePath(), folder.path(), environment->dataFolder()})
            QVERIFY2(!raw.contains(path.toUtf8()), qPrintable(path));
        // The Message-ID domain is taken from the sender's address, not from this machine.
        const QRegularExpression messageId(QStringLiteral("\r\nMessage-ID: <[^@>]+@([^>]+)>\r\n"),
                                           QRegularExpression::CaseInsensitiveOption);
        const QRegularExpressionMatch found = messageId.match(QString::fromUtf8(raw));
        QVERIFY2(found.hasMatch(), qPrintable(header));
        QCOMPARE(found.captured(1), messageIdDomain);
    }

    // The declared size is the size sent, to the octet, whatever the attachments' sizes: the base64
    // lines of a file are counted, not encoded, before the upload.
    void declaresTheExactSize_data()
    {
        QTest::addColumn<QList<qsizetype>>("sizes");
        QTest::addColumn<QString>("body");
        QTest::newRow("no attachment") << QList<qsizetype>{} << QStringLiteral("Hello");
        QTest::newRow("empty body, no attachment") << QList<qsizetype>{} << QString();
        QTest::newRow("around one base64 line")
            << QList<qsizetype>{0, 1, 2, 3, 56, 57, 58, 114} << QStringLiteral("Hello\n");
        // 57 000 + 13 bytes make 1000 full lines plus a short one; the Cyrillic body has more
        // bytes than characters.
        QTest::newRow("large files") << QList<qsizetype>{57 * 1000 + 13, 1 << 20} << QStringLiteral("Привет");
    }
    void declaresTheExactSize()
    {
        QFETCH(QList<qsizetype>, sizes);
        QFETCH(QString, body);
        SmtpTestServer::Options options;
        // A 10 MB limit is high enough that every row is accepted.
        options.sizeLimit = 10 * 1024 * 1024;
        SmtpTestServer server(options);
        QVERIFY2(server.isRunning(), qPrintable(server.errorText()));
        auto message = testMessage(server.port());
        message->setBody(body);
        QTemporaryDir folder;
        for (const qsizetype size : sizes)
            message->addAttachment(
                writeFile(folder, QStringLiteral("file %1.bin").arg(size), randomBytes(size)));
        // A saved message goes with its line ends made CRLF: measured whole.
        if (!sizes.isEmpty())
            message->addAttachment(writeFile(folder, QStringLiteral("saved.eml"),
                                             "From: a@example.com\nSubject: x\n\nline\nline\n"));
        QCOMPARE(sendFailure(*message), QString());

        const SmtpTestServer::Received received = server.receivedMessages().first();
        // SIZE must be the only MAIL parameter, and it must equal the number of bytes received.
        QCOMPARE(received.mailOptions, QStringList{QStringLiteral("SIZE=%1").arg(received.raw.size())});
    }

    void refusesAMessageOverTheLimitBeforeItsData()
    {
        SmtpTestServer::Options options;
        options.sizeLimit = 1024 * 1024;
        SmtpTestServer server(options);
        QVERIFY2(server.isRunning(), qPrintable(server.errorText()));
        auto message = testMessage(server.port());
        QTemporaryDir folder;
        message->addAttachment(writeFile(folder, QStringLiteral("photos.zip"), randomBytes(3 * 1024 * 1024)));
        // The 3 MiB file becomes 4 194 304 base64 characters, plus a CRLF after every 76 of them,
        // about 4.11 MiB in all, against a 1 MiB limit.
        QCOMPARE(sendFailure(*message),
                 QStringLiteral("The server takes messages of up to 1.00 MB; this one is 4.11 MB, attached "
                                "files growing by a third on the way. Send fewer or smaller attachments."));
        const QStringList commands = server.commands();
        QVERIFY2(!commands.isEmpty(), "the server was never reached");
        // The server was reached, yet no DATA followed: the refusal came from comparing the size
        // before the upload.
        QVERIFY2(commands.filter(QStringLiteral("DATA")).isEmpty(), qPrintable(commands.join(u'\n')));
        QCOMPARE(server.receivedMessages().size(), 0);
    }

    // Without SMTPUTF8 the server can't take such an address: the user reads why, in our words.
    void nonAsciiAddress_data()
    {
        QTest::addColumn<bool>("offered");
        QTest::addColumn<QString>("sender");
        QTest::addColumn<QString>("recipient");
        QTest::addColumn<QString>("refusal");
        const QString sentence = QStringLiteral(
            "The address <%1> contains characters outside ASCII, and the server does not take such "
            "addresses (it does not offer SMTPUTF8). Use another address or another server.");
        QTest::newRow("recipient, not offered")
            << false << QStringLiteral("sender@example.com") << QStringLiteral("Иван <иван@example.com>")
            << sentence.arg(QStringLiteral("иван@example.com"));
        QTest::newRow("sender, not offered")
            << false << QStringLiteral("josé@example.com") << QStringLiteral("rcpt@example.com")
            << sentence.arg(QStringLiteral("josé@example.com"));
        QTest::newRow("offered") << true << QStringLiteral("sender@example.com")
                                 << QStringLiteral("Иван <иван@example.com>") << QString();
        // Only a non-ASCII local part is refused; with only the domain outside ASCII, the message
        // is still sent.
        QTest::newRow("non-ASCII domain, not offered") << false << QStringLiteral("sender@example.com")
                                                       << QStringLiteral("bob@bücher.example") << QString();
    }
    void nonAsciiAddress()
    {
        QFETCH(bool, offered);
        QFETCH(QString, sender);
        QFETCH(QString, recipient);
        QFETCH(QString, refusal);
        SmtpTestServer::Options options;
        options.offerSmtpUtf8 = offered;
        SmtpTestServer server(options);
        QVERIFY2(server.isRunning(), qPrintable(server.errorText()));
        auto message = testMessage(server.port());
        message->setFrom(sender);
        message->setTo(recipient);
        QCOMPARE(sendFailure(*message), refusal);
        QCOMPARE(server.receivedMessages().size(), refusal.isEmpty() ? 1 : 0);
        // On a refusal neither MAIL nor DATA went out, so the address is checked before the
        // envelope begins.
        if (!refusal.isEmpty())
            QCOMPARE(server.commands().filter(QRegularExpression(QStringLiteral("^(MAIL|DATA)"))),
                     QStringList());
    }
};

VELLUM_TEST_MAIN(TestMailEnvelope)
#include "TestMailEnvelope.moc"
