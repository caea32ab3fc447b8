#pragma once

#include "platform/interfaces/PasswordStore.h"

#include <chrono>

// The desktop's Secret Service (GNOME Keyring, KWallet, KeePassXC) through
// libsecret. Items carry msmtp's attributes (host, service "smtp", user), so
// an item either program makes is found by the other.
class SecretServicePasswordStore : public PasswordStore
{
public:
    // A read gives up after a few seconds; a write waits longer, as it may
    // ask the user to unlock the keyring.
    static constexpr std::chrono::milliseconds ReadTime{5000};
    static constexpr std::chrono::milliseconds WriteTime{30000};

    Lookup read(const PasswordAccount& account) override;
    Status write(const PasswordAccount& account, const QString& password) override;
    Status remove(const PasswordAccount& account) override;
};
