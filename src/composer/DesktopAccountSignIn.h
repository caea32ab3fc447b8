#pragma once

#include "platform/interfaces/DesktopAccounts.h"

#include <QCoreApplication>
#include <QString>

class RuntimeError;

// The sign-in of one send through a mail account the desktop keeps: its
// password or access token as the desktop hands it out at that moment, or
// the sentence that tells the user what to do instead.
class DesktopAccountSignIn
{
    Q_DECLARE_TR_FUNCTIONS(DesktopAccountSignIn)
public:
    struct Outcome {
        QString password;
        QString accessToken;
        // Empty when the credentials came.
        QString failure;
    };

    // Waits for the desktop on a thread of its own while the event loop runs.
    static Outcome fetch(DesktopAccounts& accounts, const QString& accountId);
    // Added to the failure when the server refused what the desktop gave.
    static QString refusedLoginAdvice();
    // A send's failure through the account: a refused login says what to do at the desktop, the
    // only place the user can mend its password or token.
    static RuntimeError explained(const RuntimeError& failure);
};
