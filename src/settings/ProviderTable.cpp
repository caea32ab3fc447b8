#include "ProviderTable.h"

#include <QStringList>

namespace ProviderTable
{
namespace
{

constexpr int ImplicitTlsPort = 465;
constexpr int StartTlsPort = 587;

struct Row {
    Provider provider;
    // The address domains the provider gives its users.
    QStringList domains;
    // The mail exchangers it runs for domains of their own, by name suffix.
    QStringList exchangers;
};

SubmissionSettings implicitTls(const char* host)
{
    return {QLatin1String(host), ImplicitTlsPort, true, QString()};
}

SubmissionSettings startTls(const char* host)
{
    return {QLatin1String(host), StartTlsPort, false, QString()};
}

// Every provider's own help page for mail programs names the server, port and
// TLS mode; the user name is the whole address for all of them.
const QList<Row>& rows()
{
    static const QList<Row> table{
        // support.google.com/mail/answer/7126229 (server, 465 SSL or 587 STARTTLS);
        // support.google.com/accounts/answer/185833 (app passwords);
        // support.google.com/a/answer/174125 (Google Workspace mail exchangers).
        {{"Gmail", implicitTls("smtp.gmail.com"), Requirement::AppPassword},
         {QStringLiteral("gmail.com"), QStringLiteral("googlemail.com")},
         {QStringLiteral("google.com"), QStringLiteral("googlemail.com")}},
        // support.microsoft.com, "POP, IMAP, and SMTP settings for Outlook.com" (587 STARTTLS);
        // support.microsoft.com, "Modern authentication methods now needed to continue
        // syncing Outlook Email in non-Microsoft email apps" (no password logins).
        {{"Outlook.com", startTls("smtp-mail.outlook.com"), Requirement::NoPasswordLogin},
         {QStringLiteral("outlook.com"), QStringLiteral("hotmail.com"), QStringLiteral("live.com"),
          QStringLiteral("msn.com"), QStringLiteral("hotmail.co.uk"), QStringLiteral("hotmail.de"),
          QStringLiteral("outlook.de")},
         {}},
        // learn.microsoft.com, Exchange Online "POP3 and IMAP4" (smtp.office365.com, 587 STARTTLS);
        // Exchange team blog, "Exchange Online to retire Basic auth for Client Submission".
        {{"Microsoft 365", startTls("smtp.office365.com"), Requirement::NoPasswordLogin},
         {},
         {QStringLiteral("mail.protection.outlook.com")}},
        // help.yahoo.com/kb/SLN4075.html (465 SSL); help.yahoo.com/kb/SLN15241.html (app passwords).
        {{"Yahoo Mail", implicitTls("smtp.mail.yahoo.com"), Requirement::AppPassword},
         {QStringLiteral("yahoo.com"), QStringLiteral("ymail.com"), QStringLiteral("rocketmail.com"),
          QStringLiteral("yahoo.co.uk"), QStringLiteral("yahoo.de"), QStringLiteral("yahoo.fr")},
         {QStringLiteral("yahoodns.net")}},
        // help.aol.com, "IMAP server settings for AOL Mail" (465 SSL; app passwords).
        {{"AOL Mail", implicitTls("smtp.aol.com"), Requirement::AppPassword},
         {QStringLiteral("aol.com")},
         {}},
        // support.apple.com/102525 (smtp.mail.me.com, 587 STARTTLS);
        // support.apple.com/102654 (app-specific passwords).
        {{"iCloud Mail", startTls("smtp.mail.me.com"), Requirement::AppPassword},
         {QStringLiteral("icloud.com"), QStringLiteral("me.com"), QStringLiteral("mac.com")},
         {QStringLiteral("mail.icloud.com")}},
        // fastmail.help, "Server names and ports" (465 SSL) and "App passwords";
        // its mail exchangers are messagingengine.com hosts.
        {{"Fastmail", implicitTls("smtp.fastmail.com"), Requirement::AppPassword},
         {QStringLiteral("fastmail.com"), QStringLiteral("fastmail.fm")},
         {QStringLiteral("messagingengine.com")}},
        // zoho.com/mail/help/zoho-smtp.html (personal accounts: smtp.zoho.com, 465 SSL).
        {{"Zoho Mail", implicitTls("smtp.zoho.com"), Requirement::Nothing},
         {QStringLiteral("zohomail.com"), QStringLiteral("zoho.com")},
         {}},
        // hilfe.gmx.net/pop-imap/imap/imap-serverdaten.html (mail.gmx.net, 587 STARTTLS).
        {{"GMX", startTls("mail.gmx.net"), Requirement::Nothing},
         {QStringLiteral("gmx.net"), QStringLiteral("gmx.de"), QStringLiteral("gmx.at"),
          QStringLiteral("gmx.ch")},
         {}},
        // hilfe.web.de/pop-imap/imap/imap-serverdaten.html (smtp.web.de, 587 STARTTLS).
        {{"WEB.DE", startTls("smtp.web.de"), Requirement::Nothing}, {QStringLiteral("web.de")}, {}},
        // telekom.de/hilfe, "Posteingangsserver und Postausgangsserver" (securesmtp.t-online.de, 465 SSL).
        {{"T-Online", implicitTls("securesmtp.t-online.de"), Requirement::Nothing},
         {QStringLiteral("t-online.de")},
         {}},
        // yandex.ru/support/mail/mail-clients/others.html (smtp.yandex.ru, 465 SSL);
        // yandex.ru/support/id/authorization/app-passwords.html (app passwords).
        {{"Yandex Mail", implicitTls("smtp.yandex.ru"), Requirement::AppPassword},
         {QStringLiteral("yandex.ru"), QStringLiteral("yandex.com"), QStringLiteral("ya.ru"),
          QStringLiteral("yandex.by"), QStringLiteral("yandex.kz")},
         {QStringLiteral("yandex.ru"), QStringLiteral("yandex.net")}},
        // help.mail.ru/mail/mailer/popsmtp (smtp.mail.ru, 465 SSL);
        // help.mail.ru/mail/security/protection/external (passwords for mail programs).
        {{"Mail.ru", implicitTls("smtp.mail.ru"), Requirement::AppPassword},
         {QStringLiteral("mail.ru"), QStringLiteral("inbox.ru"), QStringLiteral("list.ru"),
          QStringLiteral("bk.ru"), QStringLiteral("internet.ru")},
         {QStringLiteral("mail.ru")}},
    };
    return table;
}

// Lower case, without the root's trailing dot.
QString normalized(const QString& name)
{
    QString result = name.trimmed().toLower();
    if (result.endsWith(QLatin1Char('.')))
        result.chop(1);
    return result;
}

} // namespace

std::optional<Provider> forDomain(const QString& domain)
{
    const QString name = normalized(domain);
    for (const Row& row : rows()) {
        if (row.domains.contains(name))
            return row.provider;
    }
    return std::nullopt;
}

std::optional<Provider> forMailExchanger(const QString& host)
{
    const QString name = normalized(host);
    for (const Row& row : rows()) {
        for (const QString& suffix : row.exchangers) {
            if (name == suffix || name.endsWith(QLatin1Char('.') + suffix))
                return row.provider;
        }
    }
    return std::nullopt;
}

} // namespace ProviderTable
