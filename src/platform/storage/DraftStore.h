#pragma once

#include "DraftFile.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>

// The drafts of every running instance of the program, one file each in
// the data folder, named after the instance that writes it. An instance
// holds a lock beside its draft while it runs; a draft whose lock nobody
// holds was left by an instance that is gone, and the next start takes it
// over. Beside them, the one message the user closed last, for a slip.
class DraftStore
{
public:
    struct TakeOver {
        // The newest readable draft left behind, now this instance's own.
        std::optional<Draft> draft;
        // Files that were no readable draft, under their new names.
        QStringList keptUnreadable;
        // Drafts that an earlier start died bringing back, under their new names.
        QStringList keptAfterStoppedRestore;
        // Drafts left behind that wait for later starts.
        int waiting = 0;
    };

    struct ClosedMessage {
        Draft draft;
        QDateTime closedAt;
    };

    // How long a closed message stays offered.
    static constexpr int ClosedMessageKeptHours = 24;

    explicit DraftStore(QString folder);
    ~DraftStore();
    DraftStore(const DraftStore&) = delete;
    DraftStore& operator=(const DraftStore&) = delete;

    // Claims the newest draft of an instance that is gone and worth
    // restoring; one that is not is removed. An unreadable one, or one whose
    // restore an earlier start did not survive, is kept aside under a name
    // that says so, never deleted.
    TakeOver takeOver(const std::function<bool(const Draft&)>& worthRestoring);
    // Brackets the restore of a claimed draft into the window: a start that
    // dies in between leaves a mark, so the next one does not try again.
    void beginRestore();
    void endRestore();
    // Replaces this instance's draft, all or nothing, never through a link.
    // Raises RuntimeError, also for a message larger than a draft holds.
    void write(const Draft& draft);
    // Removes this instance's draft, if there is one, and its lock; a later
    // write takes the lock again.
    void remove();

    // Keeps the message as the one closed last, in place of an older one.
    // Raises RuntimeError.
    void keepClosed(const Draft& draft);
    // The message closed last, while it is kept; an expired one is removed.
    std::optional<ClosedMessage> closedMessage();
    void removeClosed();

    QString draftPath() const;
    QString closedMessagePath() const;
    static QString unreadablePrefix();

private:
    QString pathFor(const QString& instance, const char* extension) const;
    // Held from the first claim or write until the end of the process.
    void lockInstance();
    void unlockInstance();
    bool isRunning(const QString& instance) const;
    // The drafts of instances that are gone, newest first.
    QStringList abandonedInstances() const;
    QString keepAside(const QString& path, const QString& name) const;
    void writeOwnFile(const QString& path, const QString& name, const Draft& draft) const;

    QString m_folder;
    QString m_instance;
    int m_lockDescriptor = -1;
};
