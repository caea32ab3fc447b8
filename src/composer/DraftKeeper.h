#pragma once

#include "platform/storage/DraftStore.h"

#include <QObject>
#include <QTimer>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <stop_token>
#include <thread>

// Keeps the composer's message in progress on disk: shortly after each
// change, off the window's thread, so that typing never waits for the disk.
// Only a message the user made is kept: one as the window started has no
// draft, whatever signals the window's widgets send.
class DraftKeeper : public QObject
{
    Q_OBJECT
public:
    // Quiet time after a change before the draft is written, and the longest
    // a change waits while the user keeps typing.
    static constexpr int QuietMilliseconds = 300;
    static constexpr int LongestWaitMilliseconds = 1000;

    using Snapshot = std::function<Draft()>;

    // An empty folder keeps nothing.
    DraftKeeper(const QString& folder, Snapshot snapshot, QObject* parent = nullptr);
    ~DraftKeeper() override;

    // The message the window starts with; a message equal to it keeps no draft.
    void setStart(const Draft& start);
    // The draft a previous run left, which this one keeps from now on; one
    // that adds nothing to the start is removed instead. Until
    // finishRestore(), a death of this start marks the draft as one not to
    // bring back blindly again.
    DraftStore::TakeOver takeOver();
    void finishRestore();
    // Some part of the window may have changed; the message is looked at shortly.
    void changed();
    // The program ends without the user choosing to: the message as it is
    // now stays on disk for the next start, marked with why it ended.
    void keep(const QString& endedBy);
    // The user closed the window: a message with a typed subject or body
    // stays offered to the next starts for a while, as the one closed last.
    void close();
    // The message is gone for good (it was sent).
    void discard();

    std::optional<DraftStore::ClosedMessage> closedMessage();
    void removeClosedMessage();

    QString draftPath() const { return m_store ? m_store->draftPath() : QString(); }

signals:
    // The message as it was looked at after a change.
    void messageChecked(const Draft& message);
    void writeFailed(const QString& reason);
    void written();

private:
    void save();
    void stopTimers();
    void removeDraft();
    void enqueue(Draft draft);
    void waitUntilWritten();
    void run(const std::stop_token& stop);

    Snapshot m_snapshot;
    std::optional<DraftStore> m_store;
    QTimer m_quiet;
    QTimer m_longestWait;
    Draft m_start;
    // What was last handed to the writer, or taken over; nothing before.
    std::optional<Draft> m_lastSaved;

    std::mutex m_mutex;
    std::condition_variable_any m_wake;
    std::optional<Draft> m_pending;
    bool m_writing = false;
    // Last, so that it starts once the rest exists and is joined first.
    std::jthread m_writer;
};
