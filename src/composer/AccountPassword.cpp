/*
 * Keeps an account's password in the desktop keyring through a PasswordStore, and tells the
 * settings file what to hold in its place. startReading hands the lookup to a detached thread, and
 * finishReading later collects the answer from that thread's future. m_kept records what the
 * keyring is known to hold, so keep() can skip writing the same password again. storedForm joins
 * the two: it returns an empty value when the keyring took the password, and a scrambled copy
 * otherwise.
 */
#include "AccountPassword.h"

#include "platform/components/ComponentFactory.h"
#include "settings/modPasswordCryptor.h"

#include <thread>

AccountPassword::AccountPassword() : m_store(components().createPasswordStore()) {}

AccountPassword::~AccountPassword() = default;

void AccountPassword::startReading(const PasswordAccount& account)
{
    if (account.isEmpty())
        return;
    m_readAccount = account;
    // Left to end on its own: a window that closes must not wait for an unlock prompt.
    std::promise<PasswordStore::Lookup> answer;
    m_reading = answer.get_future();
    // The thread gets its own copy of the shared_ptr to the store, so the store stays alive for a
    // read still blocked after this object is gone.
    std::thread([store = m_store, account, answer = std::move(answer)]() mutable {
        answer.set_value(store->read(account));
    }).detach();
}

PasswordStore::Lookup AccountPassword::finishReading()
{
    if (!m_reading.valid())
        return {PasswordStore::NotFound, QString()};
    // A timeout does not consume the future, so the next call waits on the same read again.
    if (m_reading.wait_for(AnswerTime) != std::future_status::ready)
        return {PasswordStore::NoAnswer, QString()};
    const PasswordStore::Lookup lookup = m_reading.get();
    // Here the keyring itself answered NoAnswer; get() has used up the future, so a fresh read is
    // started for the next call.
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
    // m_kept is cleared only when the store reports the removal as done.
    if (m_store->remove(account) == PasswordStore::Found)
        m_kept.reset();
}

QVariant AccountPassword::storedForm(const PasswordAccount& account, const QString& plain, bool changedHere,
                                     const QVariant& storedBefore)
{
    // An emptied password is stored as the scrambled empty string, and it leaves the keyring only
    // when it was emptied here.
    if (plain.isEmpty()) {
        if (changedHere)
            forget(account);
        return modPasswordCryptor::ScramblePassword(plain);
    }
    if (keep(account, plain))
        return QString();
    // For example, with changedHere false and "abc" stored before, "abc" comes back unchanged;
    // scrambling again would give a different value for the same password.
    return changedHere || storedBefore.toString().isEmpty() ? modPasswordCryptor::ScramblePassword(plain)
                                                            : storedBefore;
}
