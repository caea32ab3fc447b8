#pragma once

#include "platform/interfaces/SettingsStore.h"

#include <QString>
#include <QVariant>
#include <functional>
#include <vector>

// The settings kept between runs: rows of one table, each a key of the settings store and the
// value in memory it holds. Two windows may be open at once: a save writes a value this one
// changed, or one nobody else has stored since, so that neither undoes the other's settings.
class StoredSettings
{
public:
    struct Row {
        QString section;
        QString key;
        SettingsStore::Kind kind;
        QVariant defaultValue;
        std::function<QVariant()> value;
        std::function<void(const QVariant& value)> setValue;
        // Plain in memory, scrambled in the store unless the keyring holds it.
        bool isPassword = false;
        // Not written while empty and absent, so the files of those who never set it keep their form.
        bool onlyWhenSet = false;
    };
    // What the store is to hold for the password: from its plain value, whether this window
    // changed it, and what the store held.
    using PasswordForm =
        std::function<QVariant(const QString& plain, bool changedHere, const QVariant& stored)>;

    // The window's own rows, then MailSettings', in the order they are read and written.
    explicit StoredSettings(std::vector<Row> windowRows);

    void load(SettingsStore& store);
    void save(SettingsStore& store, const PasswordForm& passwordForm);
    // A password found elsewhere (the keyring) counts as loaded: emptying the box later is a
    // change that removes it.
    void takeAsLoaded(const QString& password);

private:
    std::vector<QVariant> values() const;

    std::vector<Row> m_rows;
    // What the store held when this window last loaded or saved, and what that became in memory,
    // a value for each row.
    std::vector<QVariant> m_stored;
    std::vector<QVariant> m_values;
};
