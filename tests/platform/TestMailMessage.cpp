/*
 * Drives SmtpMailMessage against a local SmtpTestServer and checks what the server receives, byte
 * for byte and through the server's own parser. The sends go over plain SMTP, STARTTLS and
 * implicit TLS, and the tests cover headers, bodies and attachments, checks made before
 * connecting, line-break injection, bearer-token sign-in, and failure texts with time limits. Qt
 * Test calls init before each test function and each data row, and cleanup after it, so every row
 * gets a fresh TestEnvironment. Several tests require its data folder to end up empty, so that no
 * spool file is left behind. The tests treat an empty string from sendFailure as a successful
 * send.
 */
#include "SmtpTestServer.h"
#include "TestEnvironment.h"
#include "TestMessages.h"
#include "platform/components/StandardComponents.h"
#include "platform/core/RuntimeError.h"
#include "platform/mail/SmtpMailMessage.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTimer>
#include <optional>

namespace
{

// Expected value of the X-Mailer header, compared verbatim in writesTheHeaders.
const QString Mailer = QStringLiteral("Kestrel - Vellum 1.02.0018");

// The test message, over SSL or not, trusting the test certificate or not.
std::unique_ptr<SmtpMailMessage> messageFor(int port, bool useSSL = false, bool trustTestCertificate = true)
{
    // Starts from the shared test options so the server address, sender, recipient and credentials
    // match what SmtpTestServer expects.
    SmtpMailMessage::Options options = testServerOptions();
    // Clearing the CA file removes trust in the test certificate, so a TLS handshake with the test
    // server should fail verification, as the "untrusted certificate" row expects.
    if (!trustTestCertificate)
        options.caCertificateFile.clear();
    auto message = testMessage(port, options);
    // Set after testMessage so this argument, not the default, decides whether TLS is used.
    message->setUseSSL(useSSL);
    return message;
}

// Every line ends with CRLF and stays within the 998-octet limit.
QString lineProblem(const QByteArray& raw)
{
    // Checked first because it also guarantees that the loop below always finds a '\n' at or after
    // start, so end is never -1.
    if (!raw.endsWith("\r\n"))
        return QStringLiteral("does not end with CRLF");
    qsizetype start = 0;
    while (start < raw.size()) {
        const qsizetype end = raw.indexOf('\n', start);
        // end < 1 catches an LF at offset 0, which has no byte before it that could be a CR.
        if (end < 1 || raw.at(end - 1) != '\r')
            return QStringLiteral("bare LF at %1").arg(end);
        // The length excludes the CRLF; for example, start 0 and end 1000 give 999 octets, which
        // is one over the limit.
        if (end - 1 - start > 998)
            return QStringLiteral("line of %1 octets at %2").arg(end - 1 - start).arg(start);
        // Any CR inside the line other than its final one is reported.
        if (raw.mid(start, end - 1 - start).contains('\r'))
            return QStringLiteral("bare CR in line at %1").arg(start);
        // Moves to the byte after the LF, which is the start of the next line or raw.size() after
        // the last line.
        start = end + 1;
    }
    // An empty string means no problem, so callers compare the result with QString().
    return QString();
}

QByteArray sha256(const QByteArray& data)
{
    // Hex text, so it can be compared directly with the parser's "sha256" string after toLatin1().
    return QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex();
}

QStringList headerNames(const QJsonObject& parsed)
{
    QStringList names;
    // Each entry of "headers" is an array, and only its first element is read, as the header name;
    // repeated headers appear once per entry.
    for (const QJsonValue& entry : parsed.value(QStringLiteral("headers")).toArray())
        names << entry.toArray().at(0).toString();
    return names;
}

// Every file in the folder, hidden ones too: a spool left behind shows here.
QStringList filesIn(const QString& folder)
{
    // QDir built from a path sorts by name, ignoring case, so the returned list has a predictable
    // order.
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
}

// The misbehaviour set up on the test server for each row of reportsFailuresAPersonCanActOn;
// NotListening starts a normal server and destroys it before the send.
enum class Server { Normal, NotListening, RefuseAuth, RefuseRecipient, Silent, NoStartTls };

} // namespace

// Required so that Server can be a QTest column type and be read back with QFETCH.
Q_DECLARE_METATYPE(Server)

class TestMailMessage : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestEnvironment> environment;

private slots:
    // Runs before each test function and each data row, so no row sees files left by another.
    void init() { environment = std::make_unique<TestEnvironment>(); }
    // Releases the environment after each function or row, before the next init.
    void cleanup() { environment.reset(); }

    // Port 0 lets the test server choose a free port; only the implicit TLS row asks for the fixed
    // port 465.
    void deliversOverEachTransport_data()
    {
        QTest::addColumn<bool>("useSSL");
        QTest::addColumn<bool>("implicitTls");
        QTest::addColumn<int>("port");
        // useSSL false sends in the clear, with AUTH.
        QTest::newRow("plain SMTP with AUTH") << false << false << 0;
        // useSSL on a server without implicit TLS means the client must upgrade with STARTTLS.
        QTest::newRow("STARTTLS on another port") << true << false << 0;
        // The server speaks TLS from the first byte, so the client must start TLS before it reads
        // the greeting.
        QTest::newRow("implicit TLS on 465") << true << true << 465;
    }

    void deliversOverEachTransport()
    {
        QFETCH(bool, useSSL);
        QFETCH(bool, implicitTls);
        QFETCH(int, port);
        SmtpTestServer::Options options;
        options.implicitTls = implicitTls;
        options.port = port;
        SmtpTestServer server(options);
        // Only a fixed port can be taken by another program, so only that case is skipped, and
        // only when the server's error says the port is in use.
        if (!server.isRunning() && port != 0 && server.errorText().contains(QLatin1String("in use")))
            QSKIP(qPrintable(QStringLiteral("port %1 is busy: %2").arg(port).arg(server.errorText())));
        QVERIFY2(server.isRunning(), qPrintable(server.errorText()));

        // server.port() is the port actually bound, which differs from the option when that option
        // is 0.
        auto message = messageFor(server.port(), useSSL);
        const QString failure = sendFailure(*message);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));

        const QList<SmtpTestServer::Received> received = server.receivedMessages();
        QCOMPARE(received.size(), 1);
        QCOMPARE(received.first().mailFrom, QStringLiteral("sender@example.com"));
        QCOMPARE(received.first().recipients, QStringList{QStringLiteral("rcpt@example.com")});
        // What the program stores as its copy is exactly what the server got.
        QCOMPARE(message->source().toByteArray(), received.first().raw);
        // The stored source must also keep CRLF line ends and the line-length limit.
        QCOMPARE(lineProblem(message->source().toByteArray()), QString());
        // A successful send must leave nothing in the data folder, not even a hidden spool file.
        QCOMPARE(filesIn(environment->dataFolder()), QStringList());
    }

    void theCopyHoldsTheBytesSent_data()
    {
        // An empty spool folder lets SmtpMailMessage choose its default; the second row points it
        // at /dev/shm, a separate file system.
        QTest::addColumn<QString>("spoolFolder");
        QTest::newRow("spool beside the copy") << QString();
        QTest::newRow("spool on another file system") << QStringLiteral("/dev/shm");
    }

    void theCopyHoldsTheBytesSent()
    {
        QFETCH(QString, spoolFolder);
        // Skips the /dev/shm row where that folder is missing or not writable.
        if (!spoolFolder.isEmpty() && !QFileInfo(spoolFolder).isWritable())
            QSKIP("no second file system to write to");
        SmtpTestServer server;
        QVERIFY2(server.isRunning(), qPrintable(server.errorText()));
        SmtpMailMessage::Options options = testServerOptions();
        options.spoolFolder = spoolFolder;
        const auto sent = testMessage(server.port(), options);
        SmtpMailMessage& message = *sent;
        // A 300,000-character body makes the message large enough that it cannot fit on one line
        // or in a small write.
        message.setBody(QString(300000, QLatin1Char('x')));
        QCOMPARE(sendFailure(message), QString());

        // An older file of the same name is kept; the copy gets a name of its own.
        const QString older = environment->dataFolder() + QStringLiteral("/Mail 2026-05-01 14-03-09.EML");
        // Creates the existing file that the writer must not overwrite.
        QFile old(older);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("older copy");
        old.close();
        QString path = older;
        // writeTextFile takes path by reference and leaves in it the name it actually wrote.
        AtomicTextFileWriter().writeTextFile(path, message.source());
        // The name was taken, so " (2)" is added before the extension.
        QCOMPARE(path, environment->dataFolder() + QStringLiteral("/Mail 2026-05-01 14-03-09 (2).EML"));
        // Reopening the older file shows it still holds its own bytes.
        QVERIFY(old.open(QIODevice::ReadOnly));
        QCOMPARE(old.readAll(), QByteArray("older copy"));
        QFile copy(path);
        QVERIFY(copy.open(QIODevice::ReadOnly));
        // The copy written from source() must equal what the server received.
        QCOMPARE(copy.readAll(), server.receivedMessages().first().raw);
        // ReadUser and WriteUser are masked off and the rest must be exactly owner read and write,
        // so the copy has no group, other or execute bits.
        QCOMPARE(copy.permissions() & ~(QFile::ReadUser | QFile::WriteUser),
                 QFile::ReadOwner | QFile::WriteOwner);
        // The list is sorted by name: " (2).EML" comes before ".EML" because a space (0x20) sorts
        // before a dot (0x2E).
        QCOMPARE(filesIn(environment->dataFolder()),
                 (QStringList{QFileInfo(path).fileName(), QFileInfo(older).fileName()}));
    }

    void aMessageThatCannotBeWrittenWholeIsNotSent_data()
    {
        // expected is a fragment that the failure text must contain, not the whole text.
        QTest::addColumn<QString>("cause");
        QTest::addColumn<QString>("expected");
        QTest::newRow("attachment gone before the send") << "gone"
                                                         << "This file can't be read";
        QTest::newRow("disk full while writing") << "full"
                                                 << "it can't be written to disk";
    }

    void aMessageThatCannotBeWrittenWholeIsNotSent()
    {
        QFETCH(QString, cause);
        QFETCH(QString, expected);
        SmtpTestServer server;
        QVERIFY2(server.isRunning(), qPrintable(server.errorText()));
        auto message = messageFor(server.port());
        const QString path = environment->root() + QStringLiteral("/large.bin");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // A 2 MiB attachment, far larger than the 256 KiB passed to FileSizeLimit in the "full"
        // row.
        QVERIFY(file.write(QByteArray(2 * 1024 * 1024, 'a')) > 0);
        file.close();
        // Attached while the file exists, so addAttachment accepts it.
        message->addAttachment(path);
        // Stays empty in the "gone" row; in the "full" row it holds a FileSizeLimit for the length
        // of the send.
        std::optional<FileSizeLimit> limit;
        if (cause == QLatin1String("gone"))
            QVERIFY(QFile::remove(path));
        else
            limit.emplace(256 * 1024);
        const QString failure = sendFailure(*message);
        // Ends the limit right after the send, before the checks run.
        limit.reset();
        QVERIFY2(failure.contains(expected), qPrintable(failure));
        // Nothing may reach the server when the message could not be written whole.
        QCOMPARE(server.receivedMessages().size(), 0);
        // No source is kept for a message that failed this way.
        QVERIFY(message->source().isEmpty());
        // The failed write must not leave a partial spool file in the data folder.
        QCOMPARE(filesIn(environment->dataFolder()), QStringList());
    }

    void writesTheHeaders()
    {
        SmtpTestServer server;
        QVERIFY2(server.isRunning(), qPrintable(server.errorText()));
        auto message = messageFor(server.port());
        // Two recipients separated by ';', one with a Cyrillic display name; the To header is
        // expected to list them separated by ", ".
        message->setTo(QStringLiteral("Alice Example <alice@example.com>; Иван Петров <ivan@example.ru>"));
        // Cyrillic letters and an emoji, so the subject cannot go out as plain ASCII.
        const QString subject = QStringLiteral("Отчёт за неделю 📈 готов");
        message->setSubject(subject);
        // The Date header has only second resolution, so the check allows two seconds on each side
        // of the send.
        const QDateTime before = QDateTime::currentDateTime().addSecs(-2);
        QCOMPARE(sendFailure(*message), QString());

        const QList<SmtpTestServer::Received> received = server.receivedMessages();
        QCOMPARE(received.size(), 1);
        QCOMPARE(received.first().recipients,
                 (QStringList{QStringLiteral("alice@example.com"), QStringLiteral("ivan@example.ru")}));
        const QByteArray raw = received.first().raw;
        // The header section ends at the first blank line; if there were none, indexOf would
        // return -1 and left(-1) would take the whole message.
        const QByteArray head = raw.left(raw.indexOf("\r\n\r\n"));
        // Every header octet must be below 0x80, so the non-ASCII names and subject must have been
        // encoded.
        for (const char c : head)
            QVERIFY2(static_cast<unsigned char>(c) < 0x80, "the header section is not plain ASCII");

        // The server parses the raw message; on failure the result carries an "error" key, and
        // "defects" lists any problems the parser found.
        const QJsonObject parsed = SmtpTestServer::parseMessage(raw);
        QVERIFY2(!parsed.contains(QStringLiteral("error")), qPrintable(parsed.value("error").toString()));
        QCOMPARE(parsed.value(QStringLiteral("defects")).toArray().size(), 0);
        // header() gives the decoded value, which is why the Cyrillic subject can be compared with
        // the original string.
        QCOMPARE(SmtpTestServer::header(parsed, QStringLiteral("From")),
                 QStringLiteral("Sender <sender@example.com>"));
        QCOMPARE(SmtpTestServer::header(parsed, QStringLiteral("To")),
                 QStringLiteral("Alice Example <alice@example.com>, Иван Петров <ivan@example.ru>"));
        QCOMPARE(SmtpTestServer::header(parsed, QStringLiteral("Subject")), subject);
        QCOMPARE(SmtpTestServer::header(parsed, QStringLiteral("MIME-Version")), QStringLiteral("1.0"));
        QCOMPARE(SmtpTestServer::header(parsed, QStringLiteral("X-Mailer")), Mailer);
        const QString messageId = SmtpTestServer::header(parsed, QStringLiteral("Message-ID"));
        // The Message-ID must be in angle brackets and end with the sender's domain.
        QVERIFY2(messageId.startsWith(QLatin1Char('<')) && messageId.endsWith(QLatin1String("@example.com>")),
                 qPrintable(messageId));
        const QDateTime date =
            QDateTime::fromString(SmtpTestServer::header(parsed, QStringLiteral("Date")), Qt::RFC2822Date);
        QVERIFY(date.isValid());
        QVERIFY(date >= before && date <= QDateTime::currentDateTime().addSecs(2));
        // Without attachments the message is a single text part.
        QCOMPARE(parsed.value(QStringLiteral("content_type")).toString(), QStringLiteral("text/plain"));
        // The charset of the text part must be UTF-8 for the Cyrillic body to survive.
        QVERIFY(
            parsed.value(QStringLiteral("body_content_type")).toString().contains(QLatin1String("utf-8")));
    }

    void keepsTheBodyExactly_data()
    {
        QTest::addColumn<QString>("body");
        QTest::newRow("Cyrillic") << QStringLiteral("Привет!\nЭто письмо — проверка.\n\nС уважением,\nИван");
        // A line holding only "." would end the SMTP DATA phase if it were not escaped; the last
        // line is a lone dot as well.
        QTest::newRow("line holding a single dot") << QStringLiteral("first\n.\nlast\n.");
        // 2,000 characters is over the 998-octet line limit, so the body must be encoded or
        // wrapped rather than sent as it is.
        QTest::newRow("line of 2,000 characters")
            << QStringLiteral("start\n") + QString(2000, QLatin1Char('x')) + QStringLiteral("\nend");
        // U+0416 takes two octets in UTF-8, so this single line is 4,000 octets.
        QTest::newRow("Cyrillic line of 2,000 characters") << QString(2000, QChar(0x0416));
        // Trailing spaces and tabs must come back, not be trimmed.
        QTest::newRow("trailing blanks") << QStringLiteral("blanks   \ntab\t\n  \nlast line  ");
        // An empty body must still make a valid message.
        QTest::newRow("empty") << QString();
    }

    void keepsTheBodyExactly()
    {
        QFETCH(QString, body);
        SmtpTestServer server;
        QVERIFY2(server.isRunning(), qPrintable(server.errorText()));
        auto message = messageFor(server.port());
        message->setBody(body);
        QCOMPARE(sendFailure(*message), QString());

        const QList<SmtpTestServer::Received> received = server.receivedMessages();
        QCOMPARE(received.size(), 1);
        QCOMPARE(lineProblem(received.first().raw), QString());
        const QJsonObject parsed = SmtpTestServer::parseMessage(received.first().raw);
        QVERIFY2(!parsed.contains(QStringLiteral("error")), qPrintable(parsed.value("error").toString()));
        QCOMPARE(parsed.value(QStringLiteral("defects")).toArray().size(), 0);
        // The body travels with CRLF line ends; a reader gives back the text as typed.
        QString seen = parsed.value(QStringLiteral("body")).toString();
        // Line ends are normalised to LF before comparing, since the message carries CRLF.
        seen.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        QCOMPARE(seen, body);
        // A second check on the body's octets themselves, decoded from the base64 the parser
        // reports.
        const QByteArray decoded =
            QByteArray::fromBase64(parsed.value(QStringLiteral("body_base64")).toString().toLatin1());
        QCOMPARE(QString::fromUtf8(decoded).replace(QLatin1String("\r\n"), QLatin1String("\n")), body);
    }

    void keepsTheAttachmentsExactly()
    {
        QTemporaryDir folder;
        // QRandomGenerator with the fixed seed 42 makes the "random" content the same in every
        // run.
        QByteArray binary(3 * 1024 * 1024 + 17, Qt::Uninitialized);
        QRandomGenerator generator(42);
        generator.fillRange(reinterpret_cast<quint32*>(binary.data()), binary.size() / 4);
        const QByteArray text = QStringLiteral("Строка один\nline two\n").toUtf8();
        // A NUL keeps a short piece from being typed as text.
        const QByteArray octets = '\0' + binary;
        // A file to attach, its content, and the content type the parser must report for it.
        struct File {
            QString name;
            QByteArray content;
            QString type;
        };
        // Covers a Cyrillic file name, an empty file and a 3 MiB binary; 57 octets encode to
        // exactly one 76-character base64 line.
        const QList<File> files{
            {QStringLiteral("Отчёт за март 2026.txt"), text, QStringLiteral("text/plain")},
            {QStringLiteral("empty.txt"), QByteArray(), QStringLiteral("text/plain")},
            {QStringLiteral("data.bin"), binary, QStringLiteral("application/octet-stream")},
            // The edges of the encoder's lines and blocks: a last group of one octet, one line, one
            // block of 1024 lines, one octet more.
            {QStringLiteral("one.bin"), octets.left(1), QStringLiteral("application/octet-stream")},
            {QStringLiteral("line.bin"), octets.left(57), QStringLiteral("application/octet-stream")},
            {QStringLiteral("block.bin"), octets.left(57 * 1024), QStringLiteral("application/octet-stream")},
            {QStringLiteral("block and one.bin"), octets.left(57 * 1024 + 1),
             QStringLiteral("application/octet-stream")},
        };

        SmtpTestServer server;
        QVERIFY2(server.isRunning(), qPrintable(server.errorText()));
        auto message = messageFor(server.port());
        // Each file is written to the temporary folder and then attached by its path.
        for (const File& file : files) {
            QFile out(folder.filePath(file.name));
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(file.content);
            out.close();
            message->addAttachment(out.fileName());
        }
        QCOMPARE(sendFailure(*message), QString());

        const QList<SmtpTestServer::Received> received = server.receivedMessages();
        QCOMPARE(received.size(), 1);
        QCOMPARE(lineProblem(received.first().raw), QString());
        // With attachments, the stored copy must still equal the bytes received.
        QCOMPARE(message->source().toByteArray(), received.first().raw);
        const QJsonObject parsed = SmtpTestServer::parseMessage(received.first().raw);
        QVERIFY2(!parsed.contains(QStringLiteral("error")), qPrintable(parsed.value("error").toString()));
        QCOMPARE(parsed.value(QStringLiteral("defects")).toArray().size(), 0);
        QCOMPARE(parsed.value(QStringLiteral("content_type")).toString(), QStringLiteral("multipart/mixed"));
        // The text part still carries the message's own body next to the attachments.
        QCOMPARE(parsed.value(QStringLiteral("body")).toString(), QStringLiteral("Hello"));
        const QJsonArray attachments = parsed.value(QStringLiteral("attachments")).toArray();
        // The attachments must arrive in the order in which they were added.
        QCOMPARE(attachments.size(), files.size());
        for (int i = 0; i < files.size(); ++i) {
            const QJsonObject attachment = attachments.at(i).toObject();
            QCOMPARE(attachment.value(QStringLiteral("filename")).toString(), files.at(i).name);
            QCOMPARE(attachment.value(QStringLiteral("content_type")).toString(), files.at(i).type);
            QCOMPARE(attachment.value(QStringLiteral("encoding")).toString(), QStringLiteral("base64"));
            // The decoded size and hash must match the original exactly, so no octet is lost,
            // added or changed.
            QCOMPARE(attachment.value(QStringLiteral("size")).toInteger(), files.at(i).content.size());
            QCOMPARE(attachment.value(QStringLiteral("sha256")).toString().toLatin1(),
                     sha256(files.at(i).content));
        }
    }

    void refusesAPathThatIsNotAReadableFile_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("missing") << QStringLiteral("no such file.txt");
        QTest::newRow("folder") << QStringLiteral("folder");
    }

    void refusesAPathThatIsNotAReadableFile()
    {
        QFETCH(QString, name);
        QTemporaryDir folder;
        // Creates the folder so that the "folder" row names a directory, while the "missing" row
        // names a path that does not exist.
        QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("folder")));
        const QString path = folder.filePath(name);
        // A default message is enough, since the refusal must happen in addAttachment, before any
        // send.
        SmtpMailMessage message;
        try {
            // Must throw RuntimeError; returning normally fails the test.
            message.addAttachment(path);
            QFAIL("no error raised");
        } catch (const RuntimeError& error) {
            // The description must start with the path followed by a blank line.
            QVERIFY2(error.description().startsWith(path + QStringLiteral("\r\n\r\n")),
                     qPrintable(error.description()));
        }
        // A refused path must not be added to the list.
        QVERIFY(message.attachments().isEmpty());
    }

    void reportsFailuresAPersonCanActOn_data()
    {
        // "expected" is a prefix of the failure text; %1 in it is replaced with the port, and
        // "seconds" is the most the send may take.
        QTest::addColumn<Server>("kind");
        QTest::addColumn<bool>("useSSL");
        QTest::addColumn<bool>("trusted");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("seconds");
        QTest::newRow("nothing listening")
            << Server::NotListening << false << true
            << QStringLiteral("Can't connect to 127.0.0.1 port %1: Connection refused") << 2;
        QTest::newRow("login refused")
            << Server::RefuseAuth << false << true
            << QStringLiteral("The server refused the login: 535 5.7.8 Authentication credentials invalid")
            << 2;
        QTest::newRow("recipient refused")
            << Server::RefuseRecipient << false << true
            << QStringLiteral(
                   "The server refused the recipient <rcpt@example.com>: 550 5.1.1 <rcpt@example.com>: "
                   "Recipient address rejected: User unknown")
            << 2;
        // Allowed 5 seconds because the expected text names a 3-second wait for the greeting.
        QTest::newRow("silent server")
            << Server::Silent << false << true
            << QStringLiteral("The server at 127.0.0.1 port %1 accepted the connection but did not greet "
                              "within 3 seconds.")
            << 5;
        // A normal server, but the client does not trust its certificate; only the start of the
        // message is fixed.
        QTest::newRow("untrusted certificate")
            << Server::Normal << true << false << QStringLiteral("The server's certificate is not trusted: ")
            << 2;
        // useSSL is on but the server does not offer STARTTLS, so the send must stop rather than
        // continue in the clear.
        QTest::newRow("no STARTTLS while SSL is on")
            << Server::NoStartTls << true << true << QStringLiteral("The server does not offer STARTTLS")
            << 2;
    }

    void reportsFailuresAPersonCanActOn()
    {
        QFETCH(Server, kind);
        QFETCH(bool, useSSL);
        QFETCH(bool, trusted);
        QFETCH(QString, expected);
        QFETCH(int, seconds);
        SmtpTestServer::Options options;
        options.refuseAuth = kind == Server::RefuseAuth;
        options.refuseRecipient =
            kind == Server::RefuseRecipient ? QStringLiteral("rcpt@example.com") : QString();
        options.silent = kind == Server::Silent;
        // STARTTLS is offered in every row except NoStartTls.
        options.startTls = kind != Server::NoStartTls;
        // Held by pointer so the NotListening row can destroy the server after learning its port,
        // which leaves a port that refuses connections.
        auto server = std::make_unique<SmtpTestServer>(options);
        QVERIFY2(server->isRunning(), qPrintable(server->errorText()));
        const int port = server->port();
        if (kind == Server::NotListening)
            server.reset();

        // The port is the one the server had, even when the server has been destroyed.
        auto message = messageFor(port, useSSL, trusted);
        QElapsedTimer clock;
        clock.start();
        const QString failure = sendFailure(*message);
        // A failure must be reported within the row's time limit.
        QVERIFY2(clock.elapsed() < seconds * 1000, qPrintable(QString::number(clock.elapsed())));
        // Only rows whose expected text contains %1 have the port filled in.
        QVERIFY2(failure.startsWith(expected.contains(QLatin1String("%1")) ? expected.arg(port) : expected),
                 qPrintable(failure));
        // Only when a server still exists can it be asked what it received.
        if (server)
            QCOMPARE(server->receivedMessages().size(), 0);
    }

    void signsInWithABearerToken_data()
    {
        // offered is the list of mechanisms the server announces, and mechanism is the one the
        // client is expected to use.
        QTest::addColumn<QString>("offered");
        QTest::addColumn<QString>("token");
        QTest::addColumn<QString>("mechanism");
        QTest::addColumn<bool>("delivered");
        const QString token = QStringLiteral("ya29.a0Af-token_value");
        QTest::newRow("XOAUTH2") << QStringLiteral("XOAUTH2") << token << QStringLiteral("XOAUTH2") << true;
        QTest::newRow("OAUTHBEARER") << QStringLiteral("OAUTHBEARER") << token
                                     << QStringLiteral("OAUTHBEARER") << true;
        // With both offered, OAUTHBEARER must be chosen.
        QTest::newRow("both offered: the standard one")
            << QStringLiteral("XOAUTH2 OAUTHBEARER") << token << QStringLiteral("OAUTHBEARER") << true;
        // Gmail answers a refused token with a JSON challenge; curl then gives up on XOAUTH2, while
        // OAUTHBEARER acknowledges it and gets the 535.
        QTest::newRow("refused token, XOAUTH2") << QStringLiteral("XOAUTH2") << QStringLiteral("ya29.expired")
                                                << QStringLiteral("XOAUTH2") << false;
        QTest::newRow("refused token, OAUTHBEARER")
            << QStringLiteral("OAUTHBEARER") << QStringLiteral("ya29.expired")
            << QStringLiteral("OAUTHBEARER") << false;
    }
    // The server accepts only the token set in its options, so "ya29.expired" is refused in both
    // mechanisms.
    void signsInWithABearerToken()
    {
        QFETCH(QString, offered);
        QFETCH(QString, token);
        QFETCH(QString, mechanism);
        QFETCH(bool, delivered);
        SmtpTestServer::Options options;
        options.user = QStringLiteral("anna@example.org");
        options.token = QStringLiteral("ya29.a0Af-token_value");
        options.tokenMechanisms = offered;
        SmtpTestServer server(options);
        QVERIFY2(server.isRunning(), qPrintable(server.errorText()));
        auto message = messageFor(server.port());
        // The user name goes into the AUTH command next to the mechanism.
        message->setUserName(options.user);
        message->setAccessToken(token);

        const QString failure = sendFailure(*message);
        // The token alone signs in: no password goes out by another mechanism.
        QCOMPARE(server.commands().filter(QStringLiteral("AUTH ")),
                 QStringList{QStringLiteral("AUTH %1 anna@example.org").arg(mechanism)});
        // A refused token must not lead to delivery.
        QCOMPARE(server.receivedMessages().size(), delivered ? 1 : 0);
        if (delivered)
            QVERIFY2(failure.isEmpty(), qPrintable(failure));
        else
            QVERIFY2(failure.startsWith(QLatin1String("The server refused the login")), qPrintable(failure));
    }

    void checksTheValuesBeforeConnecting_data()
    {
        // A port of -1 means the running test server's port is used, so only the field under test
        // is wrong.
        QTest::addColumn<QString>("server");
        QTest::addColumn<int>("port");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("expected");
        const QString from = QStringLiteral("sender@example.com");
        const QString to = QStringLiteral("rcpt@example.com");
        QTest::newRow("no server") << QString() << -1 << from << to
                                   << QStringLiteral("No SMTP server is set.");
        QTest::newRow("port 0") << QStringLiteral("127.0.0.1") << 0 << from << to
                                << QStringLiteral("The port 0 is not valid: it must be between 1 and 65535.");
        QTest::newRow("port 65536") << QStringLiteral("127.0.0.1") << 65536 << from << to
                                    << QStringLiteral(
                                           "The port 65536 is not valid: it must be between 1 and 65535.");
        QTest::newRow("server name with a path")
            << QStringLiteral("127.0.0.1/x") << -1 << from << to
            << QStringLiteral("The server name \"127.0.0.1/x\" is not valid.");
        // Only separators and spaces, which leaves no address at all.
        QTest::newRow("no recipient") << QStringLiteral("127.0.0.1") << -1 << from << QStringLiteral(" ; ")
                                      << QStringLiteral("There is no recipient address.");
        QTest::newRow("empty recipient") << QStringLiteral("127.0.0.1") << -1 << from << QString()
                                         << QStringLiteral("There is no recipient address.");
        QTest::newRow("recipient without @")
            << QStringLiteral("127.0.0.1") << -1 << from << QStringLiteral("rcpt@example.com, Ivan")
            << QStringLiteral("The recipient \"Ivan\" is not a valid mail address.");
        QTest::newRow("sender without @")
            << QStringLiteral("127.0.0.1") << -1 << QStringLiteral("sender") << to
            << QStringLiteral("The sender \"sender\" is not a valid mail address.");
        // A sender list with more than one address is refused, even though each address is valid.
        QTest::newRow("two senders")
            << QStringLiteral("127.0.0.1") << -1 << QStringLiteral("a@example.com, b@example.com") << to
            << QStringLiteral("The sender \"a@example.com, b@example.com\" must be one mail address.");
    }

    void checksTheValuesBeforeConnecting()
    {
        QFETCH(QString, server);
        QFETCH(int, port);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, expected);
        SmtpTestServer smtp;
        QVERIFY2(smtp.isRunning(), qPrintable(smtp.errorText()));
        // A negative port picks the live server, so a wrong send would really reach it and show up
        // in receivedMessages.
        auto message = messageFor(port < 0 ? smtp.port() : port);
        message->setServer(server);
        message->setFrom(from);
        message->setTo(to);
        QCOMPARE(sendFailure(*message), expected);
        // Every check fails before connecting, so the server receives nothing and no source is
        // kept.
        QCOMPARE(smtp.receivedMessages().size(), 0);
        QVERIFY(message->source().isEmpty());
    }

    void lineBreaksCannotAddHeadersOrCommands_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("subject");
        // The rows for sender and recipient expect a refusal; the subject rows expect the line
        // breaks to be flattened.
        QTest::addColumn<QString>("seenSubject"); // empty: the message is refused
        const QString from = QStringLiteral("sender@example.com");
        const QString to = QStringLiteral("rcpt@example.com");
        QTest::newRow("Bcc after CRLF in the recipient")
            << from << QStringLiteral("rcpt@example.com\r\nBcc: evil@example.com") << QStringLiteral("Hi")
            << QString();
        QTest::newRow("RCPT command after LF in the recipient")
            << from << QStringLiteral("rcpt@example.com>\nRCPT TO:<evil@example.com") << QStringLiteral("Hi")
            << QString();
        QTest::newRow("header-like recipient")
            << from << QStringLiteral("rcpt@example.com, Bcc: evil@example.com") << QStringLiteral("Hi")
            << QString();
        QTest::newRow("RCPT command after CRLF in the sender")
            << QStringLiteral("sender@example.com>\r\nRCPT TO:<evil@example.com>") << to
            << QStringLiteral("Hi") << QString();
        QTest::newRow("Bcc after LF in the sender")
            << QStringLiteral("Sender <sender@example.com>\nBcc: evil@example.com") << to
            << QStringLiteral("Hi") << QString();
        // CRLF becomes one space: "Hi\r\nBcc: ..." arrives as "Hi Bcc: ...".
        QTest::newRow("Bcc after CRLF in the subject")
            << from << to << QStringLiteral("Hi\r\nBcc: evil@example.com")
            << QStringLiteral("Hi Bcc: evil@example.com");
        // LF gives one space and each CRLF one more, so "yes\r\n\r\nbody" becomes "yes  body",
        // with two spaces.
        QTest::newRow("header after LF in the subject")
            << from << to << QStringLiteral("Hi\nX-Injected: yes\r\n\r\nbody")
            << QStringLiteral("Hi X-Injected: yes  body");
    }

    void lineBreaksCannotAddHeadersOrCommands()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, subject);
        QFETCH(QString, seenSubject);
        SmtpTestServer server;
        QVERIFY2(server.isRunning(), qPrintable(server.errorText()));
        auto message = messageFor(server.port());
        message->setFrom(from);
        message->setTo(to);
        message->setSubject(subject);
        const QString failure = sendFailure(*message);

        const QList<SmtpTestServer::Received> received = server.receivedMessages();
        if (seenSubject.isEmpty()) {
            // Either refusal text is accepted, since a line break may be caught as such or as a
            // bad address.
            QVERIFY2(failure.contains(QLatin1String("line break")) ||
                         failure.contains(QLatin1String("not a valid mail address")),
                     qPrintable(failure));
            QCOMPARE(received.size(), 0);
            return;
        }
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        QCOMPARE(received.size(), 1);
        // Only the real recipient appears, so no injected RCPT TO got through.
        QCOMPARE(received.first().recipients, QStringList{QStringLiteral("rcpt@example.com")});
        const QJsonObject parsed = SmtpTestServer::parseMessage(received.first().raw);
        QCOMPARE(SmtpTestServer::header(parsed, QStringLiteral("Subject")), seenSubject);
        // Every header the message may carry; Bcc and X-Injected are absent, so an injected header
        // fails the loop below.
        const QStringList expectedHeaders{QStringLiteral("From"),
                                          QStringLiteral("To"),
                                          QStringLiteral("Subject"),
                                          QStringLiteral("Date"),
                                          QStringLiteral("Message-Id"),
                                          QStringLiteral("MIME-Version"),
                                          QStringLiteral("X-Mailer"),
                                          QStringLiteral("Content-Type"),
                                          QStringLiteral("Content-Transfer-Encoding")};
        // Compared without case, since the parser may report Message-ID in any case.
        for (const QString& name : headerNames(parsed))
            QVERIFY2(expectedHeaders.contains(name, Qt::CaseInsensitive), qPrintable(name));
        // The body must stay "Hello", so the blank line in the subject did not start a new body.
        QCOMPARE(parsed.value(QStringLiteral("body")).toString(), QStringLiteral("Hello"));
    }

    void keepsTheEventLoopRunningWhileSending()
    {
        SmtpTestServer::Options options;
        // The server waits a second during DATA, so the send takes at least that long.
        options.dataDelaySeconds = 1;
        SmtpTestServer server(options);
        QVERIFY2(server.isRunning(), qPrintable(server.errorText()));
        // TLS is on, so the event loop must also keep running through the STARTTLS exchange.
        auto message = messageFor(server.port(), true);
        int ticks = 0;
        QTimer timer;
        // At 50 ms, 10 ticks need at least 500 ms of timer events during a send that takes over a
        // second.
        timer.setInterval(50);
        // Counts timeouts; they arrive only if sendFailure keeps processing events while it waits.
        connect(&timer, &QTimer::timeout, [&] { ++ticks; });
        timer.start();
        QCOMPARE(sendFailure(*message), QString());
        // Fewer ticks would mean the send blocked the thread.
        QVERIFY2(ticks >= 10, qPrintable(QString::number(ticks)));
        QCOMPARE(server.receivedMessages().size(), 1);
    }
};

VELLUM_TEST_MAIN(TestMailMessage)
#include "TestMailMessage.moc"
