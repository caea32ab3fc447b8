/*
 * Tests the composer's send path end to end against a local SMTP test server, driving the real
 * window through its buttons and checking the results. Each test fills the composer's fields and
 * the static MailSettings, clicks the send button, and then inspects what the server received,
 * which message boxes were shown, which files the data folder holds and which histories and
 * settings were saved. A custom ComponentFactory points the real mail component at the test
 * server's CA certificate with short time-outs, and can route error reports and file dialogs to
 * scripted answers. init builds a fresh environment and server for every test, and startServer
 * installs the factory each time. A test that needs its own factory therefore installs it after
 * init, and fill runs only after the composer exists.
 */
#include "ComposerFixture.h"
#include "ScriptedFileDialog.h"
#include "SmtpTestServer.h"
#include "app/modMain.h"
#include "attachments/frmAttachments.h"
#include "platform/components/ComponentFactory.h"
#include "platform/components/FileHistoryList.h"
#include "platform/components/StandardComponents.h"
#include "platform/core/ApplicationIdentity.h"
#include "platform/core/RuntimeError.h"
#include "platform/mail/SmtpMailMessage.h"
#include "platform/storage/AtomicFile.h"
#include "send/frmSubject.h"
#include "settings/MailSettings.h"
#include "widgets/ucAnimation.h"

#include <QDir>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSettings>
#include <QTimer>
#include <functional>
#include <sys/stat.h>

namespace
{

// Used for both the connect and the stall time-out, and failedSendKeepsEverything allows (3 + 5) *
// 1000 = 8000 ms for a whole failed send, so a silent server has to hit the stall limit rather
// than hang.
const int TimeoutSeconds = 3;

// The real mail component, trusting the test server's certificate and with
// short time-outs so a dead server fails the test quickly.
class TestServerFactory : public ComponentFactory
{
public:
    using Reporter = std::function<int(const RuntimeError&, int, const QString&)>;

    // Both the reporter and the dialog script default to empty; an empty one makes the matching
    // create method fall back to the base factory's component.
    explicit TestServerFactory(QString caFile, Reporter reporter = {},
                               std::shared_ptr<FileDialogScript> fileDialogs = {})
        : m_caFile(std::move(caFile)), m_reporter(std::move(reporter)), m_fileDialogs(std::move(fileDialogs))
    {
    }

    // Every dialog created while a script is set gets the same shared FileDialogScript object, so
    // the answers come from one place however many dialogs open.
    std::unique_ptr<FileDialog> createFileDialog() override
    {
        if (!m_fileDialogs)
            return ComponentFactory::createFileDialog();
        return std::make_unique<ScriptedFileDialog>(m_fileDialogs);
    }

    // Builds a new SmtpMailMessage on every call, carrying the CA file given at construction and
    // TimeoutSeconds for both connecting and a stalled transfer.
    std::unique_ptr<MailMessage> createMailMessage() override
    {
        SmtpMailMessage::Options options;
        options.caCertificateFile = m_caFile;
        options.connectTimeoutSeconds = TimeoutSeconds;
        options.stallTimeoutSeconds = TimeoutSeconds;
        return std::make_unique<SmtpMailMessage>(options);
    }

protected:
    // Without a reporter function the base reporter is kept; with one, each report goes through
    // the local ScriptedReporter class, which stores the function and calls it.
    std::unique_ptr<ErrorReporter> createErrorReporter() override
    {
        if (!m_reporter)
            return ComponentFactory::createErrorReporter();
        class ScriptedReporter : public ErrorReporter
        {
        public:
            explicit ScriptedReporter(std::function<int(const RuntimeError&, int, const QString&)> answer)
                : m_answer(std::move(answer))
            {
            }
            // The number the function returns is handed back as the user's answer, for example
            // MessageBox::AnswerRetry, so a test decides how the program continues after a report.
            int reportError(const RuntimeError& error, int style, const QString& text) override
            {
                return m_answer(error, style, text);
            }

        private:
            std::function<int(const RuntimeError&, int, const QString&)> m_answer;
        };
        return std::make_unique<ScriptedReporter>(m_reporter);
    }

private:
    QString m_caFile;
    // Copied into every ScriptedReporter this factory creates, so a lambda capturing test locals
    // by reference must outlive the factory's use.
    std::function<int(const RuntimeError&, int, const QString&)> m_reporter;
    std::shared_ptr<FileDialogScript> m_fileDialogs;
};

// The real writer, except that its first write finds the specified name
// taken and then fails at the next one.
class FirstWriteFailsAtTheSecondName : public TextFileWriter
{
public:
    // The path is in and out: on the first call it is rewritten to numberedPath(path, 2) before
    // the throw, so the caller and its report see the numbered name. In theReportNamesThePathTried
    // that name ends in " (2).EML". Every later call on the same writer passes the untouched path
    // to a fresh AtomicTextFileWriter.
    void writeTextFile(QString& path, const MessageSource& content) override
    {
        if (m_failed)
            return AtomicTextFileWriter().writeTextFile(path, content);
        m_failed = true;
        path = numberedPath(path, 2);
        throw RuntimeError(RuntimeError::FileAccess, path + QStringLiteral(": No space left on device"));
    }

private:
    bool m_failed = false;
};

// Keeps the test server setup of the base factory and swaps only the text file writer; each writer
// it creates starts with its own flag cleared.
class FailingWriterFactory : public TestServerFactory
{
public:
    using TestServerFactory::TestServerFactory;

protected:
    // A new writer per call, so the single failure happens once for each writer the program asks
    // for.
    std::unique_ptr<TextFileWriter> createTextFileWriter() override
    {
        return std::make_unique<FirstWriteFailsAtTheSecondName>();
    }
};

// Opens the named history under the current application identity and loads it from disk, so the
// result is what the composer saved, not what it holds in memory.
QStringList historyEntries(const QString& fileName)
{
    FileHistoryList list;
    list.open(fileName, ApplicationIdentity::current());
    list.load();
    return list.entries();
}

// Only files matching *.EML in the data folder, the local copies of sent mail.
QStringList localCopies(const TestEnvironment& environment)
{
    return QDir(environment.dataFolder()).entryList({QStringLiteral("*.EML")}, QDir::Files);
}

// Every file in the data folder, hidden ones too: a spool left behind shows
// here. The draft of the message in progress belongs there.
QStringList dataFiles(const TestEnvironment& environment)
{
    // Hidden and system entries are listed too, so a leftover temporary file would appear. Draft
    // files are then dropped and the rest sorted, so tests can compare the whole list against a
    // sorted expected list.
    QStringList files = QDir(environment.dataFolder()).entryList(QDir::Files | QDir::Hidden | QDir::System);
    files.removeIf([](const QString& name) { return name.startsWith(QLatin1String("Draft ")); });
    files.sort();
    return files;
}

// Answers the next subject prompt with the given action once it is shown.
void answerPrompt(std::function<void(frmSubject*)> action)
{
    // Needs to be set up before the click that opens the prompt, since the modal prompt is shown
    // inside that click.
    whenModalShown<frmSubject>(std::move(action));
}

// True only when all six input controls are enabled and the sending indicator is hidden, which is
// the idle state a composer must be back in after a send that did not go out.
bool controlsEnabled(const ComposerFixture& composer)
{
    for (const char* name :
         {"txtTo", "txtSubject", "txtMessage", "cmdSend", "cmdAttachments", "cmdServerSettings"}) {
        if (!composer.control(name)->isEnabled())
            return false;
    }
    return !composer.control("ucaSending")->isVisible();
}

} // namespace

// Each test gets a fresh environment and a fresh server; a test may restart the server with other
// options or install another factory after init.
class TestSendPipeline : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestEnvironment> environment;
    // Reset to nothing by the nothing-listening row of failedSendKeepsEverything, so code after
    // that must check it before use.
    std::unique_ptr<SmtpTestServer> server;
    // Kept apart from the server so fill can still point the settings at the port after the server
    // has been destroyed, leaving a port where nothing listens.
    int serverPort = 0;

    // A failed QVERIFY2 records the failure and returns from this helper only; the calling test
    // goes on. Each call installs a new TestServerFactory, replacing whatever factory was
    // installed before.
    void startServer(const SmtpTestServer::Options& options = {})
    {
        server = std::make_unique<SmtpTestServer>(options);
        QVERIFY2(server->isRunning(), qPrintable(server->errorText()));
        ComponentFactory::install(std::make_unique<TestServerFactory>(server->caCertificateFile()));
        serverPort = server->port();
    }

    // The composer loads the stored settings, so the server is set up after it.
    void fill(ComposerFixture& composer, const QString& subject = QStringLiteral("Report"))
    {
        // A default-constructed Options supplies the user name and password the test server
        // accepts when none are changed.
        const SmtpTestServer::Options defaults;
        MailSettings::MailFrom = QStringLiteral("sender@example.org");
        MailSettings::UserName = defaults.user;
        MailSettings::Password = defaults.password;
        MailSettings::SMTPServer = QStringLiteral("127.0.0.1");
        MailSettings::SMTPServerPort = serverPort;
        MailSettings::UseSSL = false;
        // The plain file name is the default; successfulSendClosesAndKeepsACopy turns the prefix
        // on after fill.
        MailSettings::TempFilePrefix = false;
        // The recipient's display name and the body hold non-ASCII text, so the encoding of
        // headers and body is exercised on every send.
        composer.txtTo()->setText(QStringLiteral("Анна <anna@example.org>"));
        composer.txtSubject()->setText(subject);
        composer.txtMessage()->setPlainText(QStringLiteral("Привет!\nThe figures are attached."));
    }

    // Sends and lets the queued close run.
    static void send(ComposerFixture& composer)
    {
        // The click runs the send; the timer probe in
        // whileSendingTheWindowStaysAndTheIndicatorRuns fires during it, so the send keeps the
        // event loop running. processEvents and sendPostedEvents then deliver the close that a
        // successful send queues.
        composer.button("cmdSend")->click();
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents();
    }

private slots:
    void init()
    {
        // Environment first, then the server, so the server's files live in the test's own
        // environment.
        environment = std::make_unique<TestEnvironment>();
        startServer();
    }
    void cleanup()
    {
        // Torn down in the reverse order of init.
        server.reset();
        environment.reset();
    }

    void successfulSendClosesAndKeepsACopy_data()
    {
        QTest::addColumn<bool>("prefix");
        QTest::newRow("plain name") << false;
        QTest::newRow("with ~$ prefix") << true;
    }
    // Checks the message the server got, the local copy's name, content and mode, the exact set of
    // data files and what the close stored.
    void successfulSendClosesAndKeepsACopy()
    {
        QFETCH(bool, prefix);
        ComposerFixture composer;
        fill(composer);
        MailSettings::TempFilePrefix = prefix;
        // One second back because the copy's name stamp has a resolution of whole seconds; a stamp
        // of 12-00-00 for a send begun at 12:00:00.700 would otherwise fall before the start.
        const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
        send(composer);
        // The window may be deleted, leaving the guarded pointer null, or only hidden; either
        // counts as closed.
        QTRY_VERIFY(composer.window.isNull() || !composer.window->isVisible());

        const QList<SmtpTestServer::Received> received = server->receivedMessages();
        QCOMPARE(received.size(), 1);
        QCOMPARE(received.first().recipients, QStringList{QStringLiteral("anna@example.org")});
        const QJsonObject parsed = SmtpTestServer::parseMessage(received.first().raw);
        QCOMPARE(SmtpTestServer::header(parsed, QStringLiteral("X-Mailer")),
                 QStringLiteral("Kestrel - Vellum 1.02.0018"));

        // Exactly one copy: the prefix row must not leave a second file beside it.
        const QStringList copies = localCopies(*environment);
        QCOMPARE(copies.size(), 1);
        // The capture holds just the timestamp part of the name, whichever prefix is expected.
        const QRegularExpression pattern(
            prefix ? QStringLiteral("^~\\$Mail (\\d{4}-\\d\\d-\\d\\d \\d\\d-\\d\\d-\\d\\d)\\.EML$")
                   : QStringLiteral("^Mail (\\d{4}-\\d\\d-\\d\\d \\d\\d-\\d\\d-\\d\\d)\\.EML$"));
        const QRegularExpressionMatch match = pattern.match(copies.first());
        QVERIFY2(match.hasMatch(), qPrintable(copies.first()));
        const QDateTime stamped =
            QDateTime::fromString(match.captured(1), QStringLiteral("yyyy-MM-dd hh-mm-ss"));
        QVERIFY(stamped >= before && stamped <= QDateTime::currentDateTime());
        QFile copy(environment->dataFolder() + QLatin1Char('/') + copies.first());
        QVERIFY(copy.open(QIODevice::ReadOnly));
        // The copy is byte for byte what the server received, so it is the sent message, not a
        // rebuilt one.
        QCOMPARE(copy.readAll(), received.first().raw);
        // Qt reports the user bits alongside the owner bits for a file owned by the current user,
        // so they are masked out and only owner read and write may remain.
        QCOMPARE(copy.permissions() & ~(QFile::ReadUser | QFile::WriteUser),
                 QFile::ReadOwner | QFile::WriteOwner);
        QStringList expectedFiles{copies.first(), QStringLiteral("Subject History.DAT"),
                                  QStringLiteral("To History.DAT")};
        expectedFiles.sort();
        // Exactly the copy and the two histories, so no temporary or spool file is left behind.
        QCOMPARE(dataFiles(*environment), expectedFiles);

        // The close saved the recipient, the settings and both histories.
        QSettings stored(environment->settingsFile(), QSettings::IniFormat);
        QCOMPARE(stored.value(QStringLiteral("Mails/To")).toString(),
                 QStringLiteral("Анна <anna@example.org>"));
        QCOMPARE(historyEntries(QStringLiteral("To History.DAT")),
                 QStringList{QStringLiteral("Анна <anna@example.org>")});
        QCOMPARE(historyEntries(QStringLiteral("Subject History.DAT")),
                 QStringList{QStringLiteral("Report")});
    }

    // Mail, contacts and the password are the user's alone: every file the
    // program writes is owner-only, every folder it makes too, also where an
    // earlier version left a history file readable by all.
    void storedFilesAreOwnerOnlyAfterASendAndAClose()
    {
        // With both homes gone the program must create every folder itself, so their modes come
        // from its own code.
        QDir(environment->dataHome()).removeRecursively();
        QDir(environment->configHome()).removeRecursively();
        QCOMPARE(modMain::GetDataFolder(), environment->dataFolder());
        const QString toHistory = environment->dataFolder() + QStringLiteral("/To History.DAT");
        {
            QFile old(toHistory);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("earlier@example.org\n");
        }
        // The pre-existing history is made 0644, readable by group and others, so the test shows
        // the program tightens a file it did not create.
        QVERIFY(QFile::setPermissions(toHistory, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                     QFileDevice::ReadGroup | QFileDevice::ReadOther));

        ComposerFixture composer;
        fill(composer);
        send(composer);
        QTRY_VERIFY(composer.window.isNull() || !composer.window->isVisible());
        QCOMPARE(server->receivedMessages().size(), 1);

        // lstat does not follow a symbolic link, so a link in place of a file is caught; the mask
        // keeps the permission and special bits, and 0 means the path could not be read.
        const auto mode = [](const QString& path) {
            struct stat status {
            };
            return ::lstat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_mode & 07777 : 0u;
        };
        const QString vendorData = environment->dataHome() + QStringLiteral("/Tessaline");
        const QString vendorConfig = environment->configHome() + QStringLiteral("/Tessaline");
        const QStringList copies = localCopies(*environment);
        QCOMPARE(copies.size(), 1);
        // Three: the copy and the two histories.
        QCOMPARE(dataFiles(*environment).size(), 3);
        // The config folder holds only the settings file.
        QCOMPARE(QDir(vendorConfig).entryList(QDir::Files | QDir::Hidden), QStringList{"Vellum.ini"});
        const QList<std::pair<QString, unsigned>> expected = {
            {environment->dataHome(), 0700u},
            {vendorData, 0700u},
            {environment->dataFolder(), 0700u},
            {environment->dataFolder() + QLatin1Char('/') + copies.first(), 0600u},
            {toHistory, 0600u},
            {environment->dataFolder() + QStringLiteral("/Subject History.DAT"), 0600u},
            {environment->configHome(), 0700u},
            {vendorConfig, 0700u},
            {environment->settingsFile(), 0600u},
        };
        // On failure the message prints the actual mode in octal beside the path.
        for (const auto& [path, wanted] : expected)
            QVERIFY2(mode(path) == wanted,
                     qPrintable(QStringLiteral("%1: %2").arg(path).arg(mode(path), 0, 8)));
        // The new recipient goes first and the older entry from the loosened file is kept after
        // it.
        QCOMPARE(
            historyEntries(QStringLiteral("To History.DAT")),
            QStringList({QStringLiteral("Анна <anna@example.org>"), QStringLiteral("earlier@example.org")}));
    }

    // Five rows remove one server setting and expect the same configure message; the last row
    // clears the recipient field.
    void checksBeforeSending_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("message");
        QTest::newRow("port 0") << "port"
                                << "Please configure server first.";
        QTest::newRow("no sender") << "from"
                                   << "Please configure server first.";
        QTest::newRow("no user name") << "user"
                                      << "Please configure server first.";
        QTest::newRow("no password") << "password"
                                     << "Please configure server first.";
        QTest::newRow("no server") << "server"
                                   << "Please configure server first.";
        QTest::newRow("no recipient") << "to"
                                      << "The nature don't like emptiness.";
    }
    // fill leaves a complete setup, and then only the field named by the row is emptied.
    void checksBeforeSending()
    {
        QFETCH(QString, field);
        QFETCH(QString, message);
        ComposerFixture composer;
        fill(composer);
        if (field == QLatin1String("port"))
            MailSettings::SMTPServerPort = 0;
        else if (field == QLatin1String("from"))
            MailSettings::MailFrom.clear();
        else if (field == QLatin1String("user"))
            MailSettings::UserName.clear();
        else if (field == QLatin1String("password"))
            MailSettings::Password.clear();
        else if (field == QLatin1String("server"))
            MailSettings::SMTPServer.clear();
        else
            composer.txtTo()->clear();
        send(composer);

        // Exactly one critical message box with the program's title, so each check reports once
        // and stops the send.
        QCOMPARE(MessageBox::shown().size(), 1);
        QCOMPARE(MessageBox::shown().first().text, message);
        QCOMPARE(MessageBox::shown().first().title, QStringLiteral("Kestrel - Vellum"));
        QCOMPARE(MessageBox::shown().first().style, int(MessageBox::Critical));
        QVERIFY(composer.window->isVisible());
        QVERIFY(controlsEnabled(composer));
        QVERIFY(server->receivedMessages().isEmpty());
        // The window still closes normally after a send the checks refused.
        QVERIFY(composer.close());
        // Unlike a send that went out or failed at the server, a send stopped by these checks
        // leaves no recipient history after the close.
        QVERIFY(historyEntries(QStringLiteral("To History.DAT")).isEmpty());
    }

    // A subject of spaces counts as blank just as an empty one does; typed is what the prompt box
    // holds when it is answered.
    void blankSubjectAsksFirst_data()
    {
        QTest::addColumn<QString>("subject");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("sent");
        // OK with an empty box still sends, with an empty Subject header.
        QTest::newRow("OK with a subject") << "   "
                                           << "ok"
                                           << "Typed in the prompt" << true;
        QTest::newRow("OK with an empty box") << ""
                                              << "ok"
                                              << "" << true;
        QTest::newRow("Cancel") << " "
                                << "cancel"
                                << "ignored" << false;
        QTest::newRow("close box") << ""
                                   << "close"
                                   << "ignored" << false;
    }
    void blankSubjectAsksFirst()
    {
        QFETCH(QString, subject);
        QFETCH(QString, answer);
        QFETCH(QString, typed);
        QFETCH(bool, sent);
        ComposerFixture composer;
        fill(composer, subject);
        // Captures by reference; it runs while send is inside the click, and the row's values
        // outlive it.
        answerPrompt([&](frmSubject* prompt) {
            prompt->txtSubject->setText(typed);
            if (answer == QLatin1String("ok"))
                QTest::mouseClick(prompt->findChild<QPushButton*>(QStringLiteral("cmdOk")), Qt::LeftButton);
            else if (answer == QLatin1String("cancel"))
                QTest::mouseClick(prompt->findChild<QPushButton*>(QStringLiteral("cmdCancel")),
                                  Qt::LeftButton);
            else
                prompt->close();
        });
        send(composer);
        if (sent) {
            QTRY_VERIFY(composer.window.isNull() || !composer.window->isVisible());
            QCOMPARE(server->receivedMessages().size(), 1);
            const QJsonObject parsed = SmtpTestServer::parseMessage(server->receivedMessages().first().raw);
            // The subject sent is the one typed in the prompt, not the blank one from the
            // composer.
            QCOMPARE(SmtpTestServer::header(parsed, QStringLiteral("Subject")), typed);
            QCOMPARE(historyEntries(QStringLiteral("To History.DAT")).size(), 1);
        } else {
            QVERIFY(composer.window->isVisible());
            QVERIFY(controlsEnabled(composer));
            // Cancelling leaves the composer's own subject field as it was, and what was typed in
            // the prompt is dropped.
            QCOMPARE(composer.txtSubject()->text(), subject);
            QVERIFY(server->receivedMessages().isEmpty());
            // Cancelling or closing the prompt shows no message box at all.
            QVERIFY(MessageBox::shown().isEmpty());
            QVERIFY(composer.close());
            QVERIFY(historyEntries(QStringLiteral("To History.DAT")).isEmpty());
            QVERIFY(historyEntries(QStringLiteral("Subject History.DAT")).isEmpty());
        }
    }

    // Only the refused-recipient row names text the report must contain: the refused address.
    void failedSendKeepsEverything_data()
    {
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QString>("described");
        QTest::newRow("nothing listening") << "closed"
                                           << "";
        QTest::newRow("login refused") << "auth"
                                       << "";
        QTest::newRow("recipient refused") << "recipient"
                                           << "anna@example.org";
        QTest::newRow("silent server") << "silent"
                                       << "";
        QTest::newRow("untrusted certificate") << "certificate"
                                               << "";
        QTest::newRow("no STARTTLS") << "nostarttls"
                                     << "";
    }
    void failedSendKeepsEverything()
    {
        QFETCH(QString, failure);
        QFETCH(QString, described);
        SmtpTestServer::Options options;
        // Each row switches on exactly one fault on the server; startTls stays on except in the
        // no-STARTTLS row.
        options.refuseAuth = failure == QLatin1String("auth");
        options.refuseRecipient =
            failure == QLatin1String("recipient") ? QStringLiteral("anna@example.org") : QString();
        options.silent = failure == QLatin1String("silent");
        options.startTls = failure != QLatin1String("nostarttls");
        startServer(options);
        // The server is destroyed after its port was recorded, so the send connects to a port
        // where nothing listens.
        if (failure == QLatin1String("closed"))
            server.reset();
        // The factory is replaced by one given no CA file, so the test server's certificate is not
        // among those trusted.
        if (failure == QLatin1String("certificate"))
            ComponentFactory::install(std::make_unique<TestServerFactory>(QString()));

        ComposerFixture composer;
        fill(composer);
        // Set only for the two TLS rows; the others keep the value fill gave.
        MailSettings::UseSSL =
            failure == QLatin1String("certificate") || failure == QLatin1String("nostarttls");
        const QString attachment = environment->root() + QStringLiteral("/figures.csv");
        QFile file(attachment);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("a,b\n1,2\n");
        file.close();
        // Set directly on the window, without the attachments dialog, so the test can check the
        // list is kept after the failure.
        composer.window->Attachments = {attachment};

        QElapsedTimer timer;
        timer.start();
        send(composer);
        // Bounds the whole failed send: with a silent server it must end by the stall time-out,
        // not hang.
        QVERIFY(timer.elapsed() < (TimeoutSeconds + 5) * 1000);

        QCOMPARE(MessageBox::shown().size(), 1);
        const MessageBox::Shown report = MessageBox::shown().first();
        QVERIFY2(report.text.startsWith(QStringLiteral("Can't send mail.\r\n\r\n")), qPrintable(report.text));
        // The prefix "Can't send mail." plus two line breaks is 20 characters, so more than 24
        // demands a reason of at least five characters after it.
        QVERIFY2(report.text.size() > 24, "the report gives no reason");
        if (!described.isEmpty())
            QVERIFY2(report.text.contains(described), qPrintable(report.text));
        QVERIFY(composer.window->isVisible());
        QVERIFY(controlsEnabled(composer));
        QCOMPARE(composer.txtTo()->text(), QStringLiteral("Анна <anna@example.org>"));
        QCOMPARE(composer.txtSubject()->text(), QStringLiteral("Report"));
        QCOMPARE(composer.txtMessage()->toPlainText(), QStringLiteral("Привет!\nThe figures are attached."));
        QCOMPARE(composer.window->Attachments, QStringList{attachment});
        // No file at all remains, drafts aside: a failed send leaves neither a copy nor a
        // temporary file.
        QCOMPARE(dataFiles(*environment), QStringList());
        // Null in the nothing-listening row.
        if (server)
            QVERIFY(server->receivedMessages().isEmpty());

        // Closing after a failed send still saves both histories.
        QVERIFY(composer.close());
        QCOMPARE(historyEntries(QStringLiteral("To History.DAT")),
                 QStringList{QStringLiteral("Анна <anna@example.org>")});
        QCOMPARE(historyEntries(QStringLiteral("Subject History.DAT")),
                 QStringList{QStringLiteral("Report")});
    }

    // Two rows put a line break and an extra Bcc header into an address, one gives an address that
    // cannot be parsed and one names an attachment that does not exist.
    void rejectedPartsAreNotSent_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::newRow("recipient with a header") << "to"
                                                 << "anna@example.org\r\nBcc: mallory@example.org";
        QTest::newRow("sender with a header") << "from"
                                              << "sender@example.org\r\nBcc: mallory@example.org";
        QTest::newRow("unparsable recipient") << "to"
                                              << "anna at example";
        QTest::newRow("missing attachment") << "attachment"
                                            << "/no/such/file.pdf";
    }
    void rejectedPartsAreNotSent()
    {
        QFETCH(QString, field);
        QFETCH(QString, value);
        ComposerFixture composer;
        fill(composer);
        if (field == QLatin1String("to"))
            composer.txtTo()->setText(value);
        else if (field == QLatin1String("from"))
            MailSettings::MailFrom = value;
        else
            composer.window->Attachments = {value};
        // Each row must be refused with a report, nothing may reach the server, and the window
        // stays open.
        send(composer);
        QCOMPARE(MessageBox::shown().size(), 1);
        QVERIFY2(MessageBox::shown().first().text.startsWith(QStringLiteral("Can't send mail.")),
                 qPrintable(MessageBox::shown().first().text));
        QVERIFY(server->receivedMessages().isEmpty());
        QVERIFY(composer.window->isVisible());
    }

    // A line break in the subject stays inside the Subject header: the message is still sent, to
    // the one recipient only, and no Bcc header appears.
    void lineBreaksInTheSubjectAddNoHeader()
    {
        ComposerFixture composer;
        fill(composer, QStringLiteral("Hi\r\nBcc: mallory@example.org"));
        send(composer);
        QTRY_VERIFY(composer.window.isNull() || !composer.window->isVisible());
        QCOMPARE(server->receivedMessages().size(), 1);
        QCOMPARE(server->receivedMessages().first().recipients,
                 QStringList{QStringLiteral("anna@example.org")});
        const QJsonObject parsed = SmtpTestServer::parseMessage(server->receivedMessages().first().raw);
        QVERIFY(SmtpTestServer::header(parsed, QStringLiteral("Bcc")).isEmpty());
        QVERIFY(
            SmtpTestServer::header(parsed, QStringLiteral("Subject")).contains(QStringLiteral("mallory")));
    }

    void localCopyThatCannotBeWritten_data()
    {
        QTest::addColumn<int>("answer");
        QTest::newRow("Cancel") << int(MessageBox::AnswerCancel);
        QTest::newRow("Retry once the folder is back") << int(MessageBox::AnswerRetry);
    }
    // The reporter restores the folder whatever the answer, so the row decides only whether the
    // copy is written again.
    void localCopyThatCannotBeWritten()
    {
        QFETCH(int, answer);
        // A plain file where the data folder should be: nothing can be written into it.
        QDir(environment->dataFolder()).removeRecursively();
        // Opening a file for writing at the folder's path creates an empty regular file there.
        QFile blocker(environment->dataFolder());
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();

        QList<QPair<int, QString>> reports;
        // Installed after init, so it replaces the factory startServer installed; the lambda
        // captures the row's answer and the report list by reference.
        ComponentFactory::install(std::make_unique<TestServerFactory>(
            server->caCertificateFile(), [&](const RuntimeError&, int style, const QString& text) {
                reports.append({style, text});
                // The folder is back either way, so the histories can be saved at the close.
                QFile::remove(environment->dataFolder());
                QDir().mkpath(environment->dataFolder());
                return answer;
            }));
        ComposerFixture composer;
        fill(composer);
        send(composer);
        QTRY_VERIFY(composer.window.isNull() || !composer.window->isVisible());

        QCOMPARE(reports.size(), 1);
        QCOMPARE(reports.first().first, 21);
        // The report begins with the full path of the copy that was tried, inside the data folder.
        QVERIFY(reports.first().second.startsWith(environment->dataFolder() + QStringLiteral("/Mail ")));
        QVERIFY(reports.first().second.endsWith(
            QStringLiteral(".EML\r\n\r\nCan't write file. Local copy of this message was not saved.")));
        // The message reached the server even though its local copy could not be written.
        QCOMPARE(server->receivedMessages().size(), 1);
        const QStringList copies = localCopies(*environment);
        // Retry writes the copy once the folder is back; Cancel leaves none.
        QCOMPARE(copies.size(), answer == MessageBox::AnswerRetry ? 1 : 0);
        if (!copies.isEmpty()) {
            QFile copy(environment->dataFolder() + QLatin1Char('/') + copies.first());
            QVERIFY(copy.open(QIODevice::ReadOnly));
            QCOMPARE(copy.readAll(), server->receivedMessages().first().raw);
        }
        // Beyond the copies, only the two histories saved at the close.
        QCOMPARE(dataFiles(*environment).size(), copies.size() + 2);
        // No last-resort termination was recorded, so the failed write was handled as a report.
        QCOMPARE(LastResort::terminationCount(), 0);
    }

    // Another send in the same second (a second window, a second process)
    // already left its copy under the name: both copies are kept.
    void aCopyNeverReplacesAnother()
    {
        // Every name the send can take, from now until well after it.
        const QDateTime now = QDateTime::currentDateTime();
        // Takes 32 names, one second before the send through thirty after, so whatever second the
        // send is stamped with, its plain name is taken.
        QStringList taken;
        for (int second = -1; second <= 30; ++second) {
            const QString name =
                QStringLiteral("Mail %1.EML")
                    .arg(QLocale::c().toString(now.addSecs(second), QStringLiteral("yyyy-MM-dd hh-mm-ss")));
            QFile other(environment->dataFolder() + QLatin1Char('/') + name);
            QVERIFY(other.open(QIODevice::WriteOnly));
            other.write("the other message\r\n");
            taken << name;
        }
        ComposerFixture composer;
        fill(composer);
        send(composer);
        QTRY_VERIFY(composer.window.isNull() || !composer.window->isVisible());
        QCOMPARE(server->receivedMessages().size(), 1);

        QStringList copies = localCopies(*environment);
        // Every other file still holds its own text, and removing their names leaves only the copy
        // this send made.
        for (const QString& name : std::as_const(taken)) {
            QFile other(environment->dataFolder() + QLatin1Char('/') + name);
            QVERIFY(other.open(QIODevice::ReadOnly));
            QCOMPARE(other.readAll(), QByteArray("the other message\r\n"));
            copies.removeOne(name);
        }
        QCOMPARE(copies.size(), 1);
        // The new copy takes the numbered name with " (2)" rather than replacing the file already
        // there.
        const QRegularExpression pattern(
            QStringLiteral("^Mail \\d{4}-\\d\\d-\\d\\d \\d\\d-\\d\\d-\\d\\d \\(2\\)\\.EML$"));
        QVERIFY2(pattern.match(copies.first()).hasMatch(), qPrintable(copies.first()));
        QFile copy(environment->dataFolder() + QLatin1Char('/') + copies.first());
        QVERIFY(copy.open(QIODevice::ReadOnly));
        QCOMPARE(copy.readAll(), server->receivedMessages().first().raw);
        QCOMPARE(copy.permissions() & ~(QFile::ReadUser | QFile::WriteUser),
                 QFile::ReadOwner | QFile::WriteOwner);
        QCOMPARE(LastResort::terminationCount(), 0);
    }

    // The report names the file that could not be written, not the one whose
    // name was taken; Retry starts again from the specified name.
    void theReportNamesThePathTried()
    {
        // Every report is answered with Retry; the writer fails only its first write.
        QList<QString> reports;
        ComponentFactory::install(std::make_unique<FailingWriterFactory>(
            server->caCertificateFile(), [&](const RuntimeError&, int, const QString& text) {
                reports.append(text);
                return int(MessageBox::AnswerRetry);
            }));
        ComposerFixture composer;
        fill(composer);
        send(composer);
        QTRY_VERIFY(composer.window.isNull() || !composer.window->isVisible());
        QCOMPARE(reports.size(), 1);
        // The report carries the numbered path the writer tried, " (2)" included, followed by the
        // message.
        const QRegularExpression pattern(QStringLiteral("^%1/Mail \\d{4}-\\d\\d-\\d\\d \\d\\d-\\d\\d-\\d\\d "
                                                        "\\(2\\)\\.EML\\r\\n\\r\\nCan't write file\\. "
                                                        "Local copy of this message was not saved\\.$")
                                             .arg(QRegularExpression::escape(environment->dataFolder())));
        QVERIFY2(pattern.match(reports.first()).hasMatch(), qPrintable(reports.first()));
        const QStringList copies = localCopies(*environment);
        QCOMPARE(copies.size(), 1);
        // After Retry the copy is written under the plain name again, not under the numbered one
        // reported.
        QVERIFY2(!copies.first().contains(QLatin1String("(2)")), qPrintable(copies.first()));
    }

    void attachmentsChosenInTheDialogArriveInListOrder()
    {
        // A non-ASCII file name and binary content; the explicit length of 8 keeps the leading
        // zero byte that would otherwise end the string.
        const QList<QPair<QString, QByteArray>> files = {
            {QStringLiteral("notes.txt"), QByteArray("first\r\n")},
            {QStringLiteral("Отчёт за май.pdf"), QByteArray("%PDF-1.4 second")},
            {QStringLiteral("data.bin"), QByteArray("\x00\x01\x02third", 8)},
        };
        QStringList paths;
        for (const auto& [name, content] : files) {
            QFile file(environment->root() + QLatin1Char('/') + name);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content);
            paths << file.fileName();
        }
        auto script = std::make_shared<FileDialogScript>();
        // One scripted answer holding all three paths, so a single Add picks all of them in this
        // order.
        script->answers = {paths};
        ComponentFactory::install(
            std::make_unique<TestServerFactory>(server->caCertificateFile(), nullptr, script));

        ComposerFixture composer;
        fill(composer);
        // Set up before the click that opens the modal attachments dialog: Add takes the scripted
        // files and OK keeps them.
        whenModalShown<frmAttachments>([](frmAttachments* dialog) {
            dialog->findChild<QPushButton*>(QStringLiteral("cmdAdd"))->click();
            dialog->findChild<QPushButton*>(QStringLiteral("cmdOk"))->click();
        });
        composer.button("cmdAttachments")->click();
        // The button caption shows the number of attachments, three here.
        QCOMPARE(composer.button("cmdAttachments")->text(), QStringLiteral("A! [3]"));
        QCOMPARE(composer.window->Attachments, paths);

        send(composer);
        QTRY_VERIFY(composer.window.isNull() || !composer.window->isVisible());
        QCOMPARE(server->receivedMessages().size(), 1);
        const QJsonArray attachments = SmtpTestServer::parseMessage(server->receivedMessages().first().raw)
                                           .value(QStringLiteral("attachments"))
                                           .toArray();
        QCOMPARE(attachments.size(), 3);
        // The attachments arrive in the order they were listed, compared by file name.
        for (int i = 0; i < 3; ++i)
            QCOMPARE(attachments.at(i).toObject().value(QStringLiteral("filename")).toString(),
                     files.at(i).first);
    }

    void whileSendingTheWindowStaysAndTheIndicatorRuns()
    {
        SmtpTestServer::Options options;
        // Holding the data transfer for a second keeps the send going long enough for the probe to
        // fire many times.
        options.dataDelaySeconds = 1;
        startServer(options);
        ComposerFixture composer;
        fill(composer);
        auto* indicator = composer.control<ucAnimation>("ucaSending");
        QSet<int> framesSeen;
        bool refusedToClose = false;
        QTimer probe;
        // Every 20 ms while the indicator shows, the probe records the current frame, presses
        // Escape and tries to close; any close that returns false marks the window as having
        // refused.
        connect(&probe, &QTimer::timeout, [&] {
            if (!composer.window || !indicator->isVisible())
                return;
            framesSeen.insert(indicator->currentFrame());
            QTest::keyClick(composer.window, Qt::Key_Escape);
            refusedToClose |= !composer.window->close();
        });
        probe.start(20);
        send(composer);
        probe.stop();
        QVERIFY(refusedToClose);
        // At least five different frames seen shows the indicator kept moving during the send, not
        // just that it was shown.
        QVERIFY2(framesSeen.size() >= 5, qPrintable(QString::number(framesSeen.size())));
        // Once the send ends, the window closes by itself and the message has arrived.
        QTRY_VERIFY(composer.window.isNull() || !composer.window->isVisible());
        QCOMPARE(server->receivedMessages().size(), 1);
    }
};

VELLUM_TEST_MAIN(TestSendPipeline)
#include "TestSendPipeline.moc"
