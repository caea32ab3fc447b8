#pragma once

#include "platform/core/MessageSource.h"
#include "platform/core/RuntimeError.h"

#include <QStringList>
#include <condition_variable>
#include <mutex>
#include <optional>

typedef struct _GMimeStream GMimeStream;

// The file a message is written into once, while the transport reads it:
// one thread writes through stream(), another reads on as far as the
// writing has come. The file has no name, so nothing is left behind
// whatever ends the process; the local copy gets its name by a link.
class MessageSpool
{
public:
    // The file lives in the first of the folders where one can be made.
    // Raises RuntimeError when none can.
    explicit MessageSpool(const QStringList& folders);
    ~MessageSpool();
    MessageSpool(const MessageSpool&) = delete;
    MessageSpool& operator=(const MessageSpool&) = delete;

    // The writing side, one thread. The stream fails every write once the
    // reading side cancelled; flushing it hands the last bytes on.
    GMimeStream* newStream();
    qint64 write(const char* data, qint64 size);
    bool flush();
    // The size the message will have. Its last octet is held back until the writing has finished
    // at exactly that size: the transport sends no more than it was told, and a message that came
    // out otherwise must fail rather than arrive cut or unfinished.
    void expectSize(qint64 size);
    void finish();
    // Ignored once cancelled: what follows a cancel says nothing new.
    void fail(const RuntimeError& error);
    // Why a write failed (the system's text), or empty.
    QString writeError() const;

    // The reading side: the next bytes in order, waiting for the writer when it
    // is behind. 0 at the end; -1 when the writing failed or was cancelled.
    qint64 read(char* buffer, qint64 maxSize);
    void cancel();
    std::optional<RuntimeError> failure() const;

    // The finished message.
    MessageSource source() const;

private:
    enum State { Writing, Finished, Failed, Cancelled };
    // Large enough that the reader seldom waits and the file sees few writes.
    static constexpr qsizetype BlockSize = 256 * 1024;

    int m_fileDescriptor = -1;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    State m_state = Writing;
    qint64 m_written = 0;
    qint64 m_readOffset = 0;
    qint64 m_expectedSize = -1;
    // The writer's own.
    QByteArray m_block;
    QString m_writeError;
    std::optional<RuntimeError> m_failure;
};
