/*
 * Drives composer windows through typing, restoring, closing, sending and a system end, and checks
 * what each leaves in the data folder. The helpers read that folder back: filesIn lists names by
 * glob, draftsOnDisk parses every "Draft *.json" and skips what fails to parse, and inodeOf tells
 * whether a file was replaced. Each slot gets a fresh TestEnvironment in init and drops it in
 * cleanup, so no settings or files carry over between tests. Waits of
 * DraftKeeper::LongestWaitMilliseconds plus QuietMilliseconds outlast any write that was due, so a
 * check after them shows that nothing was written.
 */
#include "ComposerFixture.h"
#include "TestServerComponents.h"
#include "composer/DraftKeeper.h"
#include "platform/storage/DraftStore.h"
#include "settings/frmSettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QSettings>
#include <QSignalSpy>
#include <QTextDocument>

#include <sys/stat.h>

namespace
{

// The instance part of the name of a draft left by an earlier run; leftDraftPath and the
// kept-aside name in the damaged-draft test both embed it.
const QString LeftInstance = QStringLiteral("2026-01-01 00-00-00-000 4242");
// A file a crafted draft could name: it must never go out as an attachment.
const QString SystemFile = QStringLiteral("/proc/self/environ");

// Gives "<data folder>/Draft <LeftInstance>.json", the file a restore in these tests takes over or
// sets aside.
QString leftDraftPath(const TestEnvironment& environment)
{
    return environment.dataFolder() + QStringLiteral("/Draft ") + LeftInstance + QStringLiteral(".json");
}

// QVERIFY and QCOMPARE in a void helper return only from the helper, not from the calling test,
// though the failure is still recorded.
void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// An unopenable or missing file gives an empty array, so callers compare bytes instead of failing
// here.
QByteArray contentOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Sorted by name; QDir::System widens the filter beyond plain files.
QStringList filesIn(const QString& folder, const QString& pattern)
{
    return QDir(folder).entryList({pattern}, QDir::Files | QDir::System, QDir::Name);
}

// The drafts of this process in the data folder, read back.
QList<Draft> draftsOnDisk(const TestEnvironment& environment)
{
    // Unparsable files are dropped, so the list and its size count only readable drafts.
    QList<Draft> drafts;
    for (const QString& name : filesIn(environment.dataFolder(), QStringLiteral("Draft *.json"))) {
        if (auto draft =
                DraftFile::fromBytes(contentOf(environment.dataFolder() + QLatin1Char('/') + name), nullptr))
            drafts.append(*draft);
    }
    return drafts;
}

ino_t inodeOf(const QString& path)
{
    struct stat status {
    };
    // A failed stat gives 0, so a missing file never matches a recorded inode.
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_ino : 0;
}

QLabel* notice(const ComposerFixture& composer)
{
    // The label that shows the take-over notice; these tests read its text and visibility.
    return composer.control<QLabel>("lblDraftNotice");
}

} // namespace

// The message in progress on disk while the composer runs, and what each
// way of ending does with it.
class TestDrafts : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestEnvironment> environment;

private slots:
    void init() { environment = std::make_unique<TestEnvironment>(); }
    void cleanup() { environment.reset(); }

    // A change must be on disk within two seconds, and a window with nothing new must not rewrite
    // its file.
    void eachChangeIsOnDiskWithinTwoSecondsAndNothingIsWrittenWhileNothingChanges()
    {
        ComposerFixture composer;
        // Opening a window is no change, so no draft exists yet.
        QCOMPARE(draftsOnDisk(*environment), QList<Draft>());
        const QString attachment = environment->root() + QStringLiteral("/plan.txt");
        writeBytes(attachment, "plan");
        QTest::keyClicks(composer.txtTo(), QStringLiteral("anna@example.org"));
        composer.txtSubject()->setText(QStringLiteral("Отчёт"));
        QTest::keyClicks(composer.txtMessage(), QStringLiteral("Line one"));
        composer.window->Attachments = {attachment};
        composer.button("cmdSendHotkeyOption")->click();
        // The fields go in this order: to, subject, body, attachments, send hotkey option,
        // endedBy. The one click on cmdSendHotkeyOption makes the option 1, and endedBy stays
        // empty while the window runs.
        const Draft expected{QStringLiteral("anna@example.org"),
                             QStringLiteral("Отчёт"),
                             QStringLiteral("Line one"),
                             {attachment},
                             1,
                             QString()};
        // The 2000 ms timeout is the two-second bound in the test's name.
        QTRY_COMPARE_WITH_TIMEOUT(draftsOnDisk(*environment), QList<Draft>{expected}, 2000);

        const QString path = environment->dataFolder() + QLatin1Char('/') +
                             filesIn(environment->dataFolder(), QStringLiteral("Draft *.json")).first();
        // If the inode is the same after the wait, the file was not rewritten.
        const ino_t written = inodeOf(path);
        QTest::qWait(DraftKeeper::LongestWaitMilliseconds + DraftKeeper::QuietMilliseconds);
        QCOMPARE(inodeOf(path), written);
        // A change undone before the draft was due is no change either.
        QTest::keyClick(composer.txtMessage(), Qt::Key_X);
        // X then Backspace returns the body to what was written, so the wait that follows must see
        // the same inode.
        QTest::keyClick(composer.txtMessage(), Qt::Key_Backspace);
        QTest::qWait(DraftKeeper::LongestWaitMilliseconds + DraftKeeper::QuietMilliseconds);
        QCOMPARE(inodeOf(path), written);
    }

    void aLeftDraftComesBackWithTheAttachmentsThatStillExist()
    {
        const QString kept = environment->root() + QStringLiteral("/kept.txt");
        const QString gone = environment->root() + QStringLiteral("/gone.txt");
        writeBytes(kept, "kept");
        // The left draft names one file that exists, one that does not and SystemFile, with send
        // hotkey option 3.
        writeBytes(leftDraftPath(*environment),
                   DraftFile::toBytes({QStringLiteral("anna@example.org"),
                                       QStringLiteral("Report"),
                                       QStringLiteral("Dear Anna,\nthe figures."),
                                       {kept, gone, SystemFile},
                                       3,
                                       QString()}));
        ComposerFixture composer;
        composer.window->RestoreDraft();
        // Marked until the body has shown it: a start that hangs on it now
        // leaves it aside for the next one.
        QCOMPARE(filesIn(environment->dataFolder(), QStringLiteral("*.restoring")).size(), 1);
        QTRY_COMPARE(filesIn(environment->dataFolder(), QStringLiteral("*.restoring")), QStringList());
        QCOMPARE(composer.txtTo()->text(), QStringLiteral("anna@example.org"));
        QCOMPARE(composer.txtSubject()->text(), QStringLiteral("Report"));
        QCOMPARE(composer.txtMessage()->toPlainText(), QStringLiteral("Dear Anna,\nthe figures."));
        // Only the existing file comes back. SystemFile is dropped even though it exists, and the
        // notice lists it with the missing one.
        QCOMPARE(composer.window->Attachments, QStringList{kept});
        // The button text counts the one restored attachment.
        QCOMPARE(composer.button("cmdAttachments")->text(), QStringLiteral("A! [1]"));
        QCOMPARE(composer.button("cmdSendHotkeyOption")->text(), QStringLiteral("F12"));
        QVERIFY(notice(composer)->isVisible());
        QVERIFY2(notice(composer)->text().contains(QStringLiteral("ended unexpectedly")),
                 qPrintable(notice(composer)->text()));
        QVERIFY(notice(composer)->text().contains(gone));
        QVERIFY(notice(composer)->text().contains(SystemFile));
        // Taken over: the file is this run's now.
        QVERIFY(!QFileInfo::exists(leftDraftPath(*environment)));
        QCOMPARE(draftsOnDisk(*environment).size(), 1);

        // Keys typed at once reach the body; the notice keeps only what is
        // still missing, until the attachments are the draft's again or it
        // is clicked.
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("P.S."));
        QVERIFY(composer.txtMessage()->toPlainText().contains(QStringLiteral("P.S.")));
        // Typing removes the crash sentence from the notice, but the dropped attachments stay
        // listed until a click hides the notice.
        QTRY_VERIFY(!notice(composer)->text().contains(QStringLiteral("ended unexpectedly")));
        QVERIFY(notice(composer)->isVisible());
        QVERIFY(notice(composer)->text().contains(gone));
        QTest::mouseClick(notice(composer), Qt::LeftButton);
        QVERIFY(!notice(composer)->isVisible());
    }

    // What the spell checker and the layout do to the body is no change of
    // the message: the notice stays, no draft is written, and a window whose
    // message is as it started keeps none.
    void onlyAChangeOfTheMessageCountsNotHighlightingOrLayout()
    {
        // A left draft ended by the system, with no attachments and send hotkey option 0.
        writeBytes(leftDraftPath(*environment), DraftFile::toBytes({QStringLiteral("anna@example.org"),
                                                                    QStringLiteral("Report"),
                                                                    QStringLiteral("Dear Anna"),
                                                                    {},
                                                                    0,
                                                                    QStringLiteral("system")}));
        ComposerFixture composer;
        composer.window->RestoreDraft();
        const QString draft = environment->dataFolder() + QLatin1Char('/') +
                              filesIn(environment->dataFolder(), QStringLiteral("Draft *.json")).first();
        const ino_t restored = inodeOf(draft);
        // Rehighlights the whole body and flips its layout direction and back, which changes
        // neither the text nor any field.
        const auto restyle = [&composer] {
            QTextDocument* document = composer.txtMessage()->document();
            document->markContentsDirty(0, document->characterCount());
            composer.txtMessage()->setLayoutDirection(Qt::RightToLeft);
            composer.txtMessage()->setLayoutDirection(Qt::LeftToRight);
        };
        restyle();
        QTest::qWait(DraftKeeper::LongestWaitMilliseconds + DraftKeeper::QuietMilliseconds);
        // The notice survives the restyle, and the restored draft keeps its inode.
        QVERIFY(notice(composer)->isVisible());
        QCOMPARE(inodeOf(draft), restored);
        // One typed character is a real change, so the notice goes.
        QTest::keyClicks(composer.txtMessage(), QStringLiteral("!"));
        QTRY_VERIFY(!notice(composer)->isVisible());

        // A second window whose message is as it started: restyling it must add no draft of its
        // own.
        ComposerFixture untouched;
        restyle();
        untouched.txtMessage()->document()->markContentsDirty(0, 1);
        QTest::qWait(DraftKeeper::LongestWaitMilliseconds + DraftKeeper::QuietMilliseconds);
        // Only the first window's draft exists.
        QCOMPARE(draftsOnDisk(*environment).size(), 1);
        // Typed and undone: the draft goes with the change.
        QTest::keyClicks(untouched.txtSubject(), QStringLiteral("Hi"));
        // Typing in the subject makes the second window write a draft of its own.
        QTRY_COMPARE(draftsOnDisk(*environment).size(), 2);
        untouched.txtSubject()->clear();
        // Clearing the subject returns the window to its start, so its draft is removed again.
        QTRY_COMPARE(draftsOnDisk(*environment).size(), 1);
        untouched.window->UnloadBySystem();
        QTRY_VERIFY(!untouched.window->isVisible());
        // A system end of an unchanged window leaves no draft; the first window's draft is still
        // the only one.
        QCOMPARE(draftsOnDisk(*environment).size(), 1);
    }

    // Two windows ended by a logout, the untouched one last: the next start
    // brings back the typed message, and the one after it finds nothing.
    void aLogoutOfAnUntouchedWindowLeavesNothingInPlaceOfATypedMessage()
    {
        auto typed = std::make_unique<ComposerFixture>();
        QTest::keyClicks(typed->txtMessage(), QStringLiteral("Typed in the first window"));
        auto untouched = std::make_unique<ComposerFixture>();
        // The typed window ends first, and the wait lets any due write finish before the untouched
        // one ends.
        typed->window->UnloadBySystem();
        QTRY_VERIFY(!typed->window->isVisible());
        typed.reset();
        QTest::qWait(DraftKeeper::LongestWaitMilliseconds + DraftKeeper::QuietMilliseconds);
        // Ending the untouched window last must not replace the typed window's draft.
        untouched->window->UnloadBySystem();
        QTRY_VERIFY(!untouched->window->isVisible());
        untouched.reset();

        {
            ComposerFixture next;
            // The first later start takes over the typed message; Escape then closes that window.
            next.window->RestoreDraft();
            QCOMPARE(next.txtMessage()->toPlainText(), QStringLiteral("Typed in the first window"));
            QTest::keyClick(next.txtMessage(), Qt::Key_Escape);
        }
        ComposerFixture last;
        last.window->RestoreDraft();
        // The start after that has nothing filled in.
        QCOMPARE(last.txtMessage()->toPlainText(), QString());
    }

    // Esc and the close box close at once; a message with a typed subject or
    // body stays offered to the next start, which fills nothing until asked.
    void aClosedMessageIsOfferedAtTheNextStartAndComesBackOnAClick()
    {
        const QString attachment = environment->root() + QStringLiteral("/plan.txt");
        writeBytes(attachment, "plan");
        {
            ComposerFixture composer;
            QTest::keyClicks(composer.txtSubject(), QStringLiteral("Plan"));
            QTest::keyClicks(composer.txtMessage(), QStringLiteral("A long message"));
            composer.window->Attachments = {attachment};
            // Escape closes at once, even with a typed subject, a typed body and an attachment.
            QTest::keyClick(composer.txtMessage(), Qt::Key_Escape);
            QVERIFY(!composer.window->isVisible());
        }
        // Closing removes every "Draft *" file; the message is kept under another name.
        QCOMPARE(filesIn(environment->dataFolder(), QStringLiteral("Draft *")), QStringList());

        ComposerFixture next;
        next.window->RestoreDraft();
        // The next start only offers the closed message by its subject and leaves the fields empty
        // until the notice is clicked.
        QVERIFY(notice(next)->isVisible());
        QVERIFY2(notice(next)->text().contains(QStringLiteral("\"Plan\" you closed at")),
                 qPrintable(notice(next)->text()));
        QCOMPARE(next.txtSubject()->text(), QString());
        QCOMPARE(next.txtMessage()->toPlainText(), QString());
        // A click fills the subject, the body and the attachments, and removes the "Closed*" file
        // it came from.
        QTest::mouseClick(notice(next), Qt::LeftButton);
        QCOMPARE(next.txtSubject()->text(), QStringLiteral("Plan"));
        QCOMPARE(next.txtMessage()->toPlainText(), QStringLiteral("A long message"));
        QCOMPARE(next.window->Attachments, QStringList{attachment});
        QCOMPARE(filesIn(environment->dataFolder(), QStringLiteral("Closed*")), QStringList());
        // The restored window then writes its own draft.
        QTRY_COMPARE(draftsOnDisk(*environment).size(), 1);

        // Closed untouched, the window leaves no offer; sent, it leaves none either.
        QTest::keyClick(next.txtMessage(), Qt::Key_Escape);
        {
            ComposerFixture untouched;
            QTest::keyClick(untouched.txtMessage(), Qt::Key_Escape);
        }
        ComposerFixture offered;
        offered.window->RestoreDraft();
        // So the third start is still offered "Plan".
        QVERIFY(notice(offered)->text().contains(QStringLiteral("Plan")));
    }

    void aDamagedDraftIsKeptAsideAndTheStartIsAsWithout_data()
    {
        // size is what the file is grown to after writing, with -1 for no resize; link makes the
        // draft path a symlink to a file outside the data folder.
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<qint64>("size");
        QTest::addColumn<bool>("link");
        const QByteArray whole = DraftFile::toBytes({QStringLiteral("left@example.org"),
                                                     QStringLiteral("Left"),
                                                     QStringLiteral("Left body"),
                                                     {},
                                                     2,
                                                     QString()});
        // Half the bytes of a valid draft, so the JSON is cut off.
        QTest::newRow("truncated") << whole.left(whole.size() / 2) << qint64(-1) << false;
        QByteArray notUtf8 = whole;
        // 0xFF 0xFE inside the body make the text invalid as UTF-8.
        notUtf8.replace("Left body", "Left \xff\xfe body");
        QTest::newRow("not valid UTF-8") << notUtf8 << qint64(-1) << false;
        QByteArray newer = whole;
        // This works only if toBytes writes the version exactly as "\"version\": 1".
        newer.replace("\"version\": 1", "\"version\": 2");
        QTest::newRow("written by a newer version") << newer << qint64(-1) << false;
        QTest::newRow("a link to someone else's file") << whole << qint64(-1) << true;
        // 100 MiB of file: the valid JSON followed by padding from the resize.
        QTest::newRow("100 MB") << whole << qint64(100) * 1024 * 1024 << false;
    }
    void aDamagedDraftIsKeptAsideAndTheStartIsAsWithout()
    {
        QFETCH(QByteArray, content);
        QFETCH(qint64, size);
        QFETCH(bool, link);
        // A start without a draft takes To from the stored settings, so finding this address shows
        // the damaged draft was ignored.
        QSettings(environment->settingsFile(), QSettings::IniFormat)
            .setValue(QStringLiteral("Mails/To"), QStringLiteral("last@example.org"));
        const QString target = environment->root() + QStringLiteral("/someone else's file");
        if (link) {
            writeBytes(target, content);
            QVERIFY(QFile::link(target, leftDraftPath(*environment)));
        } else {
            writeBytes(leftDraftPath(*environment), content);
            if (size > 0)
                QVERIFY(QFile::resize(leftDraftPath(*environment), size));
        }

        ComposerFixture composer;
        composer.window->RestoreDraft();
        QCOMPARE(composer.txtTo()->text(), QStringLiteral("last@example.org"));
        QCOMPARE(composer.txtSubject()->text(), QString());
        QCOMPARE(composer.txtMessage()->toPlainText(), QString());
        // Shows the send hotkey default and not the draft's option 2.
        QCOMPARE(composer.button("cmdSendHotkeyOption")->text(), QStringLiteral("Ctrl+Enter"));
        // The damaged file is kept under DraftStore::unreadablePrefix() plus the same instance,
        // and the notice names it.
        const QString keptName = DraftStore::unreadablePrefix() + LeftInstance + QStringLiteral(".json");
        QVERIFY(notice(composer)->isVisible());
        QVERIFY2(notice(composer)->text().contains(keptName), qPrintable(notice(composer)->text()));

        // Nothing deleted: the same file (or link) under a name that says why.
        const QString kept = environment->dataFolder() + QLatin1Char('/') + keptName;
        // It is the only JSON file left, so nothing was deleted or copied.
        QCOMPARE(filesIn(environment->dataFolder(), QStringLiteral("*.json")), QStringList{keptName});
        QCOMPARE(QFileInfo(kept).isSymLink(), link);
        if (link)
            QCOMPARE(QFileInfo(kept).symLinkTarget(), target);
        // Only the first content.size() bytes are compared, because the resized file is longer
        // than what was written.
        QCOMPARE(contentOf(link ? target : kept).left(content.size()), content);
        if (size > 0)
            QCOMPARE(QFileInfo(kept).size(), size);

        // Said once: the next start finds nothing to say.
        ComposerFixture next;
        next.window->RestoreDraft();
        QVERIFY(!notice(next)->isVisible());
    }

    // What the reader would refuse after a crash is refused when written,
    // and said at once, while the user can still act on it.
    void aMessageLargerThanADraftHoldsIsSaidWhenItIsWritten()
    {
        // A DraftKeeper built directly on the data folder, whose provider gives a body one
        // character over DraftFile::MaximumSize.
        DraftKeeper keeper(environment->dataFolder(), [] {
            Draft draft;
            draft.body = QString(DraftFile::MaximumSize + 1, QLatin1Char('x'));
            return draft;
        });
        QSignalSpy failed(&keeper, &DraftKeeper::writeFailed);
        // changed() schedules a write; the provider is read when it is due.
        keeper.changed();
        // The refusal comes through writeFailed. The generous timeout allows for building and
        // checking the large body.
        QTRY_COMPARE_WITH_TIMEOUT(failed.size(), 1, 10000);
        QVERIFY2(failed.first().first().toString().contains(QStringLiteral("64 MB")),
                 qPrintable(failed.first().first().toString()));
        // A refused draft leaves no file behind.
        QCOMPARE(filesIn(environment->dataFolder(), QStringLiteral("Draft *.json")), QStringList());
    }

    void escRemovesTheDraft()
    {
        ComposerFixture composer;
        QTest::keyClicks(composer.txtMessage(), QStringLiteral("Never mind"));
        // Wait until the draft exists, so Escape has a file to remove.
        QTRY_COMPARE_WITH_TIMEOUT(draftsOnDisk(*environment).size(), 1, 2000);
        QTest::keyClick(composer.txtMessage(), Qt::Key_Escape);
        QVERIFY(!composer.window->isVisible());
        // Escape leaves no file starting with "Draft ".
        QCOMPARE(filesIn(environment->dataFolder(), QStringLiteral("Draft *")), QStringList());
    }

    void aFailedSendKeepsTheDraftAndASuccessfulOneRemovesIt_data()
    {
        QTest::addColumn<bool>("refused");
        QTest::newRow("failed") << true;
        QTest::newRow("sent") << false;
    }
    void aFailedSendKeepsTheDraftAndASuccessfulOneRemovesIt()
    {
        QFETCH(bool, refused);
        SmtpTestServer::Options options;
        // A refused login makes the send fail; otherwise the server takes the message.
        options.refuseAuth = refused;
        SmtpTestServer server(options);
        QVERIFY2(server.isRunning(), qPrintable(server.errorText()));
        ComponentFactory::install(std::make_unique<TestServerComponents>());
        ComposerFixture composer;
        fillForTestServer(composer, server);
        // The filled message must be on disk before sending, so the check after the send shows
        // what the send did to it.
        QTRY_COMPARE_WITH_TIMEOUT(draftsOnDisk(*environment).size(), 1, 2000);
        composer.button("cmdSend")->click();
        // Waits for the window to be gone or hidden after a send, or for a message box after a
        // failure.
        QTRY_VERIFY(!composer.window || !composer.window->isVisible() || !MessageBox::shown().isEmpty());
        if (refused) {
            QVERIFY(composer.window->isVisible());
            // A failed send keeps the draft with the filled body "Hello".
            QCOMPARE(draftsOnDisk(*environment).size(), 1);
            QCOMPARE(draftsOnDisk(*environment).first().body, QStringLiteral("Hello"));
        } else {
            QTRY_VERIFY(!composer.window->isVisible());
            QCOMPARE(filesIn(environment->dataFolder(), QStringLiteral("Draft *.json")), QStringList());
            // A successful send leaves neither a draft nor a closed-message offer.
            QCOMPARE(filesIn(environment->dataFolder(), QStringLiteral("Closed*")), QStringList());
        }
    }

    void theSystemsEndCancelsTheOpenDialogKeepsTheDraftAndSavesTheSettings()
    {
        ComposerFixture composer;
        QTest::keyClicks(composer.txtTo(), QStringLiteral("anna@example.org"));
        // Typed just before the end: not yet due, still kept.
        QTest::keyClicks(composer.txtMessage(), QStringLiteral("Half a sentence"));
        // Runs inside the modal settings dialog: it types an unconfirmed sender, then ends the
        // composer by the system while the dialog is open.
        whenModalShown<frmSettings>([&composer](frmSettings* dialog) {
            dialog->findChild<QLineEdit*>(QStringLiteral("txtMailFrom"))
                ->setText(QStringLiteral("not confirmed"));
            composer.window->UnloadBySystem();
        });
        composer.button("cmdServerSettings")->click();
        QTRY_VERIFY(!composer.window->isVisible());
        // The system end stores the typed To in the settings.
        QCOMPARE(
            QSettings(environment->settingsFile(), QSettings::IniFormat).value(QStringLiteral("Mails/To")),
            QVariant(QStringLiteral("anna@example.org")));
        // The dialog is cancelled, so its unconfirmed sender is not applied.
        QVERIFY(MailSettings::MailFrom.isEmpty());
        const QList<Draft> drafts = draftsOnDisk(*environment);
        QCOMPARE(drafts.size(), 1);
        QCOMPARE(drafts.first().body, QStringLiteral("Half a sentence"));
        // Text typed just before the end is kept, with endedBy "system".
        QCOMPARE(drafts.first().endedBy, QStringLiteral("system"));

        // The run has ended: its lock is gone with it.
        delete composer.window.data();
        ComposerFixture next;
        next.window->RestoreDraft();
        QCOMPARE(next.txtMessage()->toPlainText(), QStringLiteral("Half a sentence"));
        // The notice for a system end mentions a logout.
        QVERIFY(notice(next)->text().contains(QStringLiteral("logout")));
    }

    void settingsConfirmedWithOkAreStoredAtOnceAndCancelStoresNothing()
    {
        ComposerFixture composer;
        const auto storedSender = [this] {
            return QSettings(environment->settingsFile(), QSettings::IniFormat)
                .value(QStringLiteral("Mails/Mail from"))
                .toString();
        };
        // Cancel first, then Ok. Cancel must leave the stored sender empty, and Ok must store it
        // at once without waiting for the composer to close.
        for (const char* button : {"cmdCancel", "cmdOk"}) {
            whenModalShown<frmSettings>([button](frmSettings* dialog) {
                dialog->findChild<QLineEdit*>(QStringLiteral("txtMailFrom"))
                    ->setText(QStringLiteral("me@example.org"));
                dialog->findChild<QPushButton*>(QLatin1String(button))->click();
            });
            composer.button("cmdServerSettings")->click();
            QCOMPARE(storedSender(), QLatin1String(button) == QLatin1String("cmdOk")
                                         ? QStringLiteral("me@example.org")
                                         : QString());
        }
        // Neither dialog button closes the composer.
        QVERIFY(composer.window->isVisible());
    }
};

VELLUM_TEST_MAIN(TestDrafts)
#include "TestDrafts.moc"
