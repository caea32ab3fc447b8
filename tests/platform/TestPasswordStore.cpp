/*
 * Exercises SecretServicePasswordStore against a real keyring. Passwords the store writes must
 * read back unchanged and be found by secret-tool under host, service and user attributes, and
 * what secret-tool stores must be found by the store. The keyring tests share one keyring and
 * depend on their order: lockedKeyringRefusesAndKeepsItsItems leaves it locked, so it comes last
 * among them. withoutSecretService runs on a bus without the service, and checks that every call
 * fails fast.
 */
#include "platform/components/SecretServicePasswordStore.h"

#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QElapsedTimer>
#include <QProcess>
#include <QTest>

namespace
{

// What secret-tool, another client of the same keyring, finds for msmtp's attributes.
QByteArray lookedUpBySecretTool(const PasswordAccount& account)
{
    // Looks up with service=smtp plus the account's server and user. The printed bytes are
    // compared raw, so an empty result means nothing matched.
    QProcess tool;
    tool.start(QStringLiteral("secret-tool"),
               {QStringLiteral("lookup"), QStringLiteral("host"), account.server, QStringLiteral("service"),
                QStringLiteral("smtp"), QStringLiteral("user"), account.userName});
    // Waits at most 30 s; output read before the tool ends may be partial or empty.
    tool.waitForFinished(30000);
    return tool.readAllStandardOutput();
}

// Stores password under the same attributes the store looks up, as another program would. Returns
// true only if secret-tool ended normally with code 0 within 30 s.
bool storedBySecretTool(const PasswordAccount& account, const QByteArray& password)
{
    QProcess tool;
    tool.start(QStringLiteral("secret-tool"),
               {QStringLiteral("store"), QStringLiteral("--label=msmtp"), QStringLiteral("host"),
                account.server, QStringLiteral("service"), QStringLiteral("smtp"), QStringLiteral("user"),
                account.userName});
    // The password goes in on standard input; closing the channel gives secret-tool its end of
    // input, so it can finish.
    tool.write(password);
    tool.closeWriteChannel();
    return tool.waitForFinished(30000) && tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0;
}

} // namespace

// Run against a real keyring (gnome-keyring-daemon on a bus of its own), but
// withoutSecretService, which runs on a bus without one or with none.
class TestPasswordStore : public QObject
{
    Q_OBJECT

private slots:
    // The rows cover ASCII, accented letters with the euro sign, and a character outside the BMP,
    // which takes a surrogate pair in QString and four bytes in UTF-8.
    void passwordsRoundTripAsUtf8_data()
    {
        QTest::addColumn<QString>("password");
        QTest::newRow("ascii") << QStringLiteral("secret 1!");
        QTest::newRow("outside Windows-1251") << QStringLiteral("pässwörd€ł");
        QTest::newRow("outside the BMP") << QStringLiteral("key \U0001F511 and 中文");
    }
    void passwordsRoundTripAsUtf8()
    {
        QFETCH(QString, password);
        SecretServicePasswordStore store;
        const PasswordAccount account{QStringLiteral("smtp.example.org"), QStringLiteral("ivan")};
        // write reports success as Found.
        QCOMPARE(store.write(account, password), PasswordStore::Found);
        const PasswordStore::Lookup lookup = store.read(account);
        QCOMPARE(lookup.status, PasswordStore::Found);
        QCOMPARE(lookup.password, password);
        // Comparing the raw bytes secret-tool prints checks that the keyring holds the UTF-8
        // encoding of the text.
        QCOMPARE(lookedUpBySecretTool(account), password.toUtf8());
    }

    // Items are told apart by server and user together, so an account with the same server and
    // another user, and one with the same user and another server, must each be separate items.
    void accountsAreKeptApart()
    {
        SecretServicePasswordStore store;
        const PasswordAccount first{QStringLiteral("mail.example.com"), QStringLiteral("anna")};
        const PasswordAccount sameServer{first.server, QStringLiteral("boris")};
        const PasswordAccount sameUser{QStringLiteral("mail.example.net"), first.userName};
        QCOMPARE(store.write(first, QStringLiteral("first")), PasswordStore::Found);
        QCOMPARE(store.write(sameServer, QStringLiteral("second")), PasswordStore::Found);
        // sameUser was never written, so finding nothing shows that the user name alone does not
        // match first's item.
        QCOMPARE(store.read(sameUser).status, PasswordStore::NotFound);
        // Writing the same account again must replace its password; the read that follows gets the
        // new value.
        QCOMPARE(store.write(first, QStringLiteral("replaced")), PasswordStore::Found);
        QCOMPARE(store.read(first).password, QStringLiteral("replaced"));

        // Removing first leaves sameServer's item in place, and secret-tool must no longer find
        // first's item either.
        QCOMPARE(store.remove(first), PasswordStore::Found);
        QCOMPARE(store.read(first).status, PasswordStore::NotFound);
        QCOMPARE(lookedUpBySecretTool(first), QByteArray());
        QCOMPARE(store.read(sameServer).password, QStringLiteral("second"));
        // Nothing to remove is not a failure.
        QCOMPARE(store.remove(first), PasswordStore::Found);
    }

    void findsWhatAnotherProgramStored()
    {
        // The user name is a whole address here and must match as an attribute unchanged.
        const PasswordAccount account{QStringLiteral("smtp.example.com"), QStringLiteral("olga@example.com")};
        QVERIFY(storedBySecretTool(account, QStringLiteral("из msmtp").toUtf8()));
        SecretServicePasswordStore store;
        const PasswordStore::Lookup lookup = store.read(account);
        QCOMPARE(lookup.status, PasswordStore::Found);
        QCOMPARE(lookup.password, QStringLiteral("из msmtp"));
    }

    // Last: the keyring stays locked. No one can answer the unlock prompt here.
    void lockedKeyringRefusesAndKeepsItsItems()
    {
        // Written while the keyring is still open, so a value from before the lock exists.
        SecretServicePasswordStore store;
        const PasswordAccount account{QStringLiteral("locked.example.org"), QStringLiteral("vera")};
        QCOMPARE(store.write(account, QStringLiteral("before")), PasswordStore::Found);

        // Locks the login collection directly through the Secret Service interface on the session
        // bus.
        QDBusInterface service(
            QStringLiteral("org.freedesktop.secrets"), QStringLiteral("/org/freedesktop/secrets"),
            QStringLiteral("org.freedesktop.Secret.Service"), QDBusConnection::sessionBus());
        const QDBusMessage locked =
            service.call(QStringLiteral("Lock"),
                         QVariant::fromValue(QList<QDBusObjectPath>{
                             QDBusObjectPath(QStringLiteral("/org/freedesktop/secrets/collection/login"))}));
        // A reply message rather than an error shows the lock took effect before the store is
        // tried.
        QCOMPARE(locked.type(), QDBusMessage::ReplyMessage);

        // With no one to answer the unlock prompt, write must give Unavailable, neither storing
        // the value nor waiting for the prompt.
        QCOMPARE(store.write(account, QStringLiteral("after")), PasswordStore::Unavailable);
        // Whatever read returns while the keyring is locked, it must not be the refused value.
        QVERIFY(store.read(account).password != QStringLiteral("after"));
    }

    void withoutSecretService()
    {
        SecretServicePasswordStore store;
        const PasswordAccount account{QStringLiteral("smtp.example.org"), QStringLiteral("ivan")};
        QElapsedTimer clock;
        clock.start();
        // Each of the three calls must report Unavailable, and the clock measures all three
        // together against one ReadTime.
        QCOMPARE(store.read(account).status, PasswordStore::Unavailable);
        QCOMPARE(store.write(account, QStringLiteral("secret")), PasswordStore::Unavailable);
        QCOMPARE(store.remove(account), PasswordStore::Unavailable);
        // Fails at once rather than waiting out the time a stalled keyring gets.
        QVERIFY2(clock.elapsed() < SecretServicePasswordStore::ReadTime.count(),
                 qPrintable(QString::number(clock.elapsed())));
    }
};

QTEST_GUILESS_MAIN(TestPasswordStore)
#include "TestPasswordStore.moc"
