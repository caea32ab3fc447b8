/*
 * Sends typed recipient texts through the real send path to a local SMTP test server, then checks
 * what the server's envelope recorded or the exact refusal shown to the user. One environment and
 * one server serve the whole class: initTestCase creates them and cleanupTestCase releases them in
 * reverse order. Each test builds a fresh message aimed at the server's port. The data-driven test
 * pairs every typed text with either its envelope or its refusal and checks that a refusal sends
 * nothing. Further tests check that groups survive in the To header and that a group is refused as
 * the sender.
 */
#include "SmtpTestServer.h"
#include "TestEnvironment.h"
#include "TestMessages.h"

class TestAddressList : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestEnvironment> environment;
    // Shared by every test and data row, so received messages pile up across them; tests count
    // relative to what was there before.
    std::unique_ptr<SmtpTestServer> server;

private slots:
    void initTestCase()
    {
        environment = std::make_unique<TestEnvironment>();
        server = std::make_unique<SmtpTestServer>();
        // Every test sends through this server, so the whole case stops here if it failed to
        // start, with the server's own error text as the message.
        QVERIFY2(server->isRunning(), qPrintable(server->errorText()));
    }
    void cleanupTestCase()
    {
        // Released in reverse order of creation: the server before the environment.
        server.reset();
        environment.reset();
    }

    // What the server's envelope holds for a recipient text, or the refusal
    // that stops the send before anything goes out.
    void everyPieceBecomesARecipientOrRefusesTheSend_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("envelope");
        QTest::addColumn<QString>("refusal");

        // A sent row carries an empty refusal, which is what the test function uses to tell
        // success rows from refusal rows.
        const auto sent = [](const char* name, const QString& typed, const QStringList& envelope) {
            QTest::newRow(name) << typed << envelope << QString();
        };
        // A refused row carries an empty envelope; only the refusal text is compared.
        const auto refused = [](const char* name, const QString& typed, const QString& refusal) {
            QTest::newRow(name) << typed << QStringList() << refusal;
        };
        const QString invalid = QStringLiteral("The recipient \"%1\" is not a valid mail address.");

        sent("one address", QStringLiteral("alice@example.org"), {QStringLiteral("alice@example.org")});
        sent("comma and semicolon", QStringLiteral("alice@example.org, bob@example.org; carol@example.org"),
             {QStringLiteral("alice@example.org"), QStringLiteral("bob@example.org"),
              QStringLiteral("carol@example.org")});
        sent("quoted name with a comma",
             QStringLiteral("\"Smith, Bob\" <bob@example.org>, alice@example.org"),
             {QStringLiteral("bob@example.org"), QStringLiteral("alice@example.org")});
        // Without quotes the comma still does not split "Smith" off as a piece of its own; both
        // addresses go out.
        sent("unquoted name with a comma", QStringLiteral("Smith, Bob <bob@example.org>, alice@example.org"),
             {QStringLiteral("bob@example.org"), QStringLiteral("alice@example.org")});
        sent("name in another script", QStringLiteral("Анна <anna@example.org>"),
             {QStringLiteral("anna@example.org")});
        sent("comment as the name", QStringLiteral("bob@example.org (Bob Smith)"),
             {QStringLiteral("bob@example.org")});
        sent("semicolon inside a quoted name", QStringLiteral("\"Bob; Jr.\" <bob@example.org>"),
             {QStringLiteral("bob@example.org")});
        sent("empty pieces between", QStringLiteral("alice@example.org,, ;bob@example.org,"),
             {QStringLiteral("alice@example.org"), QStringLiteral("bob@example.org")});
        // A repeated address is sent once, even when the second copy carries a display name.
        sent("same address twice", QStringLiteral("alice@example.org, Alice <alice@example.org>"),
             {QStringLiteral("alice@example.org")});
        // The envelope holds the domain in its ASCII form, not as typed.
        sent("international domain", QStringLiteral("bob@bücher.example"),
             {QStringLiteral("bob@xn--bcher-kva.example")});
        sent("IPv4 literal", QStringLiteral("a@[192.0.2.1]"), {QStringLiteral("a@[192.0.2.1]")});
        sent("IPv6 literal", QStringLiteral("a@[IPv6:2001:db8::1]"),
             {QStringLiteral("a@[IPv6:2001:db8::1]")});

        // A good address before the broken piece does not make the send go out; the refusal quotes
        // only the broken piece.
        refused("incomplete name and address after a good one",
                QStringLiteral("alice@example.org, Bob Smith <bob@"),
                invalid.arg(QStringLiteral("Bob Smith <bob@")));
        refused("trailing address without domain", QStringLiteral("alice@example.org, bob@"),
                invalid.arg(QStringLiteral("bob@")));
        refused("name alone after a good address", QStringLiteral("alice@example.org, Bob Smith"),
                invalid.arg(QStringLiteral("Bob Smith")));
        refused("word after a good address", QStringLiteral("alice@example.org, bob"),
                invalid.arg(QStringLiteral("bob")));
        refused("two at signs after a good address", QStringLiteral("alice@example.org, bob@@example.org"),
                invalid.arg(QStringLiteral("bob@@example.org")));
        refused("brackets without domain after a good address", QStringLiteral("alice@example.org, <bob@>"),
                invalid.arg(QStringLiteral("<bob@>")));
        refused("unclosed bracket", QStringLiteral("Bob <bob@example.org"),
                invalid.arg(QStringLiteral("Bob <bob@example.org")));
        // With no separator to split on, the whole text is one piece, so the refusal quotes all of
        // it.
        refused("text after the bracket", QStringLiteral("Bob <bob@example.org> carol@example.org"),
                invalid.arg(QStringLiteral("Bob <bob@example.org> carol@example.org")));
        refused("two addresses without a separator", QStringLiteral("alice@example.org bob@example.org"),
                invalid.arg(QStringLiteral("alice@example.org bob@example.org")));
        refused("empty label in the domain", QStringLiteral("bob@example..org"),
                invalid.arg(QStringLiteral("bob@example..org")));
        // Group members join the envelope; the group's name adds nothing to it.
        sent("group", QStringLiteral("friends: a@example.org, b@example.org;"),
             {QStringLiteral("a@example.org"), QStringLiteral("b@example.org")});
        sent("empty group beside an address", QStringLiteral("undisclosed-recipients:;, c@example.org"),
             {QStringLiteral("c@example.org")});
        sent("group between addresses",
             QStringLiteral("a@example.org, \"The Team\": Bob <b@example.org>; c@example.org"),
             {QStringLiteral("a@example.org"), QStringLiteral("b@example.org"),
              QStringLiteral("c@example.org")});
        sent("colon in a name without a group", QStringLiteral("Re: Bob <bob@example.org>"),
             {QStringLiteral("bob@example.org")});
        // A group with no members counts as no recipient at all, the same refusal as an empty
        // text.
        refused("empty group alone", QStringLiteral("undisclosed-recipients:;"),
                QStringLiteral("There is no recipient address."));
        refused("group without a name", QStringLiteral(": a@example.org;"),
                invalid.arg(QStringLiteral(": a@example.org;")));
        refused("group named by an address", QStringLiteral("x@example.org: a@example.org;"),
                invalid.arg(QStringLiteral("x@example.org: a@example.org;")));
        // A bad member inside a group is quoted alone, not with the group around it.
        refused("bad member of a group", QStringLiteral("friends: a@example.org, b@;"),
                invalid.arg(QStringLiteral("b@")));
        // 65 octets, one past the 64 allowed for a local part.
        refused("local part over 64 octets", QString(65, QLatin1Char('a')) + QStringLiteral("@example.org"),
                invalid.arg(QString(65, QLatin1Char('a')) + QStringLiteral("@example.org")));
        // 10 + 1 + 63 + 1 + 63 + 1 + 63 + 1 + 54 + 4 = 261 characters, over 254, while no single
        // label is longer than 63.
        const QString longAddress = QString(10, QLatin1Char('a')) + QLatin1Char('@') + QString(63, 'b') +
                                    QLatin1Char('.') + QString(63, 'c') + QLatin1Char('.') +
                                    QString(63, 'd') + QLatin1Char('.') + QString(54, 'e') +
                                    QStringLiteral(".org");
        // A long piece is quoted by its first 200 characters followed by "...".
        refused("address over 254 octets", longAddress,
                invalid.arg(longAddress.left(200) + QStringLiteral("...")));
        refused("link typed as an address", QStringLiteral("mailto:bob@example.org"),
                invalid.arg(QStringLiteral("mailto:bob@example.org")));
        refused("literal that is no address", QStringLiteral("a@[x>y]"),
                invalid.arg(QStringLiteral("a@[x>y]")));
        refused("IPv4 literal out of range", QStringLiteral("a@[300.1.1.1]"),
                invalid.arg(QStringLiteral("a@[300.1.1.1]")));
        refused("IPv6 literal that is none", QStringLiteral("a@[IPv6:nothex]"),
                invalid.arg(QStringLiteral("a@[IPv6:nothex]")));
        // A control character gets its own message; the whole text is quoted, with the NUL shown
        // as U+FFFD.
        refused(
            "NUL before the second address",
            QStringLiteral("good@example.org, ") + QChar(0) + "evil@example.org",
            QStringLiteral("The recipient \"good@example.org, \uFFFDevil@example.org\" contains a control "
                           "character (shown as \uFFFD), which can't be sent."));
        // An empty text and a text of separators and blanks alone give the same refusal.
        refused("nothing", QString(), QStringLiteral("There is no recipient address."));
        refused("separators only", QStringLiteral(" , ; "), QStringLiteral("There is no recipient address."));
    }
    void everyPieceBecomesARecipientOrRefusesTheSend()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, envelope);
        QFETCH(QString, refusal);

        // A fresh message per row, so the recipients of one row never carry into the next.
        const auto message = testMessage(server->port());
        message->setTo(typed);

        // Counted now because earlier rows and tests have already sent to the same server.
        const qsizetype before = server->receivedMessages().size();
        // sendFailure yields an empty string on success, so one comparison covers both kinds of
        // row.
        QCOMPARE(sendFailure(*message), refusal);
        const QList<SmtpTestServer::Received> received = server->receivedMessages();
        // One message arrives on success and none on refusal: a refusal stops the send before
        // anything goes out.
        QCOMPARE(received.size(), before + (refusal.isEmpty() ? 1 : 0));
        // The envelope is compared in order, so the order of the typed pieces is kept.
        if (refusal.isEmpty())
            QCOMPARE(received.last().recipients, envelope);
    }

    // Groups stay groups for the readers of the message.
    void groupsInTheToHeader_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QByteArray>("header");
        QTest::newRow("group") << "friends: a@example.org, b@example.org;"
                               << QByteArray("To: friends: a@example.org, b@example.org;");
        // The empty group tells the readers they were not alone; it adds no recipient.
        QTest::newRow("empty group and an address")
            << "undisclosed-recipients:;, Carl <c@example.org>"
            << QByteArray("To: undisclosed-recipients:;, Carl <c@example.org>");
        // The empty group is written as "nobody:;" and joined to the next address by ", ",
        // whatever the blank typed before the semicolon.
        QTest::newRow("address, empty group, address")
            << "a@example.org, nobody: ; Carl <c@example.org>"
            << QByteArray("To: a@example.org, nobody:;, Carl <c@example.org>");
        // The quotes around the group name are dropped when the header is written.
        QTest::newRow("quoted group name") << "\"The Team\": b@example.org; c@example.org"
                                           << QByteArray("To: The Team: b@example.org;, c@example.org");
    }
    void groupsInTheToHeader()
    {
        QFETCH(QString, typed);
        QFETCH(QByteArray, header);
        const auto message = testMessage(server->port());
        message->setTo(typed);
        // Every row here must send; the header is checked on the message that arrived last.
        QCOMPARE(sendFailure(*message), QString());
        const QByteArray raw = server->receivedMessages().last().raw;
        // The CRLF on both sides makes the match a whole header line; on failure the first 600
        // bytes of the message are shown.
        QVERIFY2(raw.contains("\r\n" + header + "\r\n"), raw.left(600).constData());
        // An empty group must not add an empty recipient to the envelope.
        QVERIFY(!server->receivedMessages().last().recipients.contains(QString()));
    }

    // A group is refused as the sender even when it holds just one address.
    void aGroupIsNoSender()
    {
        const auto message = testMessage(server->port());
        message->setFrom(QStringLiteral("me: me@example.org;"));
        QCOMPARE(sendFailure(*message),
                 QStringLiteral("The sender \"me: me@example.org;\" must be one mail address."));
    }
};

VELLUM_TEST_MAIN(TestAddressList)
#include "TestAddressList.moc"
