/*
 * Checks how a draft's mayHaveBeenDelivered mark is stored and shown. DraftFile writes the key
 * only when the mark is set. A version 1 file with no such key reads back unmarked. DraftNotice
 * adds a line about possible delivery only for a marked draft. Each slot gets a fresh
 * TestEnvironment from init and drops it in cleanup.
 */
#include "ComposerFixture.h"
#include "composer/DraftNotice.h"
#include "platform/storage/DraftFile.h"

#include <QJsonDocument>
#include <QJsonObject>

// A draft kept while its send waited for the server's answer to the whole
// message: the next start says it may have been delivered.
class TestDeliveredNotice : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestEnvironment> environment;

    // Both variants differ only in the mark, so the QCOMPAREs against them pass only if Draft
    // equality takes the mark into account.
    static Draft draft(bool mayHaveBeenDelivered)
    {
        Draft draft;
        draft.to = QStringLiteral("marta@example.org");
        draft.subject = QStringLiteral("Quarterly report");
        draft.body = QStringLiteral("Dear Marta,");
        // Matches the endedBy of the version 1 text below, so that file can compare equal to
        // draft(false).
        draft.endedBy = QStringLiteral("system");
        draft.mayHaveBeenDelivered = mayHaveBeenDelivered;
        return draft;
    }

private slots:
    void init() { environment = std::make_unique<TestEnvironment>(); }
    void cleanup() { environment.reset(); }

    void theMarkIsKeptOnlyWhenSet()
    {
        const QByteArray marked = DraftFile::toBytes(draft(true));
        QCOMPARE(QJsonDocument::fromJson(marked).object().value(QStringLiteral("mayHaveBeenDelivered")),
                 QJsonValue(true));
        // A null reason pointer is passed because no failure text is wanted; the round trip must
        // give back the marked draft unchanged.
        QCOMPARE(DraftFile::fromBytes(marked, nullptr), draft(true));

        const QByteArray plain = DraftFile::toBytes(draft(false));
        // An unmarked draft omits the key rather than writing false, so its JSON has the same keys
        // as a file written without the mark.
        QVERIFY(!QJsonDocument::fromJson(plain).object().contains(QStringLiteral("mayHaveBeenDelivered")));
        QCOMPARE(DraftFile::fromBytes(plain, nullptr), draft(false));
    }

    void aDraftOfAnOlderVersionStillReads()
    {
        // A version 1 file with no mayHaveBeenDelivered key: it must read as draft(false), so a
        // missing key counts as unmarked.
        const QByteArray older = R"({"format": "Vellum draft", "version": 1, "to": "marta@example.org",
            "subject": "Quarterly report", "body": "Dear Marta,", "attachments": [],
            "sendHotkeyOption": 0, "endedBy": "system"})";
        QString reason;
        const std::optional<Draft> read = DraftFile::fromBytes(older, &reason);
        // On failure, fromBytes fills reason, and QVERIFY2 prints it.
        QVERIFY2(read, qPrintable(reason));
        QCOMPARE(*read, draft(false));
    }

    void theNoticeSaysTheMessageMayHaveBeenDelivered()
    {
        const QString sentence = QStringLiteral(
            "The server had the whole message but had not confirmed it, so it may have been delivered: "
            "check with the recipients or in the server's sent mail before sending it again.");
        QWidget window;
        for (const bool marked : {true, false}) {
            // Parented to window, so each of the two notices is destroyed with it at the end of
            // the slot.
            auto* notice = new DraftNotice(&window);
            DraftStore::TakeOver takeOver;
            takeOver.draft = draft(marked);
            notice->showTakeOver(takeOver, {}, *takeOver.draft);
            const QStringList lines = notice->text().split(QLatin1Char('\n'));
            QCOMPARE(lines.contains(sentence), marked);
            // The notice always has one line of its own; the delivery sentence is a second line
            // only when the draft is marked.
            QCOMPARE(lines.size(), marked ? 2 : 1);
            // The accessible name must follow the shown text exactly, in both cases.
            QCOMPARE(notice->accessibleName(), notice->text());
        }
    }
};

VELLUM_TEST_MAIN(TestDeliveredNotice)
#include "TestDeliveredNotice.moc"
