#include "AtomicFile.h"

#include "platform/core/RuntimeError.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

constexpr mode_t OwnerOnlyFile = S_IRUSR | S_IWUSR;

// A link swapped in after the file was located.
QString linkRefusal()
{
    return QCoreApplication::translate("AtomicFile",
                                       "This is a symbolic link that changed while Vellum used it.");
}

QString systemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// Why the thing at the path is no file to replace; empty when it is one.
QString notARegularFile(mode_t mode)
{
    if (S_ISREG(mode))
        return QString();
    if (S_ISLNK(mode))
        return linkRefusal();
    if (S_ISDIR(mode))
        return QCoreApplication::translate("AtomicFile", "This is a folder, not a file.");
    return QCoreApplication::translate("AtomicFile", "This is not a regular file.");
}

// Why a link can't be followed to its target; empty when it can.
QString linkTargetProblem(const QString& target, const struct stat& status)
{
    if (S_ISDIR(status.st_mode))
        return QCoreApplication::translate("AtomicFile", "This is a symbolic link to %1, which is a folder.")
            .arg(target);
    if (!S_ISREG(status.st_mode))
        return QCoreApplication::translate("AtomicFile",
                                           "This is a symbolic link to %1, which is not a regular file.")
            .arg(target);
    if (status.st_uid != ::geteuid())
        return QCoreApplication::translate(
                   "AtomicFile", "This is a symbolic link to %1, a file of another user: Vellum does not "
                                 "write through it.")
            .arg(target);
    return QString();
}

// Why a link leads nowhere when its links run in a circle; empty when they
// don't. Names the links of the loop, or where following them meets one.
QString linkLoopProblem(const QString& path)
{
    // The kernel gives up after 40 links; so does this.
    constexpr int MaximumLinks = 40;
    QStringList followed;
    QString current = QFileInfo(path).absoluteFilePath();
    for (int step = 0; step <= MaximumLinks; ++step) {
        if (const qsizetype seen = followed.indexOf(current); seen >= 0) {
            const QString loop = (followed.mid(seen) << current).join(QStringLiteral(" → "));
            if (seen == 0)
                return QCoreApplication::translate("AtomicFile", "This is a symbolic link in a loop: %1.")
                    .arg(loop);
            return QCoreApplication::translate("AtomicFile",
                                               "This is a symbolic link to %1, which leads into a loop: %2.")
                .arg(followed.at(1), loop);
        }
        const QByteArray name = QFile::encodeName(current);
        struct stat status {
        };
        if (::lstat(name.constData(), &status) != 0) {
            if (errno != ELOOP)
                return QString();
            // A folder on the way is a link in a loop.
            return QCoreApplication::translate("AtomicFile",
                                               "This is a symbolic link to %1, a path through a "
                                               "symbolic link in a loop.")
                .arg(current);
        }
        if (!S_ISLNK(status.st_mode))
            return QString();
        followed << current;
        char target[PATH_MAX];
        const ssize_t length = ::readlink(name.constData(), target, sizeof target);
        if (length < 0)
            return QString();
        const QString next = QFile::decodeName(QByteArray(target, length));
        current = QDir::cleanPath(
            QDir::isAbsolutePath(next) ? next : QFileInfo(current).absolutePath() + QLatin1Char('/') + next);
    }
    return QCoreApplication::translate("AtomicFile",
                                       "This is a symbolic link to %1 through more than %2 symbolic links.")
        .arg(current)
        .arg(MaximumLinks);
}

RuntimeError fileError(const QString& path, const QString& reason)
{
    return RuntimeError(RuntimeError::FileAccess, QStringLiteral("%1: %2").arg(path, reason));
}

// Opens a regular file without following a link at the last step;
// O_NONBLOCK so that a pipe in place of the file cannot stall the program.
// -1 when nothing is there.
int openNoFollow(const QString& path, int flags)
{
    const int descriptor = ::open(QFile::encodeName(path).constData(),
                                  flags | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, OwnerOnlyFile);
    if (descriptor < 0 && (errno == ENOENT || errno == ENOTDIR))
        return -1;
    if (descriptor < 0)
        throw fileError(path, errno == ELOOP ? linkRefusal() : systemReason(errno));
    struct stat status {
    };
    const QString problem =
        ::fstat(descriptor, &status) == 0 ? notARegularFile(status.st_mode) : systemReason(errno);
    if (!problem.isEmpty()) {
        ::close(descriptor);
        throw fileError(path, problem);
    }
    return descriptor;
}

// Gives the unnamed file behind the descriptor the name, replacing what is
// there. False when it can't be linked at all (another file system, a file
// that had a name once); the caller copies then.
bool linkAs(int descriptor, const QString& path)
{
    if (::fchmod(descriptor, OwnerOnlyFile) != 0)
        throw fileError(path, systemReason(errno));
    const QByteArray source = "/proc/self/fd/" + QByteArray::number(descriptor);
    const QFileInfo target(path);
    for (int attempt = 0; attempt < 8; ++attempt) {
        const QByteArray temporary =
            QFile::encodeName(target.absolutePath() +
                              QStringLiteral("/.%1.%2")
                                  .arg(target.fileName())
                                  .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0')));
        if (::linkat(AT_FDCWD, source.constData(), AT_FDCWD, temporary.constData(), AT_SYMLINK_FOLLOW) != 0) {
            if (errno == EEXIST)
                continue;
            return false;
        }
        // A name of its own first, then over the old one in one step.
        if (::rename(temporary.constData(), QFile::encodeName(path).constData()) != 0) {
            const int error = errno;
            ::unlink(temporary.constData());
            throw fileError(path, systemReason(error));
        }
        return true;
    }
    return false;
}

// How many names writeNewFileAtomically tries before it gives up.
constexpr int MaximumNumberedNames = 1000;

// Writes every byte into the descriptor and waits until they are on disk;
// the reason when it can't.
QString writeAndSync(int descriptor, const MessageSource& content)
{
    QByteArray block(int(qMin<qint64>(content.size(), 1024 * 1024)), Qt::Uninitialized);
    for (qint64 offset = 0; offset < content.size();) {
        const qint64 length = content.read(offset, block.data(), block.size());
        if (length <= 0)
            return QCoreApplication::translate("AtomicFile", "the message can't be read back");
        for (qint64 done = 0; done < length;) {
            const ssize_t written = ::write(descriptor, block.constData() + done, size_t(length - done));
            if (written < 0 && errno == EINTR)
                continue;
            if (written <= 0)
                return systemReason(written < 0 ? errno : ENOSPC);
            done += written;
        }
        offset += length;
    }
    return ::fsync(descriptor) == 0 ? QString() : systemReason(errno);
}

// Errors of linkat() that say the file can't get a name this way at all,
// whatever the name: another file system, no hard links there, a file that
// had a name once (or no /proc). The bytes are then written anew.
bool cannotBeLinked(int error)
{
    return error == EXDEV || error == EPERM || error == EOPNOTSUPP || error == EMLINK || error == ENOENT;
}

// Gives the finished file a name of its own, trying the numbered names in
// turn: link() and renameat2(RENAME_NOREPLACE) fail where the name is taken,
// whoever took it and when, so no file is ever replaced. claim(name) returns
// 0 or the errno. False when the file can't be linked at all (canFail);
// raises RuntimeError for any other failure.
template <typename Claim> bool claimFreeName(QString& path, const QString& wanted, bool canFail, Claim claim)
{
    for (int number = 1; number <= MaximumNumberedNames; ++number) {
        path = numberedPath(wanted, number);
        const int error = claim(QFile::encodeName(path));
        if (error == 0)
            return true;
        if (error == EEXIST)
            continue;
        if (canFail && cannotBeLinked(error))
            return false;
        throw fileError(path, systemReason(error));
    }
    throw fileError(
        path, QCoreApplication::translate("AtomicFile", "There are too many files of this name already."));
}

int linkProcessFile(int descriptor, const QByteArray& name)
{
    const QByteArray source = "/proc/self/fd/" + QByteArray::number(descriptor);
    return ::linkat(AT_FDCWD, source.constData(), AT_FDCWD, name.constData(), AT_SYMLINK_FOLLOW) == 0 ? 0
                                                                                                      : errno;
}

} // namespace

QString numberedPath(const QString& path, int number)
{
    if (number <= 1)
        return path;
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    // A name without a dot, or with one only in front, has no extension.
    if (dot <= slash + 1)
        dot = path.size();
    return path.left(dot) + QStringLiteral(" (%1)").arg(number) + path.mid(dot);
}

void writeNewFileAtomically(QString& path, const MessageSource& content)
{
    const QString wanted = path;
    const int spool = content.fileDescriptor();
    // The file without a name that holds the bytes becomes the copy.
    if (spool >= 0) {
        if (::fchmod(spool, OwnerOnlyFile) != 0 || ::fsync(spool) != 0)
            throw fileError(wanted, systemReason(errno));
        if (claimFreeName(path, wanted, true,
                          [spool](const QByteArray& name) { return linkProcessFile(spool, name); }))
            return;
        path = wanted;
    }
    // Else the bytes go into a file without a name beside the copy, which
    // gets the name once it is whole; where the file system has no such
    // files, into one with a hidden name of its own.
    const QFileInfo target(wanted);
    const QByteArray folder = QFile::encodeName(target.absolutePath());
    int descriptor = ::open(folder.constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, OwnerOnlyFile);
    QByteArray temporary;
    if (descriptor < 0) {
        if (errno != EISDIR && errno != EOPNOTSUPP)
            throw fileError(wanted, systemReason(errno));
        temporary = folder + "/." + QFile::encodeName(target.fileName()) + ".XXXXXX";
        descriptor = ::mkostemp(temporary.data(), O_CLOEXEC);
        if (descriptor < 0)
            throw fileError(wanted, systemReason(errno));
    }
    struct Closer {
        int descriptor;
        const QByteArray& temporary;
        ~Closer()
        {
            ::close(descriptor);
            if (!temporary.isEmpty())
                ::unlink(temporary.constData());
        }
    } closer{descriptor, temporary};
    if (::fchmod(descriptor, OwnerOnlyFile) != 0)
        throw fileError(wanted, systemReason(errno));
    const QString problem = writeAndSync(descriptor, content);
    if (!problem.isEmpty())
        throw fileError(wanted, problem);
    if (temporary.isEmpty() && claimFreeName(path, wanted, true, [descriptor](const QByteArray& name) {
            return linkProcessFile(descriptor, name);
        }))
        return;
    if (temporary.isEmpty()) {
        // Without /proc the unnamed file can't be linked: once more with a name.
        path = wanted;
        temporary = folder + "/." + QFile::encodeName(target.fileName()) + ".XXXXXX";
        const int named = ::mkostemp(temporary.data(), O_CLOEXEC);
        if (named < 0) {
            temporary.clear();
            throw fileError(wanted, systemReason(errno));
        }
        ::close(closer.descriptor);
        closer.descriptor = named;
        const QString again = writeAndSync(named, content);
        if (!again.isEmpty())
            throw fileError(wanted, again);
    }
    claimFreeName(path, wanted, false, [&temporary](const QByteArray& name) {
        if (::linkat(AT_FDCWD, temporary.constData(), AT_FDCWD, name.constData(), 0) == 0)
            return 0;
        if (errno != EPERM && errno != EOPNOTSUPP && errno != EMLINK)
            return errno;
        // A file system without hard links may still rename without replacing.
        if (::renameat2(AT_FDCWD, temporary.constData(), AT_FDCWD, name.constData(), RENAME_NOREPLACE) == 0) {
            temporary.clear();
            return 0;
        }
        return errno;
    });
}

StoredFile locateStoredFile(const QString& path)
{
    struct stat status {
    };
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
        return {path, errno == ENOENT || errno == ENOTDIR ? QString() : systemReason(errno)};
    if (!S_ISLNK(status.st_mode))
        return {path, notARegularFile(status.st_mode)};
    // Qt takes a loop for a file of its own.
    if (const QString loop = linkLoopProblem(path); !loop.isEmpty())
        return {path, loop};
    const QFileInfo link(path);
    const QString target = link.canonicalFilePath();
    if (target.isEmpty()) {
        return {path, QCoreApplication::translate("AtomicFile",
                                                  "This is a symbolic link to %1, which does not exist.")
                          .arg(link.symLinkTarget())};
    }
    if (::lstat(QFile::encodeName(target).constData(), &status) != 0)
        return {path, systemReason(errno)};
    return {target, linkTargetProblem(target, status)};
}

QString requireStoredFile(const QString& path)
{
    const StoredFile file = locateStoredFile(path);
    if (!file.problem.isEmpty())
        throw fileError(path, file.problem);
    return file.path;
}

void prepareOwnerOnlyFile(const QString& path)
{
    const int descriptor = openNoFollow(requireStoredFile(path), O_WRONLY | O_CREAT);
    if (descriptor < 0)
        throw fileError(path, systemReason(errno));
    const bool restricted = ::fchmod(descriptor, OwnerOnlyFile) == 0;
    const int error = errno;
    ::close(descriptor);
    if (!restricted)
        throw fileError(path, systemReason(error));
}

void restrictToOwner(const QString& path)
{
    const int descriptor = openNoFollow(requireStoredFile(path), O_RDONLY);
    if (descriptor < 0)
        return;
    struct stat status {
    };
    bool restricted = ::fstat(descriptor, &status) == 0;
    if (restricted && (status.st_mode & (S_IRWXG | S_IRWXO)) != 0)
        restricted = ::fchmod(descriptor, OwnerOnlyFile) == 0;
    const int error = errno;
    ::close(descriptor);
    if (!restricted)
        throw fileError(path, systemReason(error));
}

PrivateSaveFile::PrivateSaveFile(const QString& path) : QSaveFile(path) {}

bool PrivateSaveFile::open(OpenMode mode)
{
    // QSaveFile itself would follow any link; only the user's own file is written through.
    const StoredFile file = locateStoredFile(fileName());
    if (!file.problem.isEmpty()) {
        setErrorString(file.problem);
        return false;
    }
    // The new file is made beside the one it replaces, so the link stays a link.
    setFileName(file.path);
    if (!QSaveFile::open(mode))
        return false;
    // QSaveFile gives the new file the old one's permissions, which may be
    // wider; this runs before anything is written into it.
    if (!setPermissions(ReadOwner | WriteOwner)) {
        const QString reason = errorString();
        cancelWriting();
        commit();
        setErrorString(reason);
        return false;
    }
    return true;
}

void writeFileAtomically(const QString& path, const QByteArray& content)
{
    PrivateSaveFile file(path);
    // Unbuffered, so a short write on a full disk is seen here: a buffered
    // QSaveFile can commit a truncated file in that case.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        throw fileError(path, file.errorString());
    if (file.write(content) != content.size()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        throw fileError(path, reason);
    }
    if (!file.commit())
        throw fileError(path, file.errorString());
}

void writeFileAtomically(const QString& path, const MessageSource& content)
{
    if (content.fileDescriptor() < 0) {
        writeFileAtomically(path, content.toByteArray());
        return;
    }
    // The new name replaces the file itself, beside it, never a link.
    if (linkAs(content.fileDescriptor(), requireStoredFile(path)))
        return;
    PrivateSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        throw fileError(path, file.errorString());
    QByteArray block(1024 * 1024, Qt::Uninitialized);
    for (qint64 offset = 0; offset < content.size();) {
        const qint64 length = content.read(offset, block.data(), block.size());
        if (length <= 0) {
            file.cancelWriting();
            throw fileError(path,
                            QCoreApplication::translate("AtomicFile", "the message can't be read back"));
        }
        if (file.write(block.constData(), length) != length) {
            const QString reason = file.errorString();
            file.cancelWriting();
            throw fileError(path, reason);
        }
        offset += length;
    }
    if (!file.commit())
        throw fileError(path, file.errorString());
}

bool openRegularFileForReading(QFile& file, const QString& path)
{
    const int descriptor = openNoFollow(requireStoredFile(path), O_RDONLY);
    if (descriptor < 0)
        return false;
    if (!file.open(descriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(descriptor);
        throw fileError(path, file.errorString());
    }
    return true;
}
