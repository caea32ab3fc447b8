#include "ComposerFixture.h"
#include "DesktopAccountsFixture.h"
#include "TestServerComponents.h"
#include "platform/ui/MessageBox.h"

#include <QFile>
#include <QSettings>

using namespace DesktopAccountsFixture;

namespace
{

const QString Password = QStringLiteral("s3cret wörd");

// The desktop's account file: a password account on the test server, an
// OAuth2 account whose secrets the keyring does not hold, and one whose token
// has expired, which the daemon cannot renew offline.
QByteArray accountsFile(int port)
{
    return QStringLiteral(R"([Account account_1000_0]
Provider=imap_smtp
Identity=sender@example.org
PresentationIdentity=sender@example.org
Enabled=true
EmailAddress=sender@example.org
Name=Sender
ImapHost=127.0.0.1:1
ImapUserName=sender
ImapUseSsl=false
ImapUseTls=false
SmtpHost=127.0.0.1:%1
SmtpUseAuth=true
SmtpUserName=sender.smtp
SmtpAuthPlain=true
SmtpUseSsl=false
SmtpUseTls=false

[Account account_1000_1]
Provider=google
Identity=boris@gmail.com
PresentationIdentity=boris@gmail.com
MailEnabled=true

[Account account_1000_2]
Provider=google
Identity=dora@gmail.com
PresentationIdentity=dora@gmail.com
MailEnabled=true
)")
        .arg(port)
        .toUtf8();
}

} // namespace

// The real goa-daemon and keyring on the test's own bus hand the send its password.
class TestDesktopAccountSend : public QObject
{
    Q_OBJECT
    std::unique_ptr<SmtpTestServer> server;
    std::unique_ptr<TestEnvironment> environment;

private slots:
    void initTestCase()
    {
        SmtpTestServer::Options options;
        options.user = QStringLiteral("sender.smtp");
        options.password = Password;
        server = std::make_unique<SmtpTestServer>(options);
        QVERIFY2(server->isRunning(), qPrintable(server->errorText()));

        // Read by goa-daemon when the bus starts it, from the home the bus was given.
        QVERIFY(writeAccounts(accountsFile(server->port())));
        QVERIFY(storeSecrets(QStringLiteral("imap_smtp:gen0:account_1000_0"), passwordSecrets(Password)));
        // Expired an hour ago: the daemon goes to Google for a new one.
        QVERIFY(storeSecrets(QStringLiteral("google:gen11:account_1000_2"),
                             tokenSecrets(QStringLiteral("ya29.old"), -std::chrono::hours(1))));
    }
    void init()
    {
        environment = std::make_unique<TestEnvironment>();
        ComponentFactory::install(std::make_unique<TestServerComponents>());
    }
    void cleanup()
    {
        ComponentFactory::install(nullptr);
        environment.reset();
    }
    void cleanupTestCase() { server.reset(); }

    void sendsWithTheAccountsPassword()
    {
        ComposerFixture composer;
        fillForTestServer(composer, *server);
        MailSettings::UserName = QStringLiteral("sender.smtp");
        MailSettings::Password.clear();
        MailSettings::DesktopAccount = QStringLiteral("account_1000_0");
        composer.button("cmdSend")->click();
        QTRY_VERIFY(composer.window.isNull() || !composer.window->isVisible());
        QCOMPARE(server->receivedMessages().size(), 1);

        // The choice is kept; the password stays the desktop's.
        QSettings stored(environment->settingsFile(), QSettings::IniFormat);
        QCOMPARE(stored.value(QStringLiteral("Server settings/Desktop account")).toString(),
                 QStringLiteral("account_1000_0"));
        QCOMPARE(stored.value(QStringLiteral("Server settings/Password")).toString(), QString());
        QFile file(environment->settingsFile());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(!file.readAll().contains(Password.toUtf8()));
    }

    void aPasswordSendAddsNoKey()
    {
        SmtpTestServer passwordServer;
        QVERIFY2(passwordServer.isRunning(), qPrintable(passwordServer.errorText()));
        ComposerFixture composer;
        fillForTestServer(composer, passwordServer);
        MailSettings::DesktopAccount.clear();
        composer.button("cmdSend")->click();
        QTRY_VERIFY(composer.window.isNull() || !composer.window->isVisible());
        QCOMPARE(passwordServer.receivedMessages().size(), 1);
        QSettings stored(environment->settingsFile(), QSettings::IniFormat);
        QVERIFY(stored.contains(QStringLiteral("Server settings/SMTP server")));
        QVERIFY(!stored.contains(QStringLiteral("Server settings/Desktop account")));
    }

    void anAccountThatCannotSignInSaysWhatToDo_data()
    {
        QTest::addColumn<QString>("account");
        QTest::addColumn<QString>("sentence");
        QTest::newRow("no token in the desktop")
            << QStringLiteral("account_1000_1")
            << QStringLiteral("sign in again: open Settings, Online Accounts");
        // Not the user's sign-in, nor a missing service: the desktop says what failed.
        QTest::newRow("token the desktop cannot renew offline")
            << QStringLiteral("account_1000_2")
            << QStringLiteral("could not give the account's password or token for this send:\r\n\r\n"
                              "Failed to refresh access token");
        QTest::newRow("gone from the desktop")
            << QStringLiteral("account_9") << QStringLiteral("Choose the server again in the settings.");
    }
    void anAccountThatCannotSignInSaysWhatToDo()
    {
        QFETCH(QString, account);
        QFETCH(QString, sentence);
        ComposerFixture composer;
        fillForTestServer(composer, *server);
        MailSettings::Password.clear();
        MailSettings::DesktopAccount = account;
        const int before = server->receivedMessages().size();
        composer.button("cmdSend")->click();
        QTRY_COMPARE(MessageBox::shown().size(), 1);
        QVERIFY2(MessageBox::shown().first().text.contains(sentence),
                 qPrintable(MessageBox::shown().first().text));
        // Nothing went out and the message stays for another try.
        QVERIFY(composer.window->isVisible());
        QCOMPARE(composer.txtMessage()->toPlainText(), QStringLiteral("Hello"));
        QCOMPARE(server->receivedMessages().size(), before);
    }
};

QTEST_MAIN(TestDesktopAccountSend)
#include "TestDesktopAccountSend.moc"
