/*
 * Covers two error paths. PendingError runs steps, keeps going after a failure and holds the last
 * error thrown. LastResort catches an exception that escapes a Qt signal handler: it runs the
 * rescue of a live owner, shows one message box with the error and counts one termination.
 */
#include "TestEnvironment.h"
#include "platform/core/PendingError.h"
#include "platform/core/RuntimeError.h"
#include "platform/process/LastResort.h"
#include "platform/ui/MessageBox.h"

#include <QPushButton>
#include <stdexcept>

class TestErrors : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestEnvironment> environment;

private slots:
    void init() { environment = std::make_unique<TestEnvironment>(); }
    void cleanup() { environment.reset(); }

    void pendingErrorKeepsTheLastFailure()
    {
        PendingError pending;
        int stepsRun = 0;
        // tolerate returns true when the step threw nothing.
        QVERIFY(pending.tolerate([&] { ++stepsRun; }));
        QVERIFY(!pending.isPending());
        // Both RuntimeError and std::exception are caught; each step still runs after an earlier
        // failure.
        pending.tolerate([&] {
            ++stepsRun;
            throw RuntimeError(53, QStringLiteral("first"));
        });
        pending.tolerate([&] {
            ++stepsRun;
            throw std::runtime_error("second");
        });
        pending.tolerate([&] { ++stepsRun; });
        QCOMPARE(stepsRun, 4);
        QVERIFY(pending.isPending());
        // The later failure replaces the earlier one, and the runtime_error's text becomes its
        // description.
        QCOMPARE(pending.error().description(), QStringLiteral("second"));
        pending.clear();
        QVERIFY(!pending.isPending());
    }

    void unhandledErrorInAHandlerIsReportedAndEndsTheProgram()
    {
        QObject owner;
        int rescued = 0;
        // The rescue is tied to owner; it runs only while owner is alive.
        LastResort::setRescue(&owner, [&] { ++rescued; });
        QPushButton button;
        connect(&button, &QPushButton::clicked,
                [] { throw RuntimeError(440, QStringLiteral("component gone")); });
        // The exception leaves the clicked handler inside Qt's event dispatch, where only
        // LastResort sees it.
        QTest::mouseClick(&button, Qt::LeftButton);

        QCOMPARE(LastResort::terminationCount(), 1);
        QCOMPARE(rescued, 1);
        QCOMPARE(MessageBox::shown().size(), 1);
        // The text is "Run-time error 'N':", a blank line in CRLF, then the description.
        QCOMPARE(MessageBox::shown().first().text,
                 QStringLiteral("Run-time error '440':\r\n\r\ncomponent gone"));
        QCOMPARE(MessageBox::shown().first().title, QStringLiteral("Kestrel - Vellum"));
    }

    void failingRescueIsIgnored()
    {
        QObject owner;
        LastResort::setRescue(&owner, [] { throw RuntimeError(75, QStringLiteral("disk gone")); });
        // A rescue that throws must not stop the report: the box is still shown and the
        // termination still counted.
        LastResort::reportUnhandled(RuntimeError(5, QStringLiteral("first")));
        QCOMPARE(LastResort::terminationCount(), 1);
        QCOMPARE(MessageBox::shown().size(), 1);
    }

    void rescueOfADestroyedOwnerIsNotRun()
    {
        int rescued = 0;
        {
            QObject owner;
            LastResort::setRescue(&owner, [&] { ++rescued; });
        }
        // By now owner is destroyed, so its rescue must not run.
        LastResort::reportUnhandled(RuntimeError(5, QStringLiteral("late")));
        QCOMPARE(rescued, 0);
    }
};

VELLUM_TEST_MAIN(TestErrors)
#include "TestErrors.moc"
