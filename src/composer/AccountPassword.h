#pragma once

#include "platform/interfaces/PasswordStore.h"

#include <QString>
#include <QVariant>
#include <chrono>
#include <future>
#include <memory>
#include <optional>

// The account's password where the desktop keeps passwords. The keyring is
// read on a thread of its own from the start, so the window never waits for
// it (nor for an unlock prompt); the first send or settings dialog takes the
// answer. Where no keyring takes the password, the settings file keeps it.
class AccountPassword
{
public:
    AccountPassword();
    ~AccountPassword();

    // Starts looking the account's password up and returns at once.
    void startReading(const PasswordAccount& account);
    // The answer of the read started last, waiting for it AnswerTime at
    // most. NoAnswer: the read goes on for the next call, or, where the
    // keyring gave up itself, starts again.
    PasswordStore::Lookup finishReading();

    static constexpr std::chrono::milliseconds AnswerTime{5000};
    // Puts the password into the keyring unless it holds it already. False
    // when it can't (no keyring, or it refused): the settings file keeps it.
    bool keep(const PasswordAccount& account, const QString& password);
    void forget(const PasswordAccount& account);
    // What the settings file's password key holds for the password: empty
    // where the keyring keeps it, else the scrambled form (the one stored
    // before while the password is unchanged, as scrambling is random).
    // An emptied password leaves the keyring too.
    QVariant storedForm(const PasswordAccount& account, const QString& plain, bool changedHere,
                        const QVariant& storedBefore);

private:
    struct Kept {
        PasswordAccount account;
        QString password;
    };

    std::shared_ptr<PasswordStore> m_store;
    PasswordAccount m_readAccount;
    std::future<PasswordStore::Lookup> m_reading;
    // What the keyring is known to hold, to spare it writes of the same.
    std::optional<Kept> m_kept;
};
