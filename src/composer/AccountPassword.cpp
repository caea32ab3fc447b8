#include "AccountPassword.h"

#include "platform/components/ComponentFactory.h"

AccountPassword::AccountPassword() : m_store(components().createPasswordStore()) {}

// A read still under way ends within the store's read time.
AccountPassword::~AccountPassword() = default;

void AccountPassword::startReading(const PasswordAccount& account)
{
    if (account.isEmpty())
        return;
    m_readAccount = account;
    m_reading = std::async(std::launch::async, [store = m_store, account] { return store->read(account); });
}

PasswordStore::Lookup AccountPassword::finishReading()
{
    if (!m_reading.valid())
        return {PasswordStore::NotFound, QString()};
    const PasswordStore::Lookup lookup = m_reading.get();
    if (lookup.status == PasswordStore::NoAnswer)
        startReading(m_readAccount);
    else if (lookup.status == PasswordStore::Found)
        m_kept = Kept{m_readAccount, lookup.password};
    return lookup;
}

bool AccountPassword::keep(const PasswordAccount& account, const QString& password)
{
    if (account.isEmpty() || password.isEmpty())
        return false;
    if (m_kept && m_kept->account == account && m_kept->password == password)
        return true;
    if (m_store->write(account, password) != PasswordStore::Found)
        return false;
    m_kept = Kept{account, password};
    return true;
}

void AccountPassword::forget(const PasswordAccount& account)
{
    if (account.isEmpty())
        return;
    if (m_store->remove(account) == PasswordStore::Found)
        m_kept.reset();
}
