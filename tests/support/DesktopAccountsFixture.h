#pragma once

#include <QByteArray>
#include <QString>
#include <chrono>

// The desktop's account store as goa-daemon reads it: the account file in the
// test home's configuration, each account's secrets in the keyring on the
// test's own bus. Both must be in place before the bus starts the daemon.
namespace DesktopAccountsFixture
{

bool writeAccounts(const QByteArray& accountsFile);
// The secrets of the account with that identity ("imap_smtp:gen0:account_1000_0").
bool storeSecrets(const QString& identity, const QString& secrets);
QString passwordSecrets(const QString& smtpPassword);
// As goa-daemon stores what Google gave at the sign-in; a negative time has expired.
QString tokenSecrets(const QString& token, std::chrono::seconds expiresIn);

} // namespace DesktopAccountsFixture
