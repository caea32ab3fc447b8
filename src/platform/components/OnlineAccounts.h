#pragma once

#include "platform/interfaces/DesktopAccounts.h"

#include <chrono>

// GNOME Online Accounts over the session bus: goa-daemon's object manager,
// its Mail, PasswordBased and OAuth2Based interfaces. Needs no library
// beyond Qt DBus, so a desktop without the service pays nothing.
class OnlineAccounts : public DesktopAccounts
{
public:
    // A token refresh may go to the provider over the network.
    static constexpr std::chrono::milliseconds CallTime{10000};
    // The list answers from the daemon's memory; the settings dialog's other lookups get as long.
    static constexpr std::chrono::milliseconds ListTime{3000};

    QList<DesktopMailAccount> mailAccounts() override;
    Credentials credentials(const QString& accountId) override;
};
