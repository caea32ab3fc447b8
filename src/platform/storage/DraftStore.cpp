#include "DraftStore.h"

#include "AtomicFile.h"
#include "platform/core/RuntimeError.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QTemporaryFile>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

const QString DraftPrefix = QStringLiteral("Draft ");
const QString UnreadablePrefix = QStringLiteral("Unreadable draft ");
const QString ClosedMessageName = QStringLiteral("Closed message");

QByteArray encoded(const QString& path)
{
    return QFile::encodeName(path);
}

// The moment of the last write, of a link itself rather than its target.
qint64 modifiedNanoseconds(const QString& path)
{
    struct stat status {
    };
    if (::lstat(encoded(path).constData(), &status) != 0)
        return 0;
    return qint64(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec;
}

// Renames without replacing what stands at the new name; a link is renamed
// itself, never followed.
bool renameNoReplace(const QString& from, const QString& to)
{
    return ::renameat2(AT_FDCWD, encoded(from).constData(), AT_FDCWD, encoded(to).constData(),
                       RENAME_NOREPLACE) == 0;
}

// Writes the file beside its name and renames it there: a link at the name
// is replaced itself, never written through.
void replaceWithoutFollowing(const QString& path, const QByteArray& bytes)
{
    QTemporaryFile file(QFileInfo(path).absolutePath() + QStringLiteral("/.draft-XXXXXX"));
    const auto failure = [&path](const QString& reason) {
        return RuntimeError(RuntimeError::FileAccess, QStringLiteral("%1: %2").arg(path, reason));
    };
    if (!file.open())
        throw failure(file.errorString());
    if (file.write(bytes) != bytes.size() || !file.flush())
        throw failure(file.errorString());
    if (::fsync(file.handle()) != 0 ||
        ::rename(encoded(file.fileName()).constData(), encoded(path).constData()) != 0)
        throw failure(QString::fromLocal8Bit(std::strerror(errno)));
    file.setAutoRemove(false);
}

std::optional<Draft> readDraft(const QString& path, QString* reason)
{
    // Only this program makes drafts, so a link at a draft's name was put
    // there by someone else: never read through it, even to the user's file.
    if (QFileInfo(path).isSymLink()) {
        *reason = QStringLiteral("a symbolic link");
        return std::nullopt;
    }
    QFile file;
    try {
        if (!openRegularFileForReading(file, path)) {
            *reason = QStringLiteral("gone");
            return std::nullopt;
        }
    } catch (const RuntimeError& error) {
        *reason = error.description();
        return std::nullopt;
    }
    if (file.size() > DraftFile::MaximumSize) {
        *reason = QStringLiteral("too large for a draft");
        return std::nullopt;
    }
    return DraftFile::fromBytes(file.readAll(), reason);
}

} // namespace

DraftStore::DraftStore(QString folder) : m_folder(std::move(folder))
{
    // The process id tells running instances apart, the start time the runs
    // of one process id over time; a second store in one process (only
    // tests make one) gets a number of its own.
    static std::atomic<int> stores = 0;
    const int number = ++stores;
    m_instance =
        QLocale::c().toString(QDateTime::currentDateTime(), QStringLiteral("yyyy-MM-dd hh-mm-ss-zzz")) +
        QLatin1Char(' ') + QString::number(QCoreApplication::applicationPid());
    if (number > 1)
        m_instance += QLatin1Char('-') + QString::number(number);
}

DraftStore::~DraftStore()
{
    unlockInstance();
}

void DraftStore::unlockInstance()
{
    if (m_lockDescriptor < 0)
        return;
    ::unlink(encoded(pathFor(m_instance, "lock")).constData());
    ::close(m_lockDescriptor);
    m_lockDescriptor = -1;
}

QString DraftStore::pathFor(const QString& instance, const char* extension) const
{
    return m_folder + QLatin1Char('/') + DraftPrefix + instance + QLatin1Char('.') + QLatin1String(extension);
}

QString DraftStore::draftPath() const
{
    return pathFor(m_instance, "json");
}

QString DraftStore::unreadablePrefix()
{
    return UnreadablePrefix;
}

void DraftStore::lockInstance()
{
    if (m_lockDescriptor >= 0)
        return;
    const QString path = pathFor(m_instance, "lock");
    // flock rather than QLockFile: the lock goes with the process however it
    // ends, and QLockFile's check of the holder's process id can't see into
    // another instance, which keeps itself from being inspected.
    const int descriptor =
        ::open(encoded(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, S_IRUSR | S_IWUSR);
    if (descriptor < 0)
        throw RuntimeError(RuntimeError::FileAccess,
                           QStringLiteral("%1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno))));
    if (::flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ::close(descriptor);
        throw RuntimeError(RuntimeError::FileAccess,
                           QStringLiteral("%1: %2").arg(path, QString::fromLocal8Bit(std::strerror(error))));
    }
    m_lockDescriptor = descriptor;
}

bool DraftStore::isRunning(const QString& instance) const
{
    const QString path = pathFor(instance, "lock");
    const int descriptor = ::open(encoded(path).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (descriptor < 0)
        return errno != ENOENT;
    const bool held = ::flock(descriptor, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    if (!held) {
        // An instance locks before it writes its first draft, so a lock
        // nobody holds beside a draft is left from one that is gone.
        ::unlink(encoded(path).constData());
    }
    ::close(descriptor);
    return held;
}

QStringList DraftStore::abandonedInstances() const
{
    const QStringList names =
        QDir(m_folder).entryList({DraftPrefix + QStringLiteral("*.json")}, QDir::Files | QDir::System);
    std::vector<std::pair<qint64, QString>> found;
    for (const QString& name : names) {
        const QString instance = name.mid(DraftPrefix.size(), name.size() - DraftPrefix.size() - 5);
        if (instance != m_instance && !isRunning(instance))
            found.emplace_back(modifiedNanoseconds(m_folder + QLatin1Char('/') + name), instance);
    }
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a > b; });
    QStringList instances;
    for (const auto& [modified, instance] : found)
        instances.append(instance);
    return instances;
}

DraftStore::TakeOver DraftStore::takeOver(const std::function<bool(const Draft&)>& worthRestoring)
{
    TakeOver result;
    QStringList candidates = abandonedInstances();
    if (candidates.isEmpty())
        return result;
    lockInstance();
    while (!candidates.isEmpty()) {
        const QString instance = candidates.takeFirst();
        const QByteArray restoring = encoded(pathFor(instance, "restoring"));
        const bool restoreStopped = ::access(restoring.constData(), F_OK) == 0;
        // Of two instances starting at once, one gets it.
        if (!renameNoReplace(pathFor(instance, "json"), draftPath()))
            continue;
        ::unlink(restoring.constData());
        const QString keptName = UnreadablePrefix + instance;
        if (restoreStopped) {
            result.keptAfterStoppedRestore.append(keepAside(draftPath(), keptName));
            continue;
        }
        QString reason;
        result.draft = readDraft(draftPath(), &reason);
        if (!result.draft) {
            result.keptUnreadable.append(keepAside(draftPath(), keptName));
            continue;
        }
        if (worthRestoring(*result.draft))
            break;
        ::unlink(encoded(draftPath()).constData());
        result.draft.reset();
    }
    result.waiting = int(candidates.size());
    return result;
}

void DraftStore::beginRestore()
{
    const int descriptor = ::open(encoded(pathFor(m_instance, "restoring")).constData(),
                                  O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, S_IRUSR | S_IWUSR);
    if (descriptor >= 0)
        ::close(descriptor);
}

void DraftStore::endRestore()
{
    ::unlink(encoded(pathFor(m_instance, "restoring")).constData());
}

QString DraftStore::keepAside(const QString& path, const QString& name) const
{
    for (int attempt = 1;; ++attempt) {
        const QString aside =
            name + (attempt > 1 ? QStringLiteral(" (%1)").arg(attempt) : QString()) + QStringLiteral(".json");
        if (renameNoReplace(path, m_folder + QLatin1Char('/') + aside))
            return aside;
        if (errno != EEXIST)
            return QFileInfo(path).fileName();
    }
}

void DraftStore::writeOwnFile(const QString& path, const QString& name, const Draft& draft) const
{
    // A cheap bound first: no message of this many characters fits.
    const qint64 characters = draft.to.size() + draft.subject.size() + draft.body.size();
    const QByteArray bytes = characters > DraftFile::MaximumSize ? QByteArray() : DraftFile::toBytes(draft);
    if (bytes.isEmpty() || bytes.size() > DraftFile::MaximumSize)
        throw RuntimeError(
            RuntimeError::FileAccess,
            QCoreApplication::translate("DraftStore", "the message is larger than the %1 MB a draft can hold")
                .arg(DraftFile::MaximumSize / (1024 * 1024)));
    // Only this program makes these files: a link at the name was put there
    // by someone else, and is neither followed nor lost.
    if (QFileInfo(path).isSymLink())
        keepAside(path, UnreadablePrefix + name);
    replaceWithoutFollowing(path, bytes);
}

void DraftStore::write(const Draft& draft)
{
    lockInstance();
    writeOwnFile(draftPath(), m_instance, draft);
}

void DraftStore::remove()
{
    ::unlink(encoded(draftPath()).constData());
    unlockInstance();
}

QString DraftStore::closedMessagePath() const
{
    return m_folder + QLatin1Char('/') + ClosedMessageName + QStringLiteral(".json");
}

void DraftStore::keepClosed(const Draft& draft)
{
    writeOwnFile(closedMessagePath(), ClosedMessageName, draft);
}

std::optional<DraftStore::ClosedMessage> DraftStore::closedMessage()
{
    const QFileInfo file(closedMessagePath());
    if (!file.exists() || file.isSymLink())
        return std::nullopt;
    const QDateTime closedAt = file.lastModified();
    if (closedAt.secsTo(QDateTime::currentDateTime()) > qint64(ClosedMessageKeptHours) * 3600) {
        removeClosed();
        return std::nullopt;
    }
    QString reason;
    std::optional<Draft> draft = readDraft(closedMessagePath(), &reason);
    if (!draft)
        return std::nullopt;
    return ClosedMessage{*draft, closedAt};
}

void DraftStore::removeClosed()
{
    ::unlink(encoded(closedMessagePath()).constData());
}
