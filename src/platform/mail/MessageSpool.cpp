// GLib names a member "signals", which Qt's keyword macro would rewrite: GMime comes first.
#include <gmime/gmime.h>

#include "MessageSpool.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace
{

// Opens a file without a name in the folder: owner-only, gone with the last descriptor.
int openUnnamedFile(const QString& folder, QString* reason)
{
    const QByteArray path = QFile::encodeName(folder);
    // O_TMPFILE creates the file with no name in the folder, readable and writable by its owner
    // only.
    int descriptor = ::open(path.constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (descriptor >= 0)
        return descriptor;
    // Saved because mkostemp overwrites errno.
    const int tmpfileError = errno;
    // Some file systems can't make one directly; a file removed at once is
    // as good, except that the copy then can't be linked and is copied instead.
    QByteArray pattern = path + "/.vellum-spool-XXXXXX";
    // mkostemp replaces the Xs and creates the file with mode 0600. Unlinking it at once leaves it
    // unnamed, like O_TMPFILE.
    descriptor = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (descriptor >= 0) {
        ::unlink(pattern.constData());
        return descriptor;
    }
    *reason = QString::fromLocal8Bit(
        std::strerror(tmpfileError == EISDIR || tmpfileError == EOPNOTSUPP ? errno : tmpfileError));
    return -1;
}

} // namespace

// The stream GMime writes the message through: its writes go to the spool,
// which passes them on to the file in large blocks.
struct SpoolStream {
    // Deriving from the file stream gives reads and seeks on the descriptor; only write and flush
    // go through the spool.
    GMimeStreamFs parent;
    // Not owned.
    MessageSpool* spool;
};

struct SpoolStreamClass {
    GMimeStreamFsClass parent;
};

G_DEFINE_TYPE(SpoolStream, spool_stream, GMIME_TYPE_STREAM_FS)

static void spool_stream_init(SpoolStream*) {}

static ssize_t spoolStreamWrite(GMimeStream* stream, const char* buffer, size_t length)
{
    // Returns length, or -1 with errno set.
    return reinterpret_cast<SpoolStream*>(stream)->spool->write(buffer, qint64(length));
}

static int spoolStreamFlush(GMimeStream* stream)
{
    // The file stream's flush is replaced, so GMime's flush pushes out the held block.
    return reinterpret_cast<SpoolStream*>(stream)->spool->flush() ? 0 : -1;
}

static void spool_stream_class_init(SpoolStreamClass* klass)
{
    GMimeStreamClass* streamClass = GMIME_STREAM_CLASS(klass);
    streamClass->write = spoolStreamWrite;
    streamClass->flush = spoolStreamFlush;
}

MessageSpool::MessageSpool(const QStringList& folders)
{
    QString reason;
    for (const QString& folder : folders) {
        // Tries the folders in order. reason keeps the last failure, and stays empty when the list
        // is empty.
        m_fileDescriptor = openUnnamedFile(folder, &reason);
        if (m_fileDescriptor >= 0) {
            m_block.reserve(BlockSize);
            return;
        }
    }
    // Reached when no folder yields a descriptor.
    throw RuntimeError(
        RuntimeError::MailFailure,
        QCoreApplication::translate(
            "MessageSpool", "The message can't be put together: there is no folder to write it to (%1).")
            .arg(reason));
}

MessageSpool::~MessageSpool()
{
    if (m_fileDescriptor >= 0)
        ::close(m_fileDescriptor);
}

GMimeStream* MessageSpool::newStream()
{
    auto* stream = static_cast<SpoolStream*>(g_object_new(spool_stream_get_type(), nullptr));
    g_mime_stream_construct(GMIME_STREAM(stream), 0, -1);
    // Shares the spool's descriptor. owner FALSE keeps the stream from closing it; the destructor
    // does that.
    stream->parent.fd = m_fileDescriptor;
    stream->parent.owner = FALSE;
    stream->parent.eos = FALSE;
    stream->spool = this;
    return GMIME_STREAM(stream);
}

// Checks for cancellation under the lock but appends without it, since m_block belongs to the
// writer alone.
qint64 MessageSpool::write(const char* data, qint64 size)
{
    {
        std::lock_guard lock(m_mutex);
        if (m_state == Cancelled) {
            // Lets GMime's caller see why the write failed.
            errno = ECANCELED;
            return -1;
        }
    }
    m_block.append(data, size);
    // A block can exceed BlockSize by one append before it goes out.
    if (m_block.size() >= BlockSize && !flush())
        return -1;
    return size;
}

bool MessageSpool::flush()
{
    qint64 done = 0;
    while (done < m_block.size()) {
        const ssize_t length =
            ::write(m_fileDescriptor, m_block.constData() + done, size_t(m_block.size() - done));
        // A write interrupted by a signal is retried.
        if (length < 0 && errno == EINTR)
            continue;
        if (length <= 0) {
            // A write of zero octets is reported as a full disk.
            const int error = length < 0 ? errno : ENOSPC;
            std::lock_guard lock(m_mutex);
            // Only the first error is kept.
            if (m_writeError.isEmpty())
                m_writeError = QString::fromLocal8Bit(std::strerror(error));
            return false;
        }
        done += length;
    }
    // The copy kept of a sent message is made durable at the end; its blocks start for the disk
    // now, while the upload goes on, so that little is left for that wait. Only a hint: errors
    // show at the end.
    ::sync_file_range(m_fileDescriptor, m_written, done, SYNC_FILE_RANGE_WRITE);
    m_block.clear();
    {
        std::lock_guard lock(m_mutex);
        // Published under the lock only after the bytes are in the file, so read never passes
        // them.
        m_written += done;
    }
    m_changed.notify_all();
    return true;
}

QString MessageSpool::writeError() const
{
    std::lock_guard lock(m_mutex);
    return m_writeError;
}

void MessageSpool::expectSize(qint64 size)
{
    std::lock_guard lock(m_mutex);
    m_expectedSize = size;
}

void MessageSpool::finish()
{
    {
        std::lock_guard lock(m_mutex);
        // The writing ended at a different size than announced. For example, 990 octets written of
        // an expected 1000 fails.
        if (m_state == Writing && m_expectedSize >= 0 && m_written != m_expectedSize) {
            m_state = Failed;
            m_failure = RuntimeError(
                RuntimeError::MailFailure,
                QCoreApplication::translate("MessageSpool", "The message can't be sent: an attached file "
                                                            "changed while it was being sent."));
        } else if (m_state == Writing) {
            m_state = Finished;
        }
    }
    m_changed.notify_all();
}

void MessageSpool::fail(const RuntimeError& error)
{
    {
        std::lock_guard lock(m_mutex);
        // Only the first outcome counts.
        if (m_state != Writing)
            return;
        m_state = Failed;
        m_failure = error;
    }
    m_changed.notify_all();
}

void MessageSpool::cancel()
{
    {
        std::lock_guard lock(m_mutex);
        if (m_state == Writing)
            m_state = Cancelled;
    }
    m_changed.notify_all();
}

std::optional<RuntimeError> MessageSpool::failure() const
{
    std::lock_guard lock(m_mutex);
    return m_failure;
}

qint64 MessageSpool::read(char* buffer, qint64 maxSize)
{
    qint64 length;
    {
        std::unique_lock lock(m_mutex);
        // While writing with a known size, at most the size minus one octet is readable. With 1000
        // expected and 1000 written, 999 can be read until finish sets Finished, and then 1000.
        const auto readable = [this] {
            return m_state == Writing && m_expectedSize >= 0 ? qMin(m_written, m_expectedSize - 1)
                                                             : m_written;
        };
        // Waits for new bytes, or for any end of the writing.
        m_changed.wait(lock, [&] { return readable() > m_readOffset || m_state != Writing; });
        // Unread bytes are dropped once the writing failed or was cancelled.
        if (m_state == Failed || m_state == Cancelled)
            return -1;
        length = qMin(maxSize, readable() - m_readOffset);
    }
    // Finished and everything already read.
    if (length == 0)
        return 0;
    ssize_t done;
    // pread leaves the descriptor's file position, which the writer uses, untouched.
    do
        done = ::pread(m_fileDescriptor, buffer, size_t(length), m_readOffset);
    while (done < 0 && errno == EINTR);
    // Zero octets means the file is shorter than m_written says.
    if (done <= 0)
        return -1;
    std::lock_guard lock(m_mutex);
    m_readOffset += done;
    return done;
}

MessageSource MessageSpool::source() const
{
    std::lock_guard lock(m_mutex);
    // An empty source until the writing has finished.
    if (m_state != Finished)
        return MessageSource();
    // The copy gives the source its own descriptor, independent of the one the destructor closes.
    const int descriptor = ::fcntl(m_fileDescriptor, F_DUPFD_CLOEXEC, 0);
    if (descriptor < 0)
        throw RuntimeError(RuntimeError::MailFailure, QString::fromLocal8Bit(std::strerror(errno)));
    return MessageSource::fromFile(descriptor, m_written);
}
