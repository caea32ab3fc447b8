#include "DesktopAccountsFixture.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>

namespace DesktopAccountsFixture
{

bool writeAccounts(const QByteArray& accountsFile)
{
    const QString folder = qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/goa-1.0");
    QFile accounts(folder + QStringLiteral("/accounts.conf"));
    return QDir().mkpath(folder) && accounts.open(QIODevice::WriteOnly) &&
           accounts.write(accountsFile) == accountsFile.size() && accounts.flush();
}

// goa-daemon keeps an account's secrets in the keyring as a GVariant dictionary.
bool storeSecrets(const QString& identity, const QString& secrets)
{
    QProcess tool;
    tool.start(QStringLiteral("secret-tool"),
               {QStringLiteral("store"), QStringLiteral("--label=GOA credentials"),
                QStringLiteral("xdg:schema"), QStringLiteral("org.gnome.OnlineAccounts"),
                QStringLiteral("goa-identity"), identity});
    tool.write(secrets.toUtf8());
    tool.closeWriteChannel();
    return tool.waitForFinished(30000) && tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0;
}

QString passwordSecrets(const QString& smtpPassword)
{
    return QStringLiteral("{'imap-password': <'other'>, 'smtp-password': <'%1'>}").arg(smtpPassword);
}

// The expiry is an int64 of microseconds since the epoch. A plain number would
// parse as int32, read as 0, and so make the daemon renew the token over the
// network at every call.
QString tokenSecrets(const QString& token, std::chrono::seconds expiresIn)
{
    const qint64 expiresAt = (QDateTime::currentMSecsSinceEpoch() + expiresIn.count() * 1000) * 1000;
    return QStringLiteral("{'authorization_code': <'4/code'>, 'access_token': <'%1'>, "
                          "'access_token_expires_at': <int64 %2>, 'refresh_token': <'1//refresh'>}")
        .arg(token)
        .arg(expiresAt);
}

} // namespace DesktopAccountsFixture
