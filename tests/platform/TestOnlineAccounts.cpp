/*
 * Checks OnlineAccounts against the desktop's account daemon. initTestCase writes the desktop's
 * account file and stores the secrets of some accounts in the keyring. The tests then list the
 * mail accounts and ask for each account's credentials, comparing status, secret and token flag
 * row by row. withoutOnlineAccounts runs on a bus that lacks the service, and checks that both
 * calls come back empty and quickly. The section names in AccountsFile are the ids that tie
 * together the file, the stored secrets and the test rows.
 */
#include "DesktopAccountsFixture.h"
#include "platform/components/OnlineAccounts.h"

#include <QElapsedTimer>
#include <QTest>
#include <chrono>

using namespace DesktopAccountsFixture;

namespace
{

// The desktop's own account file, as its Settings would write it.
const char* const AccountsFile = R"([Account account_1000_0]
Provider=imap_smtp
Identity=anna@example.org
PresentationIdentity=anna@example.org
Enabled=true
EmailAddress=anna@example.org
Name=Anna
ImapHost=127.0.0.1:1
ImapUserName=anna
ImapUseSsl=false
ImapUseTls=false
ImapAcceptSslErrors=false
SmtpHost=127.0.0.1:2525
SmtpUseAuth=true
SmtpUserName=anna.smtp
SmtpAuthLogin=false
SmtpAuthPlain=true
SmtpUseSsl=false
SmtpUseTls=true
SmtpAcceptSslErrors=false

[Account account_1000_1]
Provider=google
Identity=boris@gmail.com
PresentationIdentity=boris@gmail.com
MailEnabled=true
CalendarEnabled=false
ContactsEnabled=false

[Account account_1000_3]
Provider=google
Identity=cyril@gmail.com
PresentationIdentity=cyril@gmail.com
MailEnabled=true

[Account account_1000_4]
Provider=google
Identity=dora@gmail.com
PresentationIdentity=dora@gmail.com
MailEnabled=true

[Account account_1000_2]
Provider=imap_smtp
Identity=off@example.org
PresentationIdentity=off@example.org
Enabled=false
EmailAddress=off@example.org
Name=Off
ImapHost=127.0.0.1:1
ImapUserName=off
ImapUseSsl=false
ImapUseTls=false
SmtpHost=127.0.0.1
SmtpUseAuth=true
SmtpUserName=off
SmtpAuthPlain=true
SmtpUseSsl=false
SmtpUseTls=false
)";

// Mixes blanks with non-ASCII characters, so credentials only matches it if the secret passes
// through the keyring and the daemon unchanged.
const QString Password = QStringLiteral("s3cret wörd €");
// Stored for account_1000_1 with an hour left, and expected back as that account's access token.
const QString AccessToken = QStringLiteral("ya29.token-of-the-desktop");

// Returns a pointer into accounts for the first entry whose id matches, or nullptr when none does,
// so a test can assert absence as well as read fields. The pointer is valid only while that list
// lives.
const DesktopMailAccount* findAccount(const QList<DesktopMailAccount>& accounts, const QString& id)
{
    for (const DesktopMailAccount& account : accounts)
        if (account.id == id)
            return &account;
    return nullptr;
}

} // namespace

// Run against the real goa-daemon, started by the bus on the first call and
// reading the test home's accounts, with a real keyring on the same bus; but
// withoutOnlineAccounts, which runs on a bus without the service or with none.
class TestOnlineAccounts : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // When this variable is unset, nothing is written or stored; that is the setting
        // withoutOnlineAccounts runs in.
        if (!qEnvironmentVariableIsSet("VELLUM_ONLINE_ACCOUNTS"))
            return;
        QVERIFY(writeAccounts(AccountsFile));
        // account_1000_3 is left without any stored secrets on purpose; that gives its
        // SignInNeeded row.
        QVERIFY(storeSecrets(QStringLiteral("imap_smtp:gen0:account_1000_0"), passwordSecrets(Password)));
        // Google's provider keeps generation 11 of its secrets.
        QVERIFY(storeSecrets(QStringLiteral("google:gen11:account_1000_1"),
                             tokenSecrets(AccessToken, std::chrono::hours(1))));
        // Its token expired an hour ago, so the daemon must renew it; with no network that renewal
        // fails, which gives the Failed row.
        QVERIFY(storeSecrets(QStringLiteral("google:gen11:account_1000_4"),
                             tokenSecrets(QStringLiteral("ya29.expired"), -std::chrono::hours(1))));
    }

    void listsTheAccountsThatSend()
    {
        // Of the five sections, only account_1000_2 is left out: Enabled=false turns its mail off.
        // The token accounts count through MailEnabled=true.
        OnlineAccounts desktop;
        const QList<DesktopMailAccount> accounts = desktop.mailAccounts();
        QCOMPARE(accounts.size(), 4);
        QVERIFY2(!findAccount(accounts, QStringLiteral("account_1000_2")),
                 "mail switched off in the desktop");

        const DesktopMailAccount* password = findAccount(accounts, QStringLiteral("account_1000_0"));
        QVERIFY(password);
        QCOMPARE(password->providerName, QStringLiteral("IMAP and SMTP"));
        QCOMPARE(password->emailAddress, QStringLiteral("anna@example.org"));
        QCOMPARE(password->smtpServer, QStringLiteral("127.0.0.1"));
        QCOMPARE(password->smtpPort, 2525);
        QCOMPARE(password->smtpUserName, QStringLiteral("anna.smtp"));
        QVERIFY(password->smtpUseStartTls);
        QVERIFY(!password->smtpUseSsl);
        QVERIFY(!password->usesAccessToken);

        const DesktopMailAccount* google = findAccount(accounts, QStringLiteral("account_1000_1"));
        QVERIFY(google);
        QCOMPARE(google->providerName, QStringLiteral("Google"));
        QCOMPARE(google->emailAddress, QStringLiteral("boris@gmail.com"));
        // The file names no SMTP host for this account, so the server is expected to come from the
        // provider.
        QCOMPARE(google->smtpServer, QStringLiteral("smtp.gmail.com"));
        QVERIFY(google->usesAccessToken);
    }

    // Each row names an account id and what credentials must give back for it. A removed id, a
    // path-like id and an empty id must all read as NotFound rather than as an error.
    void credentialsComeFromTheAccount_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("secret");
        QTest::addColumn<bool>("isAccessToken");
        QTest::newRow("password account")
            << QStringLiteral("account_1000_0") << int(DesktopAccounts::Found) << Password << false;
        // Fresh enough for the daemon to hand it out from the keyring, without the network.
        QTest::newRow("token account")
            << QStringLiteral("account_1000_1") << int(DesktopAccounts::Found) << AccessToken << true;
        // The keyring holds nothing for it: the desktop wants the user to sign in again.
        QTest::newRow("token account without its secrets")
            << QStringLiteral("account_1000_3") << int(DesktopAccounts::SignInNeeded) << QString() << true;
        // The daemon must renew it and cannot reach Google: not the user's sign-in, nor a missing service.
        QTest::newRow("token account offline with an expired token")
            << QStringLiteral("account_1000_4") << int(DesktopAccounts::Failed) << QString() << true;
        QTest::newRow("mail switched off")
            << QStringLiteral("account_1000_2") << int(DesktopAccounts::NotFound) << QString() << false;
        QTest::newRow("removed from the desktop")
            << QStringLiteral("account_9") << int(DesktopAccounts::NotFound) << QString() << false;
        QTest::newRow("not an account's name")
            << QStringLiteral("account_1000_0/../x") << int(DesktopAccounts::NotFound) << QString() << false;
        QTest::newRow("empty") << QString() << int(DesktopAccounts::NotFound) << QString() << false;
    }
    void credentialsComeFromTheAccount()
    {
        QFETCH(QString, id);
        QFETCH(int, status);
        QFETCH(QString, secret);
        QFETCH(bool, isAccessToken);
        OnlineAccounts desktop;
        const DesktopAccounts::Credentials credentials = desktop.credentials(id);
        QCOMPARE(int(credentials.status), status);
        QCOMPARE(credentials.secret, secret);
        QCOMPARE(credentials.isAccessToken, isAccessToken);
        // Only the Failed row checks detail, which must name the refresh that went wrong; the
        // detail is printed when it does not.
        if (status == DesktopAccounts::Failed)
            QVERIFY2(credentials.detail.contains(QLatin1String("refresh")), qPrintable(credentials.detail));
    }

    void withoutOnlineAccounts()
    {
        // The clock covers the constructor and both calls, so the whole sequence together must
        // stay below one CallTime.
        QElapsedTimer clock;
        clock.start();
        OnlineAccounts desktop;
        QVERIFY(desktop.mailAccounts().isEmpty());
        const DesktopAccounts::Credentials credentials =
            desktop.credentials(QStringLiteral("account_1000_0"));
        // Unavailable sets a missing service apart from NotFound, which means an account that
        // isn't there.
        QCOMPARE(credentials.status, DesktopAccounts::Unavailable);
        QVERIFY(credentials.secret.isEmpty());
        // An absent service answers at once; only a stalled one waits its time.
        QVERIFY(clock.elapsed() < OnlineAccounts::CallTime.count());
    }
};

QTEST_GUILESS_MAIN(TestOnlineAccounts)
#include "TestOnlineAccounts.moc"
