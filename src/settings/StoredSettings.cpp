/*
 * Keeps one table of rows, each tying a store key to a getter and setter on a value in memory,
 * with the window's rows first and MailSettings' appended after them. load reads every row and
 * records both what the store held and what memory then became. save compares against those two
 * records, so it only overwrites keys this window changed or that nobody else rewrote since. load
 * must run before save or takeAsLoaded, since it sizes the vectors they index.
 */
#include "StoredSettings.h"

#include "MailSettings.h"
#include "modPasswordCryptor.h"
#include "platform/core/ApplicationIdentity.h"

namespace
{

// The getter and setter capture setting by reference, so the variable must outlive every row built
// from it.
template <typename Value>
StoredSettings::Row mailRow(const QString& section, const char* key, SettingsStore::Kind kind, Value& setting,
                            const QVariant& defaultValue)
{
    return {section,
            QLatin1String(key),
            kind,
            defaultValue,
            [&setting] { return QVariant::fromValue(setting); },
            [&setting](const QVariant& value) { setting = value.value<Value>(); }};
}

std::vector<StoredSettings::Row> mailSettingsRows()
{
    const QString mails = QStringLiteral("Mails");
    const QString server = QStringLiteral("Server settings");
    using namespace MailSettings;
    std::vector<StoredSettings::Row> rows = {
        mailRow(mails, "Mail from", SettingsStore::Text, MailFrom, QString()),
        mailRow(server, "User name", SettingsStore::Text, UserName, QString()),
        mailRow(server, "Password", SettingsStore::Text, Password, QString()),
        mailRow(server, "SMTP server", SettingsStore::Text, SMTPServer, QString()),
        mailRow(server, "SMTP server port", SettingsStore::Integer, SMTPServerPort, 25),
        mailRow(server, "Use SSL", SettingsStore::Boolean, UseSSL, false),
        mailRow(QString(), "Temp File Prefix", SettingsStore::Boolean, TempFilePrefix, false),
        mailRow(server, "Desktop account", SettingsStore::Text, DesktopAccount, QString()),
    };
    // These indices count within this vector, before the constructor appends it: 2 is the Password
    // row and 7 the Desktop account row.
    rows[2].isPassword = true;
    rows[7].onlyWhenSet = true;
    return rows;
}

} // namespace

StoredSettings::StoredSettings(std::vector<Row> windowRows) : m_rows(std::move(windowRows))
{
    for (Row& row : mailSettingsRows())
        m_rows.push_back(std::move(row));
}

void StoredSettings::load(SettingsStore& store)
{
    const ApplicationIdentity& identity = ApplicationIdentity::current();
    std::vector<QVariant> stored;
    for (const Row& row : m_rows) {
        const QVariant value = store.read(row.section, row.key, row.kind, identity, row.defaultValue);
        // A password row's setter gets the unscrambled text while stored keeps the raw store
        // value, so m_stored and m_values differ for that row.
        row.setValue(row.isPassword ? modPasswordCryptor::UnscramblePassword(value.toString()) : value);
        stored.push_back(value);
    }
    m_stored = stored;
    m_values = values();
}

void StoredSettings::save(SettingsStore& store, const PasswordForm& passwordForm)
{
    const ApplicationIdentity& identity = ApplicationIdentity::current();
    const std::vector<QVariant> current = values();
    std::vector<QVariant> stored = m_stored;
    std::vector<QVariant> written = m_values;
    for (std::size_t index = 0; index < m_rows.size(); ++index) {
        const Row& row = m_rows[index];
        // Compared with what memory held after the last load or save, not with the store.
        const bool changedHere = current[index] != m_values[index];
        // A value this window left alone stays as another window stored it meanwhile.
        if (!changedHere &&
            store.read(row.section, row.key, row.kind, identity, row.defaultValue) != m_stored[index])
            continue;
        QVariant value = current[index];
        // Example: a Desktop account that is empty now and was empty at the last load is skipped,
        // so no key appears; once either holds text, it is written.
        if (row.onlyWhenSet && value.toString().isEmpty() && m_stored[index].toString().isEmpty())
            continue;
        if (row.isPassword)
            value = passwordForm(current[index].toString(), changedHere, m_stored[index]);
        store.write(row.section, row.key, row.kind, value, identity);
        // stored takes the form actually written, the password's as passwordForm chose it, and
        // written takes the plain value, just as load fills the two.
        stored[index] = value;
        written[index] = current[index];
    }
    store.commit();
    // A later save compares with what this one stored.
    m_stored = stored;
    m_values = written;
}

void StoredSettings::takeAsLoaded(const QString& password)
{
    // Must follow load, which sizes m_values to one entry per row; after it, save compares the
    // password box with this password instead of with what the file held.
    for (std::size_t index = 0; index < m_rows.size(); ++index) {
        if (m_rows[index].isPassword)
            m_values[index] = password;
    }
}

std::vector<QVariant> StoredSettings::values() const
{
    std::vector<QVariant> values;
    for (const Row& row : m_rows)
        values.push_back(row.value());
    return values;
}
