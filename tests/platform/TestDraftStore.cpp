/*
 * Exercises DraftStore, which keeps each instance's unsent message as a "Draft <instance>.json"
 * file, with a matching ".lock" file, in a data folder that several instances share. Helpers leave
 * draft files behind, as instances that are gone would, with chosen modification times. A new
 * store then takes over the newest draft that is free, skipping drafts whose lock is still held
 * and deleting those the caller's predicate rejects. A draft whose restore began but never ended
 * is set aside instead of being taken again. Further tests cover owner-only permissions, links at
 * the draft's path, the size limit and the closed-message slot that expires.
 */
#include "TestEnvironment.h"
#include "platform/core/RuntimeError.h"
#include "platform/storage/DraftStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

Draft draftWithBody(const QString& body)
{
    // Only the body varies, so two of these drafts compare equal exactly when their bodies do.
    return Draft{QStringLiteral("anna@example.org"), QStringLiteral("Report"), body, {}, 2, QString()};
}

// A draft as an instance that is gone left it, last written at the given
// second of the day.
void leaveDraft(const QString& folder, const QString& instance, const QString& body, int second)
{
    // No lock file is made, so no instance holds this draft and a store treats it as free to take
    // over.
    QFile file(folder + QStringLiteral("/Draft ") + instance + QStringLiteral(".json"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(DraftFile::toBytes(draftWithBody(body)));
    // Flushing first means no buffered write is left to touch the modification time again when the
    // file closes after the time is set.
    QVERIFY(file.flush());
    // Only the modification time orders the leftovers: a draft at second 30 counts as newer than
    // one at second 20.
    QVERIFY(file.setFileTime(QDateTime(QDate(2026, 1, 1), QTime(0, 0).addSecs(second)),
                             QFileDevice::FileModificationTime));
}

// The predicate for takeOver that finds every draft worth restoring.
bool anyDraft(const Draft&)
{
    return true;
}

void setModified(const QString& path, const QDateTime& time)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.setFileTime(time, QFileDevice::FileModificationTime));
}

QByteArray contentOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList draftFiles(const QString& folder)
{
    // Matches every leftover whose name starts with "Draft ", lock files included, sorted by name.
    return QDir(folder).entryList({QStringLiteral("Draft *")}, QDir::Files | QDir::System, QDir::Name);
}

} // namespace

// The drafts of several instances in one data folder: which one a start
// takes over, and that running instances keep theirs.
class TestDraftStore : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestEnvironment> environment;

private slots:
    // Each test gets a fresh data folder, so drafts from one test never reach the next.
    void init() { environment = std::make_unique<TestEnvironment>(); }
    void cleanup() { environment.reset(); }

    void aDraftIsReplacedWholeAndReadableByItsOwnerOnly()
    {
        DraftStore store(environment->dataFolder());
        store.write(draftWithBody(QStringLiteral("first")));
        // The second write must replace the first, not add to it: afterwards the file parses as
        // exactly the second draft.
        store.write(draftWithBody(QStringLiteral("second")));
        QFile file(store.draftPath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(DraftFile::fromBytes(file.readAll(), nullptr), draftWithBody(QStringLiteral("second")));
        struct stat status {
        };
        QCOMPARE(::stat(QFile::encodeName(store.draftPath()).constData(), &status), 0);
        // The mask keeps the permission, setuid, setgid and sticky bits; of these, only owner read
        // and owner write may be set.
        QCOMPARE(status.st_mode & 07777, 0600u);
        store.remove();
        QVERIFY(!QFileInfo::exists(store.draftPath()));
    }

    void theNewestLeftDraftIsTakenOverAndTheOthersWaitOldestLast()
    {
        const QString folder = environment->dataFolder();
        leaveDraft(folder, QStringLiteral("old"), QStringLiteral("oldest"), 10);
        leaveDraft(folder, QStringLiteral("new"), QStringLiteral("newest"), 30);
        leaveDraft(folder, QStringLiteral("mid"), QStringLiteral("middle"), 20);
        // The drafts were written out of order, yet each new store takes the newest still left:
        // seconds 30, 20, then 10.
        for (const QString& body :
             {QStringLiteral("newest"), QStringLiteral("middle"), QStringLiteral("oldest")}) {
            auto store = std::make_unique<DraftStore>(folder);
            const DraftStore::TakeOver takeOver = store->takeOver(anyDraft);
            QVERIFY(takeOver.draft);
            QCOMPARE(takeOver.draft->body, body);
            // The start that took it over keeps it now, under its own name.
            QVERIFY(QFileInfo::exists(store->draftPath()));
            // Removing the taken draft is what lets the next store reach the one after it.
            store->remove();
        }
        DraftStore last(folder);
        QVERIFY(!last.takeOver(anyDraft).draft);
        // With all three taken and removed, nothing is offered and no "Draft " file remains, lock
        // files included.
        QCOMPARE(draftFiles(folder), QStringList());
    }

    void twoRunningInstancesKeepTheirOwnDrafts()
    {
        const QString folder = environment->dataFolder();
        DraftStore first(folder);
        first.write(draftWithBody(QStringLiteral("first")));
        DraftStore second(folder);
        // The first store is still alive, so its draft is not offered to the second.
        QVERIFY(!second.takeOver(anyDraft).draft);
        second.write(draftWithBody(QStringLiteral("second")));
        // Each store works on a path of its own, so removing one draft leaves the other untouched.
        first.remove();
        QVERIFY(QFileInfo::exists(second.draftPath()));
        QVERIFY(!QFileInfo::exists(first.draftPath()));
    }

    void aDraftWhoseLockNobodyHoldsIsTakenOverAndOneStillHeldIsNot()
    {
        const QString folder = environment->dataFolder();
        leaveDraft(folder, QStringLiteral("killed"), QStringLiteral("killed"), 10);
        leaveDraft(folder, QStringLiteral("running"), QStringLiteral("running"), 20);
        // A lock file left by a killed instance, and one held as a running instance holds it.
        QFile stale(folder + QStringLiteral("/Draft killed.lock"));
        QVERIFY(stale.open(QIODevice::WriteOnly));
        stale.close();
        const QByteArray held = QFile::encodeName(folder + QStringLiteral("/Draft running.lock"));
        const int descriptor = ::open(held.constData(), O_RDWR | O_CREAT, 0600);
        QVERIFY(descriptor >= 0);
        // LOCK_NB makes flock fail at once instead of waiting; holding the exclusive lock through
        // this descriptor is what a running instance does.
        QCOMPARE(::flock(descriptor, LOCK_EX | LOCK_NB), 0);

        DraftStore store(folder);
        const DraftStore::TakeOver takeOver = store.takeOver(anyDraft);
        QVERIFY(takeOver.draft);
        QCOMPARE(takeOver.draft->body, QStringLiteral("killed"));
        // The held draft counts neither as taken nor as waiting.
        QCOMPARE(takeOver.waiting, 0);
        QVERIFY(QFileInfo::exists(folder + QStringLiteral("/Draft running.json")));
        // Taking over the free draft also clears the lock file its old owner left.
        QVERIFY(!QFileInfo::exists(folder + QStringLiteral("/Draft killed.lock")));
        ::close(descriptor);
    }

    void aDraftNotWorthRestoringIsRemovedAndTheNextOneComesBack()
    {
        const QString folder = environment->dataFolder();
        leaveDraft(folder, QStringLiteral("typed"), QStringLiteral("typed"), 10);
        // This one is newer than "typed", so it comes first and is rejected for its empty body.
        leaveDraft(folder, QStringLiteral("untouched"), QString(), 20);
        DraftStore store(folder);
        const DraftStore::TakeOver takeOver =
            store.takeOver([](const Draft& draft) { return !draft.body.isEmpty(); });
        QVERIFY(takeOver.draft);
        QCOMPARE(takeOver.draft->body, QStringLiteral("typed"));
        QCOMPARE(takeOver.waiting, 0);
        // Only the store's own draft file remains: the rejected draft was deleted, and "typed" now
        // lives under the store's name.
        QCOMPARE(draftFiles(folder).filter(QStringLiteral(".json")),
                 QStringList{QFileInfo(store.draftPath()).fileName()});
    }

    void aDraftWhoseRestoreStoppedTheStartIsKeptAsideNotTakenAgain()
    {
        const QString folder = environment->dataFolder();
        leaveDraft(folder, QStringLiteral("hung"), QStringLiteral("one endless line"), 10);
        {
            DraftStore dying(folder);
            QVERIFY(dying.takeOver(anyDraft).draft);
            // With no endRestore before the store goes away, the next start finds the restore
            // marked as never finished.
            dying.beginRestore();
            // and never comes back from it
        }
        DraftStore next(folder);
        const DraftStore::TakeOver takeOver = next.takeOver(anyDraft);
        QVERIFY(!takeOver.draft);
        // That draft is not offered again but listed, by a name relative to the folder, so the
        // start can say where it was kept.
        QCOMPARE(takeOver.keptAfterStoppedRestore.size(), 1);
        const QString kept = folder + QLatin1Char('/') + takeOver.keptAfterStoppedRestore.first();
        QCOMPARE(DraftFile::fromBytes(contentOf(kept), nullptr)->body, QStringLiteral("one endless line"));
        // No draft file is left to be taken over, so the draft that stopped the start cannot come
        // back by itself.
        QCOMPARE(draftFiles(folder).filter(QStringLiteral(".json")), QStringList());

        // A restore that finished leaves nothing behind.
        leaveDraft(folder, QStringLiteral("fine"), QStringLiteral("fine"), 20);
        {
            DraftStore fine(folder);
            QVERIFY(fine.takeOver(anyDraft).draft);
            fine.beginRestore();
            fine.endRestore();
        }
        DraftStore after(folder);
        // endRestore cleared the mark, so the draft that "fine" still held when it went away is
        // taken over as usual.
        QCOMPARE(after.takeOver(anyDraft).draft->body, QStringLiteral("fine"));
    }

    void aLinkAtTheDraftsNameIsNeverWrittenThroughAndIsKeptAside_data()
    {
        QTest::addColumn<bool>("closedMessage");
        QTest::newRow("draft") << false;
        QTest::newRow("closed message") << true;
    }
    // A symbolic link is placed where the draft or the closed message goes. Writing must not
    // follow it: the linked file keeps its bytes, the path becomes a regular file holding the
    // draft, and the link itself is moved aside under unreadablePrefix.
    void aLinkAtTheDraftsNameIsNeverWrittenThroughAndIsKeptAside()
    {
        QFETCH(bool, closedMessage);
        DraftStore store(environment->dataFolder());
        const QString notes = environment->root() + QStringLiteral("/notes.txt");
        QFile file(notes);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("my notes");
        file.close();
        const QString path = closedMessage ? store.closedMessagePath() : store.draftPath();
        QVERIFY(QFile::link(notes, path));
        if (closedMessage)
            store.keepClosed(draftWithBody(QStringLiteral("draft")));
        else
            store.write(draftWithBody(QStringLiteral("draft")));
        QCOMPARE(contentOf(notes), QByteArray("my notes"));
        QVERIFY(!QFileInfo(path).isSymLink());
        QCOMPARE(DraftFile::fromBytes(contentOf(path), nullptr)->body, QStringLiteral("draft"));
        const QStringList aside =
            QDir(environment->dataFolder())
                .entryList({DraftStore::unreadablePrefix() + QLatin1Char('*')}, QDir::Files | QDir::System);
        // Exactly one entry was set aside, and it is still the link to the notes.
        QCOMPARE(aside.size(), 1);
        QCOMPARE(QFileInfo(environment->dataFolder() + QLatin1Char('/') + aside.first()).symLinkTarget(),
                 notes);
    }

    void aMessageLargerThanADraftHoldsIsRefusedWhenWritten()
    {
        DraftStore store(environment->dataFolder());
        store.write(draftWithBody(QStringLiteral("small")));
        try {
            // One character over MaximumSize is already too much, since the encoded file only adds
            // bytes to the body.
            store.write(draftWithBody(QString(DraftFile::MaximumSize + 1, QLatin1Char('x'))));
            QFAIL("written");
        } catch (const RuntimeError& error) {
            // The description must name the limit as "64 MB", so the user can see it.
            QVERIFY2(error.description().contains(QStringLiteral("64 MB")), qPrintable(error.description()));
        }
        // What was kept before stays.
        QCOMPARE(DraftFile::fromBytes(contentOf(store.draftPath()), nullptr)->body, QStringLiteral("small"));
    }

    void theMessageClosedLastIsOfferedForADayAndReplacesAnOlderOne()
    {
        DraftStore store(environment->dataFolder());
        QVERIFY(!store.closedMessage());
        // A second keepClosed replaces the first, so only the message closed last is offered.
        store.keepClosed(draftWithBody(QStringLiteral("older")));
        store.keepClosed(draftWithBody(QStringLiteral("newer")));
        const auto closed = store.closedMessage();
        QVERIFY(closed);
        QCOMPARE(closed->draft.body, QStringLiteral("newer"));
        // closedAt comes from the file's time, so it must lie within a minute of now.
        QVERIFY(qAbs(closed->closedAt.secsTo(QDateTime::currentDateTime())) < 60);
        struct stat status {
        };
        QCOMPARE(::stat(QFile::encodeName(store.closedMessagePath()).constData(), &status), 0);
        QCOMPARE(status.st_mode & 07777, 0600u);

        // Dated one minute past ClosedMessageKeptHours, the file has expired: the next call
        // returns nothing and deletes it.
        setModified(store.closedMessagePath(),
                    QDateTime::currentDateTime().addSecs(-DraftStore::ClosedMessageKeptHours * 3600 - 60));
        QVERIFY(!store.closedMessage());
        QVERIFY(!QFileInfo::exists(store.closedMessagePath()));
    }
};

VELLUM_TEST_MAIN(TestDraftStore)
#include "TestDraftStore.moc"
