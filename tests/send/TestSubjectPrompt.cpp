/*
 * Drives the subject prompt the way a user and the send pipeline do. It checks the prompt's look,
 * how each way of leaving sets Ok and hides it, its focus handling and its subject history.
 * Failures reach the prompt through ComponentFactory: FailingFactory hands out FailingHistoryList,
 * which throws at the chosen step and otherwise behaves as the base list. History content is
 * written into the environment's data folder before a prompt is built, and HistoryPopup is given
 * its choice in advance, so no popup waits for a click.
 */
#include "TestEnvironment.h"
#include "platform/components/ComponentFactory.h"
#include "platform/components/FileHistoryList.h"
#include "platform/core/RuntimeError.h"
#include "platform/interfaces/ErrorReporter.h"
#include "platform/interfaces/TextFileWriter.h"
#include "platform/interfaces/UiServices.h"
#include "platform/ui/HistoryPopup.h"
#include "send/frmSubject.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace
{

// The step of reaching the history that should throw; None keeps the base behaviour throughout.
enum class Failure { None, Create, Open, Load };

class FailingHistoryList : public FileHistoryList
{
public:
    explicit FailingHistoryList(Failure failure) : failure(failure) {}
    // The throw comes before the base call, so nothing is opened in the Open case.
    void open(const QString& fileName, const ApplicationIdentity& identity) override
    {
        if (failure == Failure::Open)
            throw RuntimeError(RuntimeError::ComponentFailure, QStringLiteral("open failed"));
        FileHistoryList::open(fileName, identity);
    }
    void load() override
    {
        if (failure == Failure::Load)
            throw RuntimeError(RuntimeError::FileAccess, QStringLiteral("load failed"));
        FileHistoryList::load();
    }

private:
    Failure failure;
};

class FailingFactory : public ComponentFactory
{
public:
    explicit FailingFactory(Failure failure) : failure(failure) {}
    // Create throws before any list exists; every other value, None included, gets a list that may
    // throw later.
    std::unique_ptr<HistoryList> createHistoryList() override
    {
        if (failure == Failure::Create)
            throw RuntimeError(RuntimeError::ComponentFailure, QStringLiteral("cannot create"));
        return std::make_unique<FailingHistoryList>(failure);
    }

private:
    Failure failure;
};

// How the user leaves the prompt.
enum class Leave { ClickOk, EnterInBox, ClickCancel, Escape, CloseRequest };

// Each way sends real input through QTest, so the prompt's own buttons, default button and key
// handling decide the answer.
void leave(frmSubject& prompt, Leave how)
{
    switch (how) {
    case Leave::ClickOk:
        QTest::mouseClick(prompt.cmdOk, Qt::LeftButton);
        break;
    case Leave::EnterInBox:
        QTest::keyClick(prompt.txtSubject, Qt::Key_Return);
        break;
    case Leave::ClickCancel:
        QTest::mouseClick(prompt.cmdCancel, Qt::LeftButton);
        break;
    case Leave::Escape:
        QTest::keyClick(prompt.txtSubject, Qt::Key_Escape);
        break;
    case Leave::CloseRequest:
        // The close box, Alt+F4 or the session ending all arrive as a close request.
        QVERIFY(!prompt.close());
        break;
    }
}

} // namespace

// Registering these types lets them serve as data columns read back with QFETCH.
Q_DECLARE_METATYPE(Leave)
Q_DECLARE_METATYPE(Failure)

class TestSubjectPrompt : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestEnvironment> environment;

    // The QFile closes when it leaves scope, so the whole content is on disk before the test
    // builds a prompt.
    void writeHistory(const QByteArray& content)
    {
        QFile file(environment->dataFolder() + QStringLiteral("/Subject History.DAT"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    // Rows shared by two tests. Empty and blank subjects still count as OK, since the prompt lets
    // the subject stay blank. Cancel, Esc and a close request all give Ok false, and every row
    // keeps the typed text.
    void addAnswers()
    {
        QTest::addColumn<Leave>("how");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::newRow("OK, empty box") << Leave::ClickOk << QString() << true;
        QTest::newRow("OK, blank box") << Leave::ClickOk << QStringLiteral("   ") << true;
        QTest::newRow("Enter in the box") << Leave::EnterInBox << QStringLiteral("Отчёт за май") << true;
        QTest::newRow("Cancel") << Leave::ClickCancel << QStringLiteral("typed") << false;
        QTest::newRow("Esc") << Leave::Escape << QStringLiteral("typed") << false;
        QTest::newRow("close request") << Leave::CloseRequest << QStringLiteral("typed") << false;
    }

private slots:
    void init() { environment = std::make_unique<TestEnvironment>(); }
    void cleanup() { environment.reset(); }

    // The fixed size shows as equal minimum and maximum sizes. The focus chain runs from the
    // subject box through the history button to Ok and then Cancel. Focus must start in the
    // subject box once the window is exposed.
    void looksAsDesigned()
    {
        frmSubject prompt;
        QCOMPARE(prompt.windowTitle(), QStringLiteral("Subject is missing (you still can leave it blank)"));
        QCOMPARE(prompt.size(), QSize(309, 73));
        QCOMPARE(prompt.minimumSize(), prompt.maximumSize());
        QVERIFY(prompt.windowFlags().testFlag(Qt::Tool));
        QVERIFY(!prompt.windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
        QVERIFY(!prompt.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
        QCOMPARE(prompt.cmdOk->text(), QStringLiteral("Ok"));
        QCOMPARE(prompt.cmdCancel->text(), QStringLiteral("Отмена"));
        QCOMPARE(prompt.cmdSubjectHistory->toolTip(), QStringLiteral(" History "));
        QVERIFY(prompt.cmdOk->isDefault());
        QCOMPARE(prompt.txtSubject->geometry(), QRect(8, 8, 265, 25));
        QCOMPARE(prompt.findChild<QLineEdit*>(QStringLiteral("txtSubject")), prompt.txtSubject);
        QCOMPARE(prompt.txtSubject->nextInFocusChain(), prompt.cmdSubjectHistory);
        QCOMPARE(prompt.cmdSubjectHistory->nextInFocusChain(), prompt.cmdOk);
        QCOMPARE(prompt.cmdOk->nextInFocusChain(), prompt.cmdCancel);
        QVERIFY(!prompt.Ok);
        QVERIFY(prompt.txtSubject->text().isEmpty());

        prompt.show();
        QVERIFY(QTest::qWaitForWindowExposed(&prompt));
        QCOMPARE(QApplication::focusWidget(), prompt.txtSubject);
    }

    void answers_data() { addAnswers(); }
    void answers()
    {
        QFETCH(Leave, how);
        QFETCH(QString, text);
        QFETCH(bool, ok);
        frmSubject prompt;
        prompt.Ok = !ok; // a stale answer must be replaced
        prompt.show();
        QVERIFY(QTest::qWaitForWindowExposed(&prompt));
        prompt.txtSubject->setText(text);
        leave(prompt, how);
        QCOMPARE(prompt.Ok, ok);
        QVERIFY(prompt.isHidden());
        // Even a cancelled prompt keeps what was typed, so the caller learns the outcome from Ok
        // alone.
        QCOMPARE(prompt.txtSubject->text(), text);
    }

    // The way the send pipeline uses it: exec() must return once the prompt hides.
    void execReturnsWithTheAnswer_data() { addAnswers(); }
    // The zero-delay timer fires only after exec() has started its loop, so the input arrives
    // while exec() waits. Both timers take the prompt as context, so they are dropped with it. The
    // owner is shown first, so the prompt opens over a visible window.
    void execReturnsWithTheAnswer()
    {
        QFETCH(Leave, how);
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QWidget owner;
        owner.show();
        frmSubject prompt(&owner);
        QTimer::singleShot(0, &prompt, [&] {
            prompt.txtSubject->setText(text);
            leave(prompt, how);
        });
        QTimer::singleShot(5000, &prompt, [&] { prompt.Unload(); }); // never hang the run
        prompt.exec();
        QCOMPARE(prompt.Ok, ok);
        QCOMPARE(prompt.txtSubject->text(), text);
        // Whatever the answer, LastResort's termination count must still be zero after exec()
        // returns.
        QCOMPARE(LastResort::terminationCount(), 0);
    }

    // The first prompt is destroyed in its own scope before the second is built, so nothing it
    // answered may carry over into the new one.
    void secondPromptStartsAfresh()
    {
        {
            frmSubject first;
            first.show();
            first.txtSubject->setText(QStringLiteral("first"));
            QTest::mouseClick(first.cmdOk, Qt::LeftButton);
            QVERIFY(first.Ok);
        }
        frmSubject second;
        QVERIFY(!second.Ok);
        QVERIFY(second.txtSubject->text().isEmpty());
    }

    void unloadByTheProgramIsAllowed()
    {
        frmSubject prompt;
        prompt.show();
        // The program's own Unload hides the prompt without any user answer.
        prompt.Unload();
        QVERIFY(prompt.isHidden());
    }

    // Focus only moves within an active window. Focus goes to Ok and the selection is cleared
    // first, so a full selection can only come from focus returning to the box.
    void focusSelectsTheWholeText()
    {
        frmSubject prompt;
        prompt.show();
        QVERIFY(QTest::qWaitForWindowActive(&prompt));
        prompt.txtSubject->setText(QStringLiteral("a subject"));
        prompt.cmdOk->setFocus();
        prompt.txtSubject->deselect();
        prompt.txtSubject->setFocus(Qt::OtherFocusReason);
        QVERIFY(prompt.txtSubject->hasFocus());
        QCOMPARE(prompt.txtSubject->selectedText(), QStringLiteral("a subject"));
    }

    void pickedSubjectReplacesTheText()
    {
        writeHistory("newest\nolder\n");
        frmSubject prompt;
        prompt.show();
        prompt.txtSubject->setText(QStringLiteral("typed"));
        // Choice 1 picks the second offered subject, so "older" replaces the typed text. The
        // offered list keeps the file's order.
        HistoryPopup::setNextChoice(1);
        QTest::mouseClick(prompt.cmdSubjectHistory, Qt::LeftButton);
        QCOMPARE(HistoryPopup::lastOffered(),
                 QStringList({QStringLiteral("newest"), QStringLiteral("older")}));
        QCOMPARE(prompt.txtSubject->text(), QStringLiteral("older"));
        // The prompt only reads the history; it never writes it back.
        QFile file(environment->dataFolder() + QStringLiteral("/Subject History.DAT"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("newest\nolder\n"));
    }

    void typingOffersTheHistory()
    {
        writeHistory("Quarterly report\nminutes\nquestions\n");
        frmSubject prompt;
        prompt.show();
        QVERIFY(QTest::qWaitForWindowActive(&prompt));
        // Typing qu matches "Quarterly report" and "questions" regardless of case, but not
        // "minutes", hence two rows. The first Down selects the first row and the second Down the
        // second, so Return completes "questions". That Return goes to the completer, so the
        // prompt stays open with Ok false.
        QTest::keyClicks(prompt.txtSubject, QStringLiteral("qu"));
        QAbstractItemView* popup = prompt.txtSubject->completer()->popup();
        QTRY_VERIFY(popup->isVisible());
        QCOMPARE(popup->model()->rowCount(), 2);
        QTest::keyClick(popup, Qt::Key_Down);
        QTest::keyClick(popup, Qt::Key_Down);
        QTest::keyClick(popup, Qt::Key_Return);
        QTRY_VERIFY(!popup->isVisible());
        QCOMPARE(prompt.txtSubject->text(), QStringLiteral("questions"));
        QVERIFY(!prompt.txtSubject->hasSelectedText());
        QVERIFY(prompt.isVisible());
        QVERIFY(!prompt.Ok);
    }

    void worksWithoutItsHistory_data()
    {
        QTest::addColumn<Failure>("failure");
        QTest::addColumn<bool>("directory");
        QTest::newRow("no history file yet") << Failure::None << false;
        QTest::newRow("history path is a folder") << Failure::None << true;
        QTest::newRow("list cannot be created") << Failure::Create << false;
        QTest::newRow("open fails") << Failure::Open << false;
        QTest::newRow("load fails") << Failure::Load << false;
    }
    void worksWithoutItsHistory()
    {
        QFETCH(Failure, failure);
        QFETCH(bool, directory);
        // In one row a folder takes the history file's place. The failure rows write a real file,
        // so any failure comes from the injected list and not from a missing file.
        if (directory)
            QVERIFY(QDir(environment->dataFolder()).mkdir(QStringLiteral("Subject History.DAT")));
        else if (failure != Failure::None)
            writeHistory("stored\n");
        // Installed before the prompt is built.
        if (failure != Failure::None)
            ComponentFactory::install(std::make_unique<FailingFactory>(failure));

        frmSubject prompt;
        prompt.show();
        prompt.txtSubject->setText(QStringLiteral("typed"));
        // With no usable history, choice 0 must leave the typed text alone, and OK must still
        // work.
        HistoryPopup::setNextChoice(0);
        QTest::mouseClick(prompt.cmdSubjectHistory, Qt::LeftButton);
        QCOMPARE(prompt.txtSubject->text(), QStringLiteral("typed"));
        QTest::mouseClick(prompt.cmdOk, Qt::LeftButton);
        QVERIFY(prompt.Ok);
        QCOMPARE(LastResort::terminationCount(), 0);
    }
};

VELLUM_TEST_MAIN(TestSubjectPrompt)
#include "TestSubjectPrompt.moc"
