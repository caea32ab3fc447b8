/*
 * Reads mail accounts and their secrets from GNOME Online Accounts over the session D-Bus. call()
 * makes one blocking method call and sorts the outcome into Found, NoAnswer or Unavailable.
 * mailAccounts() fetches every managed object and keeps the accounts that can send by SMTP.
 * credentials() checks the id, fetches the objects again to confirm the account still qualifies,
 * then asks its OAuth2 or password interface for the secret and turns the reply or error into a
 * status for the caller.
 */
#include "OnlineAccounts.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QMap>
#include <QRegularExpression>
#include <QVariantMap>
#include <optional>

namespace
{

const QString Service = QStringLiteral("org.gnome.OnlineAccounts");
const QString AccountsPath = QStringLiteral("/org/gnome/OnlineAccounts/Accounts/");
const QString AccountInterface = QStringLiteral("org.gnome.OnlineAccounts.Account");
const QString MailInterface = QStringLiteral("org.gnome.OnlineAccounts.Mail");
const QString PasswordInterface = QStringLiteral("org.gnome.OnlineAccounts.PasswordBased");
const QString TokenInterface = QStringLiteral("org.gnome.OnlineAccounts.OAuth2Based");

using Interfaces = QMap<QString, QVariantMap>;
using ManagedObjects = QMap<QDBusObjectPath, Interfaces>;

struct Reply {
    DesktopAccounts::Status status = DesktopAccounts::Unavailable;
    QDBusMessage message;
};

// Without a session bus the reply keeps its default, Unavailable with an empty message.
Reply call(const QString& path, const QString& interface, const QString& method,
           const QVariantList& arguments = {}, std::chrono::milliseconds limit = OnlineAccounts::CallTime)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return {};
    QDBusMessage request = QDBusMessage::createMethodCall(Service, path, interface, method);
    request.setArguments(arguments);
    const QDBusMessage answer = bus.call(request, QDBus::Block, static_cast<int>(limit.count()));
    if (answer.type() == QDBusMessage::ReplyMessage)
        return {DesktopAccounts::Found, answer};
    const QDBusError::ErrorType error = QDBusError(answer).type();
    // Only timeouts count as NoAnswer; every other error is Unavailable.
    if (error == QDBusError::NoReply || error == QDBusError::Timeout || error == QDBusError::TimedOut)
        return {DesktopAccounts::NoAnswer, answer};
    return {DesktopAccounts::Unavailable, answer};
}

// Uses the longer ListTime limit for the call that lists every object.
std::optional<ManagedObjects> managedObjects()
{
    const Reply reply = call(QStringLiteral("/org/gnome/OnlineAccounts"),
                             QStringLiteral("org.freedesktop.DBus.ObjectManager"),
                             QStringLiteral("GetManagedObjects"), {}, OnlineAccounts::ListTime);
    if (reply.status != DesktopAccounts::Found || reply.message.arguments().isEmpty())
        return std::nullopt;
    const QVariant first = reply.message.arguments().constFirst();
    if (!first.canConvert<QDBusArgument>())
        return std::nullopt;
    const QDBusArgument argument = first.value<QDBusArgument>();
    // The reply must be a map of object paths to interface maps of property maps; anything else
    // gives nothing rather than a wrong cast.
    if (argument.currentSignature() != QLatin1String("a{oa{sa{sv}}}"))
        return std::nullopt;
    return qdbus_cast<ManagedObjects>(argument);
}

// The desktop writes "host", "host:port" or "[v6 address]:port".
void splitServer(const QString& server, QString& host, int& port)
{
    host = server;
    port = 0;
    QString portText;
    if (server.startsWith(QLatin1Char('['))) {
        const qsizetype end = server.indexOf(QLatin1Char(']'));
        // A "[" without a closing "]" keeps the whole text as the host and port 0.
        if (end < 0)
            return;
        host = server.mid(1, end - 1);
        if (server.mid(end + 1).startsWith(QLatin1Char(':')))
            portText = server.mid(end + 2);
    } else if (server.count(QLatin1Char(':')) == 1) {
        const qsizetype colon = server.indexOf(QLatin1Char(':'));
        host = server.left(colon);
        portText = server.mid(colon + 1);
    }
    bool ok = false;
    const int number = portText.toInt(&ok);
    // A missing, non-numeric or out-of-range port leaves 0.
    if (ok && number > 0 && number < 65536)
        port = number;
}

std::optional<DesktopMailAccount> sendingAccount(const QDBusObjectPath& path, const Interfaces& interfaces)
{
    // Needs the Account and Mail interfaces, mail not disabled, SMTP supported, and a token or
    // password interface to get a secret from.
    if (!interfaces.contains(AccountInterface) || !interfaces.contains(MailInterface))
        return std::nullopt;
    const QVariantMap& account = interfaces[AccountInterface];
    const QVariantMap& mail = interfaces[MailInterface];
    if (account.value(QStringLiteral("MailDisabled")).toBool() ||
        !mail.value(QStringLiteral("SmtpSupported")).toBool())
        return std::nullopt;
    const bool usesAccessToken = interfaces.contains(TokenInterface);
    if (!usesAccessToken && !interfaces.contains(PasswordInterface))
        return std::nullopt;

    DesktopMailAccount result;
    // The part of the path after the Accounts prefix; mailAccounts checks that prefix and
    // credentials builds the path from it.
    result.id = path.path().mid(AccountsPath.size());
    result.providerName = account.value(QStringLiteral("ProviderName")).toString();
    result.emailAddress = mail.value(QStringLiteral("EmailAddress")).toString();
    splitServer(mail.value(QStringLiteral("SmtpHost")).toString(), result.smtpServer, result.smtpPort);
    result.smtpUseSsl = mail.value(QStringLiteral("SmtpUseSsl")).toBool();
    result.smtpUseStartTls = mail.value(QStringLiteral("SmtpUseTls")).toBool();
    result.smtpUserName = mail.value(QStringLiteral("SmtpUserName")).toString();
    // An empty SMTP user name falls back to the email address.
    if (result.smtpUserName.isEmpty())
        result.smtpUserName = result.emailAddress;
    result.usesAccessToken = usesAccessToken;
    result.attentionNeeded = account.value(QStringLiteral("AttentionNeeded")).toBool();
    // An account without an id or an SMTP server can't be used and is left out.
    if (result.id.isEmpty() || result.smtpServer.isEmpty())
        return std::nullopt;
    return result;
}

// The id comes from the settings file, so it must be one element of an object path and nothing more.
bool isAccountId(const QString& id)
{
    // Letters, digits and underscores only, so an id such as "a/b" never becomes a longer object
    // path.
    static const QRegularExpression element(QStringLiteral("^[A-Za-z0-9_]+$"));
    return element.match(id).hasMatch();
}

} // namespace

QList<DesktopMailAccount> OnlineAccounts::mailAccounts()
{
    QList<DesktopMailAccount> accounts;
    const std::optional<ManagedObjects> objects = managedObjects();
    if (!objects)
        return accounts;
    for (auto object = objects->cbegin(); object != objects->cend(); ++object) {
        // Only objects under the Accounts path are accounts; the others are skipped.
        if (!object.key().path().startsWith(AccountsPath))
            continue;
        if (const std::optional<DesktopMailAccount> account = sendingAccount(object.key(), object.value()))
            accounts.append(*account);
    }
    return accounts;
}

DesktopAccounts::Credentials OnlineAccounts::credentials(const QString& accountId)
{
    Credentials result;
    if (!isAccountId(accountId)) {
        // A malformed id is reported as NotFound without any D-Bus call.
        result.status = NotFound;
        return result;
    }
    const QString path = AccountsPath + accountId;
    const std::optional<ManagedObjects> objects = managedObjects();
    // When the list can't be fetched, the result goes back without a status set here.
    if (!objects)
        return result;
    const auto object = objects->constFind(QDBusObjectPath(path));
    const std::optional<DesktopMailAccount> account =
        object == objects->cend() ? std::nullopt : sendingAccount(object.key(), object.value());
    if (!account) {
        result.status = NotFound;
        return result;
    }

    result.isAccessToken = account->usesAccessToken;
    const Reply reply =
        account->usesAccessToken
            ? call(path, TokenInterface, QStringLiteral("GetAccessToken"))
            : call(path, PasswordInterface, QStringLiteral("GetPassword"), {QStringLiteral("smtp-password")});
    result.status = reply.status;
    if (reply.status == Found) {
        const QVariantList arguments = reply.message.arguments();
        result.secret = arguments.isEmpty() ? QString() : arguments.constFirst().toString();
        // A reply that is Found but empty means there is no secret to send with, so the user must
        // sign in again.
        if (result.secret.isEmpty())
            result.status = SignInNeeded;
        return result;
    }
    // Any failed reply carries the bus's error text in detail.
    result.detail = reply.message.errorMessage();
    if (reply.status == NoAnswer)
        return result;
    // goa-daemon says NotAuthorized when the keyring lost a token account's secrets or the
    // provider refused a refresh; its other errors (a refresh that found no network, a
    // password missing from the keyring) are failures of the moment, not of the sign-in.
    const QString error = reply.message.errorName();
    // An account the desktop marks as needing attention counts as SignInNeeded whatever the error;
    // other errors of the daemon become Failed, and any other error keeps the status call() gave.
    if (error == QLatin1String("org.gnome.OnlineAccounts.Error.NotAuthorized") || account->attentionNeeded)
        result.status = SignInNeeded;
    else if (error.startsWith(QLatin1String("org.gnome.OnlineAccounts.Error.")) ||
             error.startsWith(QLatin1String("org.freedesktop.Goa.Error.")))
        result.status = Failed;
    return result;
}
