#pragma once

#include <QString>

// The server login a password belongs to.
struct PasswordAccount {
    QString server;
    QString userName;

    bool isEmpty() const { return server.isEmpty() || userName.isEmpty(); }
    bool operator==(const PasswordAccount&) const = default;
};

// Passwords kept by the desktop rather than in the settings file. Each call
// waits for the store's answer a limited time; a store that does not answer
// counts as absent for that call. Calls may come from any thread.
class PasswordStore
{
public:
    enum Status {
        Found,
        NotFound,
        // No store on this desktop, or it refused (a locked collection whose unlock was cancelled).
        Unavailable,
        // The store did not answer in time.
        NoAnswer,
    };
    struct Lookup {
        Status status = Unavailable;
        QString password;
    };

    virtual ~PasswordStore() = default;

    virtual Lookup read(const PasswordAccount& account) = 0;
    // Replaces the account's password; gives the store's answer, Found when it keeps it.
    virtual Status write(const PasswordAccount& account, const QString& password) = 0;
    // Found when the store answered, whether or not it held a password.
    virtual Status remove(const PasswordAccount& account) = 0;
};
