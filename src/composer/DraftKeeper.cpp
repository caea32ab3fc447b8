/*
 * Saves the composer's draft through a DraftStore, doing the disk writes on a jthread. Two
 * single-shot timers on the window's thread turn changes into calls to save(), which takes a
 * snapshot and passes it to enqueue(). run(), on the writer thread, writes the newest pending
 * draft and reports the result through queued signals. m_mutex guards m_pending and m_writing, and
 * waitUntilWritten() blocks until both are clear; removal, keep and the destructor depend on that.
 * setStart must come before takeOver and before any save, because every comparison is made against
 * m_start.
 */
#include "DraftKeeper.h"

#include "platform/core/RuntimeError.h"

DraftKeeper::DraftKeeper(const QString& folder, Snapshot snapshot, QObject* parent)
    : QObject(parent), m_snapshot(std::move(snapshot))
{
    // Without a folder there are no store, timers or writer, and each public method checks m_store
    // first.
    if (folder.isEmpty())
        return;
    m_store.emplace(folder);
    m_quiet.setSingleShot(true);
    m_longestWait.setSingleShot(true);
    connect(&m_quiet, &QTimer::timeout, this, &DraftKeeper::save);
    connect(&m_longestWait, &QTimer::timeout, this, &DraftKeeper::save);
    m_writer = std::jthread([this](const std::stop_token& stop) { run(stop); });
}

DraftKeeper::~DraftKeeper()
{
    if (m_writer.joinable()) {
        // The pending draft is written first; only then does the stop request end run(), which has
        // nothing left to wait for.
        waitUntilWritten();
        m_writer.request_stop();
        m_writer.join();
    }
}

void DraftKeeper::setStart(const Draft& start)
{
    m_start = start;
}

DraftStore::TakeOver DraftKeeper::takeOver()
{
    if (!m_store)
        return {};
    DraftStore::TakeOver result;
    // Whatever stands in the data folder, the start goes on.
    try {
        // The predicate reads m_start, so it must already be set here.
        result = m_store->takeOver([this](const Draft& draft) { return !draft.addsNothingTo(m_start); });
    } catch (...) {
        const QString failure = RuntimeError::fromCurrentException().description();
        // Queued, so the failure arrives from the event loop after takeOver's caller has shown its
        // notice.
        QMetaObject::invokeMethod(
            this, [this, failure] { emit writeFailed(failure); }, Qt::QueuedConnection);
        return {};
    }
    if (result.draft) {
        m_store->beginRestore();
        // The file holds it already; restoring it into the window is no change.
        m_lastSaved = result.draft;
        // save() never sets endedBy, so clearing it lets the restored message compare equal to the
        // next snapshot of itself.
        m_lastSaved->endedBy.clear();
    }
    return result;
}

void DraftKeeper::finishRestore()
{
    if (m_store)
        m_store->endRestore();
}

void DraftKeeper::changed()
{
    if (!m_store)
        return;
    // Each change restarts the quiet timer, but the longest wait is not restarted. For example,
    // with a change every 200 ms the quiet timer never fires, and the longest wait saves at 1000
    // ms.
    m_quiet.start(QuietMilliseconds);
    if (!m_longestWait.isActive())
        m_longestWait.start(LongestWaitMilliseconds);
}

void DraftKeeper::stopTimers()
{
    m_quiet.stop();
    m_longestWait.stop();
}

void DraftKeeper::save()
{
    // Both timers stop, so the other one does not save the same state again straight away.
    stopTimers();
    Draft draft = m_snapshot();
    emit messageChecked(draft);
    // Highlighting, layout and undoing everything come here too.
    if (draft.sameMessage(m_start)) {
        if (m_lastSaved)
            removeDraft();
        return;
    }
    // Nothing new since the last draft handed to the writer, so nothing is queued.
    if (draft == m_lastSaved)
        return;
    m_lastSaved = draft;
    enqueue(std::move(draft));
}

void DraftKeeper::keep(const QString& endedBy)
{
    if (!m_store)
        return;
    stopTimers();
    Draft draft = m_snapshot();
    if (draft.sameMessage(m_start)) {
        removeDraft();
        return;
    }
    draft.endedBy = endedBy;
    m_lastSaved = draft;
    enqueue(std::move(draft));
    // The program is ending, so the call blocks until the file holds this draft.
    waitUntilWritten();
}

void DraftKeeper::close()
{
    if (!m_store)
        return;
    stopTimers();
    const Draft draft = m_snapshot();
    // Both conditions are needed: a subject or body must differ from the start and be non-blank.
    // Clearing a quoted subject with an empty body differs from the start but is not kept.
    const bool typed = (draft.subject != m_start.subject || draft.body != m_start.body) &&
                       (!draft.subject.trimmed().isEmpty() || !draft.body.trimmed().isEmpty());
    if (typed) {
        // The user asked to close: failing to keep the copy must not keep the window.
        try {
            m_store->keepClosed(draft);
        } catch (...) {
        }
    }
    removeDraft();
}

void DraftKeeper::discard()
{
    if (!m_store)
        return;
    stopTimers();
    removeDraft();
}

void DraftKeeper::removeDraft()
{
    {
        std::lock_guard lock(m_mutex);
        // Dropped under the lock so that the writer cannot pick it up after this point.
        m_pending.reset();
    }
    // A write still running would bring the file back after the removal.
    waitUntilWritten();
    m_store->remove();
    m_lastSaved.reset();
}

std::optional<DraftStore::ClosedMessage> DraftKeeper::closedMessage()
{
    return m_store ? m_store->closedMessage() : std::nullopt;
}

void DraftKeeper::removeClosedMessage()
{
    if (m_store)
        m_store->removeClosed();
}

void DraftKeeper::enqueue(Draft draft)
{
    std::lock_guard lock(m_mutex);
    // A newer state replaces one not yet written.
    m_pending = std::move(draft);
    m_wake.notify_all();
}

void DraftKeeper::waitUntilWritten()
{
    std::unique_lock lock(m_mutex);
    m_wake.wait(lock, [this] { return !m_pending && !m_writing; });
}

void DraftKeeper::run(const std::stop_token& stop)
{
    std::unique_lock lock(m_mutex);
    // The wait returns false once a stop is requested while nothing is pending, which ends the
    // loop.
    while (m_wake.wait(lock, stop, [this] { return m_pending.has_value(); })) {
        // m_pending is left empty, so a newer state can be queued during this write.
        const Draft draft = *std::exchange(m_pending, std::nullopt);
        m_writing = true;
        // The lock is released during the disk write, so enqueue() on the window's thread never
        // waits for the disk.
        lock.unlock();
        QString failure;
        try {
            m_store->write(draft);
        } catch (...) {
            failure = RuntimeError::fromCurrentException().description();
        }
        // Invoked on this object, so written or writeFailed is emitted on its thread and not on
        // the writer's.
        QMetaObject::invokeMethod(
            this,
            [this, failure] {
                if (failure.isEmpty())
                    emit written();
                else
                    emit writeFailed(failure);
            },
            Qt::QueuedConnection);
        lock.lock();
        // Clearing m_writing and notifying wakes waitUntilWritten() once nothing is pending
        // either.
        m_writing = false;
        m_wake.notify_all();
    }
}
