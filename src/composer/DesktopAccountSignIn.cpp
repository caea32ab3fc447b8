/*
 * Gets one send's credentials from the desktop's accounts service on a worker thread, while a
 * local event loop keeps the window responsive. The service's status becomes either a password or
 * an access token, or a sentence telling the user what to do. explained() recognises the SMTP
 * "refused the login" error by its translated prefix and adds the same sign-in advice to it.
 */
#include "DesktopAccountSignIn.h"

#include "platform/core/RuntimeError.h"

#include <QEventLoop>
#include <QMetaObject>
#include <thread>

DesktopAccountSignIn::Outcome DesktopAccountSignIn::fetch(DesktopAccounts& accounts, const QString& accountId)
{
    DesktopAccounts::Credentials credentials;
    QEventLoop loop;
    // The worker uses the locals by reference; they outlive it because exec() returns only after
    // its quit and join() waits for the thread.
    std::thread worker([&] {
        credentials = accounts.credentials(accountId);
        // Queued, so the quit runs in the loop's own thread; if the worker finishes before exec()
        // starts, the posted quit waits and ends exec() as soon as it runs.
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    loop.exec();
    worker.join();

    Outcome outcome;
    switch (credentials.status) {
    case DesktopAccounts::Found:
        (credentials.isAccessToken ? outcome.accessToken : outcome.password) = credentials.secret;
        break;
    case DesktopAccounts::SignInNeeded:
        outcome.failure = refusedLoginAdvice();
        break;
    case DesktopAccounts::NotFound:
        outcome.failure = tr("The desktop's online account chosen for sending is gone, or no longer sends "
                             "mail. Choose the server again in the settings.");
        break;
    case DesktopAccounts::Unavailable:
        outcome.failure = tr("The desktop's Online Accounts are not available, so the account's password "
                             "or token is unknown for this send. Please try again.");
        break;
    case DesktopAccounts::Failed:
        outcome.failure = tr("The desktop's Online Accounts could not give the account's password or token "
                             "for this send:") +
                          QStringLiteral("\r\n\r\n") + credentials.detail;
        break;
    case DesktopAccounts::NoAnswer:
        outcome.failure = tr("The desktop's Online Accounts didn't answer in time, so the account's password "
                             "or token is unknown for this send. Please try again.");
        break;
    }
    return outcome;
}

RuntimeError DesktopAccountSignIn::explained(const RuntimeError& failure)
{
    // Taken from the text before "%1" in the same translation context, so it matches in any
    // language; the untranslated text gives "The server refused the login: ".
    const QString refusedLogin =
        QCoreApplication::translate("SmtpSubmission", "The server refused the login: %1")
            .section(QStringLiteral("%1"), 0, 0);
    // Any other failure comes back unchanged.
    if (!failure.description().startsWith(refusedLogin))
        return failure;
    return RuntimeError(failure.number(),
                        failure.description() + QStringLiteral("\r\n\r\n") + refusedLoginAdvice(),
                        failure.source());
}

QString DesktopAccountSignIn::refusedLoginAdvice()
{
    return tr("The desktop's online account needs you to sign in again: open Settings, Online Accounts, "
              "sign in to the account there, then send again.");
}
