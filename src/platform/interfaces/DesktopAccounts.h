#pragma once

#include <QList>
#include <QString>

// A mail account the desktop keeps (GNOME Online Accounts) that can send.
struct DesktopMailAccount {
    // The desktop's own name for the account; the one thing the program stores.
    QString id;
    // As the desktop shows it: "Google", "IMAP and SMTP".
    QString providerName;
    QString emailAddress;
    QString smtpServer;
    // 0 when the desktop names no port.
    int smtpPort = 0;
    // The whole connection in TLS (usually port 465).
    bool smtpUseSsl = false;
    bool smtpUseStartTls = false;
    QString smtpUserName;
    // Signs in with an OAuth2 access token rather than a password.
    bool usesAccessToken = false;
    // The desktop found the account's sign-in failing; the user must act in its Settings.
    bool attentionNeeded = false;
};

// The desktop's mail accounts and their credentials. Every call waits for
// the desktop a limited time; a desktop that does not answer counts as one
// without such accounts for that call. Calls may come from any thread.
class DesktopAccounts
{
public:
    enum Status {
        Found,
        NotFound,
        // No such service on this desktop or no session bus.
        Unavailable,
        // The service did not answer in time.
        NoAnswer,
        // The desktop refused to hand out the credentials: the user must sign in again there.
        SignInNeeded,
        // The desktop tried and failed (a token it could not renew offline, a keyring
        // without the account's secrets); its explanation is in the detail.
        Failed,
    };
    struct Credentials {
        Status status = Unavailable;
        // A password, or an access token when the account uses one.
        QString secret;
        bool isAccessToken = false;
        // The desktop's own explanation when it refused.
        QString detail;
    };

    virtual ~DesktopAccounts() = default;

    // The accounts that can send mail (SMTP supported, mail not switched off).
    virtual QList<DesktopMailAccount> mailAccounts() = 0;
    // Fetched anew at each call: tokens expire, passwords change.
    virtual Credentials credentials(const QString& accountId) = 0;
};
