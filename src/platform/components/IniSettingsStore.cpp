/*
 * Stores settings in an INI file through QSettings, opened lazily by settings() only after the
 * file is checked. write() only queues values; read() looks in that queue first, newest first,
 * then in the file, and converts the text to the asked kind, falling back to the default. commit()
 * moves the queued values that differ into QSettings and rewrites the file once, after making the
 * file owner-only. A file found unusable is read as empty and its writes are dropped.
 */
#include "IniSettingsStore.h"

#include "UnusableFile.h"
#include "platform/core/RuntimeError.h"
#include "platform/core/Support.h"
#include "platform/storage/AtomicFile.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

#include <algorithm>

namespace
{

// The empty section is the top level of the file.
QString settingsKey(const QString& section, const QString& key)
{
    // For example, ("Server", "Port") gives "Server/Port" and ("", "Port") gives "Port".
    return section.isEmpty() ? key : section + QLatin1Char('/') + key;
}

// Returns nothing when the stored value doesn't fit the kind, so read() uses the caller's default
// instead.
std::optional<QVariant> convert(const QVariant& stored, SettingsStore::Kind kind)
{
    switch (kind) {
    case SettingsStore::Text:
        // An unquoted comma in a hand-edited file makes a list of the text.
        if (stored.typeId() == QMetaType::QStringList)
            return stored.toStringList().join(QLatin1String(", "));
        if (stored.canConvert<QString>())
            return stored.toString();
        return std::nullopt;
    case SettingsStore::Integer: {
        bool ok = false;
        // Trimmed first, so " 25 " gives 25; "abc" or "2.5" fails and gives nothing.
        const int value = stored.toString().trimmed().toInt(&ok);
        return ok ? std::optional<QVariant>(value) : std::nullopt;
    }
    case SettingsStore::Boolean: {
        // Only "true", "false", "1" and "0" in any case count; "yes" gives nothing.
        const QString text = stored.toString().trimmed().toLower();
        if (text == QLatin1String("true") || text == QLatin1String("1"))
            return QVariant(true);
        if (text == QLatin1String("false") || text == QLatin1String("0"))
            return QVariant(false);
        return std::nullopt;
    }
    }
    // Reached only for a value outside the enum, which requireKind stops before any read gets
    // here.
    return std::nullopt;
}

// Queues the value in the form read() and commit() expect, so an Integer write of "7" is kept as
// the number 7.
QVariant storedForm(const QVariant& value, SettingsStore::Kind kind)
{
    switch (kind) {
    case SettingsStore::Integer:
        return value.toInt();
    case SettingsStore::Boolean:
        return value.toBool();
    case SettingsStore::Text:
        break;
    }
    return value.toString();
}

// QSettings says only that a write failed; a file written the same way
// beside it says why.
QString whyWritingFails(const QString& path)
{
    // The error text is saved before the probe is ended; an empty result means the same write went
    // through, and the caller then uses its plain message.
    PrivateSaveFile probe(path);
    if (!probe.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return probe.errorString();
    const QByteArray block(64 * 1024, '\n');
    const bool written = probe.write(block) == block.size();
    const QString reason = probe.errorString();
    probe.cancelWriting();
    probe.commit();
    return written ? QString() : reason;
}

void requireKind(SettingsStore::Kind kind)
{
    // A number cast to Kind outside the three known ones throws InvalidArgument before anything is
    // read or queued.
    if (kind != SettingsStore::Text && kind != SettingsStore::Integer && kind != SettingsStore::Boolean)
        throw RuntimeError(RuntimeError::InvalidArgument,
                           QStringLiteral("Unknown settings kind %1").arg(int(kind)));
}

} // namespace

IniSettingsStore::IniSettingsStore(QString filePath)
    : m_filePath(filePath.isEmpty() ? defaultFilePath() : std::move(filePath))
{
}

IniSettingsStore::~IniSettingsStore() = default;

QString IniSettingsStore::defaultFilePath()
{
    // Under the user's generic config folder.
    return ksBuildFileName(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation),
                           QStringLiteral("Tessaline/Vellum.ini"));
}

QSettings* IniSettingsStore::settings()
{
    // Checked only once: after a failure m_unusable stops further tries, and once made the
    // QSettings object is reused.
    if (!m_settings && !m_unusable) {
        // QSettings would read and write through any link.
        const StoredFile file = locateStoredFile(m_filePath);
        if (!file.problem.isEmpty()) {
            reportUnusableFile(m_filePath, file.problem);
            m_unusable = true;
            return nullptr;
        }
        // It holds the password: one readable by others (from an older
        // version, a restored backup) is made the user's alone before it is
        // read. Where that fails, the save says why.
        try {
            // A failure is ignored here so reading still works; the rewrite in commit() prepares
            // the file again and reports there.
            restrictToOwner(file.path);
        } catch (const RuntimeError&) {
        }
        // Opened on the path locateStoredFile returned, not on m_filePath.
        m_settings = std::make_unique<QSettings>(file.path, QSettings::IniFormat);
    }
    return m_settings.get();
}

QVariant IniSettingsStore::read(const QString& section, const QString& key, Kind kind,
                                const ApplicationIdentity&, const QVariant& defaultValue)
{
    requireKind(kind);
    QSettings* const settingsFile = settings();
    if (!settingsFile)
        return defaultValue;
    QSettings& store = *settingsFile;
    // An unreadable file throws rather than letting every key fall back to its default.
    if (store.status() == QSettings::AccessError)
        throw RuntimeError(
            RuntimeError::FileAccess,
            QCoreApplication::translate("SettingsStore", "%1: can't read settings").arg(m_filePath));
    const QString name = settingsKey(section, key);
    // Searched from the newest end, so after write(Port, 25) and write(Port, 587) without a
    // commit, read gives 587.
    const auto pending = std::find_if(m_pending.crbegin(), m_pending.crend(),
                                      [&name](const auto& written) { return written.first == name; });
    const QVariant stored = pending != m_pending.crend() ? pending->second : store.value(name);
    if (!stored.isValid())
        return defaultValue;
    // A value that can't be converted to the kind gives the default, just as a missing one does.
    return convert(stored, kind).value_or(defaultValue);
}

void IniSettingsStore::write(const QString& section, const QString& key, Kind kind, const QVariant& value,
                             const ApplicationIdentity&)
{
    requireKind(kind);
    // Nothing reaches QSettings here; an uncommitted value is seen only by read() of this object.
    m_pending.append({settingsKey(section, key), storedForm(value, kind)});
}

void IniSettingsStore::commit()
{
    QSettings* const settingsFile = settings();
    // Queued values are dropped, not kept, both when there are none and when the file is unusable.
    if (m_pending.isEmpty() || !settingsFile) {
        m_pending.clear();
        return;
    }
    QSettings& store = *settingsFile;
    bool changed = false;
    for (const auto& [name, value] : std::as_const(m_pending)) {
        const QVariant stored = store.value(name);
        // The file holds every value as text.
        if (stored.isValid() && stored.typeId() != QMetaType::QStringList &&
            stored.toString() == value.toString())
            continue;
        store.setValue(name, value);
        changed = true;
    }
    m_pending.clear();
    // With no value changed, sync() is never called and the file is left untouched.
    if (!changed)
        return;
    // sync() replaces the file in one rename and keeps the permissions of
    // the file it replaces: it must be a regular, owner-only one.
    if (!ksCreateComplexDirectory(QFileInfo(m_filePath).absolutePath()))
        throw RuntimeError(
            RuntimeError::FileAccess,
            QCoreApplication::translate("SettingsStore", "%1: can't create the settings folder")
                .arg(m_filePath));
    prepareOwnerOnlyFile(m_filePath);
    // A sync that fails throws FileAccess, with the reason from whyWritingFails when it found one.
    store.sync();
    if (store.status() != QSettings::NoError) {
        const QString reason = whyWritingFails(m_filePath);
        throw RuntimeError(
            RuntimeError::FileAccess,
            reason.isEmpty()
                ? QCoreApplication::translate("SettingsStore", "%1: can't write settings").arg(m_filePath)
                : QCoreApplication::translate("SettingsStore", "%1: can't write settings: %2")
                      .arg(m_filePath, reason));
    }
}
