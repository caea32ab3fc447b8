#pragma once

#include "platform/interfaces/PasswordStore.h"

#include <chrono>

// The desktop's Secret Service (GNOME Keyring, KWallet, KeePassXC) through
// libsecret. Items carry msmtp's attributes (host, service "smtp", user), so
// an item either program makes is found by the other.
class SecretServicePasswordStore : public PasswordStore
{
public:
    // Any call may ask the user to unlock the keyring first, so each gets
    // the time D-Bus gives a call.
    static constexpr std::chrono::milliseconds ReadTime{25000};
    static constexpr std::chrono::milliseconds WriteTime{25000};

    Lookup read(const PasswordAccount& account) override;
    Status write(const PasswordAccount& account, const QString& password) override;
    Status remove(const PasswordAccount& account) override;
};
