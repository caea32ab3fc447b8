/*
 * Drives the settings dialog's server lookup, which fills server, port, SSL box and user name from
 * the program's provider table. The lookup starts when the sender box is left, or on opening with
 * a sender and no server. Each test resets the shared MailSettings values in init, opens a fresh
 * dialog, triggers the lookup and waits until the ServerLookup child stops running. It then checks
 * the boxes, the lblFound message and what Ok writes. SilentResolver holds DNS questions
 * unanswered so network sources run into the time limit.
 */
#include "TestEnvironment.h"
#include "platform/ui/MessageBox.h"
#include "settings/MailSettings.h"
#include "settings/frmSettings.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkDatagram>
#include <QPushButton>
#include <QUdpSocket>

namespace
{

// The resolver the namespace's resolv.conf names: it takes every question
// and answers none, as a resolver does behind a dead link, so every network
// source waits until the lookup's time limit.
class SilentResolver
{
public:
    SilentResolver()
    {
        // Port 53 is privileged; a failed bind leaves isListening false, which each test using the
        // resolver checks before relying on the silence.
        m_socket.bind(QHostAddress::LocalHost, 53);
        // Each datagram is read and dropped without a reply, so a querying source keeps waiting
        // and the socket's queue never fills. The socket is also the context object, so the
        // connection ends with it.
        QObject::connect(&m_socket, &QUdpSocket::readyRead, &m_socket, [this] {
            while (m_socket.hasPendingDatagrams())
                m_socket.receiveDatagram();
        });
    }
    bool isListening() const { return m_socket.state() == QAbstractSocket::BoundState; }

private:
    QUdpSocket m_socket;
};

} // namespace

// The settings dialog fills an empty server from the sender address. Run
// without a network (a namespace of its own), where only the program's own
// provider table can answer.
class TestServerLookupDialog : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestEnvironment> environment;
    // Destroyed in cleanup before the environment; tests still read its boxes after it has closed.
    std::unique_ptr<frmSettings> dialog;

    // Waiting for activation lets focus and key events reach the dialog. When MailFrom is set and
    // the server is empty, a lookup is already running on return.
    void open()
    {
        dialog = std::make_unique<frmSettings>();
        dialog->show();
        QVERIFY(QTest::qWaitForWindowActive(dialog.get()));
    }

    // Tests call isRunning on the result directly, so the dialog must hold one ServerLookup child;
    // findChild returns null otherwise.
    ServerLookup* lookup() { return dialog->findChild<ServerLookup*>(); }

    // Long enough for the slowest source to give up, on a busy machine too.
    void waitForLookup()
    {
        // With the time limit L, the loop polls for up to 3L milliseconds and fails the test if
        // the lookup still runs then.
        QTRY_VERIFY_WITH_TIMEOUT(!lookup()->isRunning(), ServerLookup::TimeLimitMilliseconds * 3);
    }

    void leaveSenderBox(const QString& address)
    {
        // Focus comes first so the Tab moves focus out of this box; setText alone causes no focus
        // change and starts nothing.
        dialog->txtMailFrom->setFocus();
        dialog->txtMailFrom->setText(address);
        QTest::keyClick(dialog->txtMailFrom, Qt::Key_Tab);
    }

private slots:
    void init()
    {
        // MailSettings values are static and outlive each test, so every field is reset here. Port
        // 25 with SSL off is the state a provider's answer may replace.
        environment = std::make_unique<TestEnvironment>();
        MailSettings::MailFrom = QString();
        MailSettings::UserName = QString();
        MailSettings::Password = QString();
        MailSettings::SMTPServer = QString();
        MailSettings::SMTPServerPort = 25;
        MailSettings::UseSSL = false;
        MailSettings::TempFilePrefix = false;
    }

    void cleanup()
    {
        // The dialog goes first, while the environment it was built in still exists.
        dialog.reset();
        environment.reset();
    }

    void knownProviderFillsTheEmptyBoxes_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("typedUserName");
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("port");
        QTest::addColumn<bool>("ssl");
        QTest::addColumn<QString>("userName");
        QTest::addColumn<QString>("said");

        // STARTTLS on 587 is the SSL box ticked too.
        QTest::newRow("Gmail, implicit TLS")
            << "ann@gmail.com"
            << ""
            << "smtp.gmail.com"
            << "465" << true << "ann@gmail.com"
            << "Settings for gmail.com from the known providers (Gmail). Gmail needs an app password here, "
               "not the account's password.";
        // The display-name form is accepted; the message names the domain in lower case while the
        // user name keeps the address's own case.
        QTest::newRow("Outlook.com, STARTTLS")
            << "Ann <ann@Outlook.com>"
            << ""
            << "smtp-mail.outlook.com"
            << "587" << true << "ann@Outlook.com"
            << "Settings for outlook.com from the known providers (Outlook.com). Outlook.com may refuse "
               "passwords from mail programs.";
        // A user name already in the box is kept, while server, port and SSL still fill.
        QTest::newRow("a typed user name is kept") << "ann@gmx.de"
                                                   << "ann.k"
                                                   << "mail.gmx.net"
                                                   << "587" << true << "ann.k"
                                                   << "Settings for gmx.de from the known providers (GMX).";
    }
    void knownProviderFillsTheEmptyBoxes()
    {
        QFETCH(QString, address);
        QFETCH(QString, typedUserName);
        QFETCH(QString, server);
        QFETCH(QString, port);
        QFETCH(bool, ssl);
        QFETCH(QString, userName);
        QFETCH(QString, said);
        open();
        // The message label stays hidden until a lookup finds something.
        QVERIFY(!dialog->lblFound->isVisible());
        dialog->txtUserName->setText(typedUserName);
        leaveSenderBox(address);
        waitForLookup();

        QCOMPARE(dialog->txtSMTPServer->text(), server);
        QCOMPARE(dialog->txtSMTPServerPort->text(), port);
        QCOMPARE(dialog->chkUseSSL->isChecked(), ssl);
        QCOMPARE(dialog->txtUserName->text(), userName);
        // The lookup never touches the password box.
        QVERIFY(dialog->txtPassword->text().isEmpty());
        QCOMPARE(dialog->lblFound->text(), said);
        QVERIFY(dialog->lblFound->isVisible());
        // Filling the SSL box offers no port.
        QVERIFY(MessageBox::shown().isEmpty());

        // Ok must carry the filled values into MailSettings; the port is compared as text because
        // the box holds text.
        QTest::mouseClick(dialog->cmdOk, Qt::LeftButton);
        QCOMPARE(dialog->result(), int(QDialog::Accepted));
        QCOMPARE(MailSettings::SMTPServer, server);
        QCOMPARE(QString::number(MailSettings::SMTPServerPort), port);
        QCOMPARE(MailSettings::UseSSL, ssl);
    }

    // Also when the network never answers: the table's answer comes at the time limit.
    void openingWithAnAddressAndNoServerLooksItUp()
    {
        // Lives until the test returns, so DNS stays silent for the whole lookup.
        SilentResolver resolver;
        QVERIFY(resolver.isListening());
        MailSettings::MailFrom = QStringLiteral("ivan@yandex.ru");
        open();
        // Opening alone starts the lookup, because MailFrom is set and the server is empty.
        QVERIFY(lookup()->isRunning());
        waitForLookup();
        QCOMPARE(dialog->txtSMTPServer->text(), QStringLiteral("smtp.yandex.ru"));
        QCOMPARE(dialog->txtSMTPServerPort->text(), QStringLiteral("465"));
        QVERIFY(dialog->chkUseSSL->isChecked());
        // Filling the boxes takes no focus from the sender box.
        QVERIFY(dialog->txtMailFrom->hasFocus());
    }

    // What the user typed, or an address nothing knows, stays as it is and
    // nothing is said.
    void nothingIsFilledOrSaid_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("port");
        // In the first row a server already set stops every fill, and in the second the table has
        // no answer for the domain. 'ann' has no domain part, and its non-default port 2525 shows
        // the port box is left alone too.
        QTest::newRow("server typed") << "ann@gmail.com"
                                      << "mail.example.org"
                                      << "25";
        QTest::newRow("unknown domain") << "ann@example.org"
                                        << ""
                                        << "25";
        QTest::newRow("no address") << "ann"
                                    << ""
                                    << "2525";
    }
    void nothingIsFilledOrSaid()
    {
        QFETCH(QString, address);
        QFETCH(QString, server);
        QFETCH(QString, port);
        MailSettings::SMTPServer = server;
        MailSettings::SMTPServerPort = port.toInt();
        open();
        leaveSenderBox(address);
        waitForLookup();
        // A zero wait runs the events already queued, so a fill posted after the lookup stopped
        // would show here.
        QTest::qWait(0);
        QCOMPARE(dialog->txtSMTPServer->text(), server);
        QCOMPARE(dialog->txtSMTPServerPort->text(), port);
        QVERIFY(!dialog->chkUseSSL->isChecked());
        QVERIFY(dialog->txtUserName->text().isEmpty());
        QVERIFY(!dialog->lblFound->isVisible());
    }

    // A late answer never overwrites what the user typed meanwhile.
    void boxesTypedDuringTheLookupAreKept()
    {
        SilentResolver resolver;
        QVERIFY(resolver.isListening());
        MailSettings::MailFrom = QStringLiteral("ann@gmail.com");
        open();
        QVERIFY(lookup()->isRunning());
        // Gaining focus selects the box's text, so the typed 2525 replaces the loaded 25 instead
        // of being appended to it.
        dialog->txtSMTPServerPort->setFocus();
        QTest::keyClicks(dialog->txtSMTPServerPort, QStringLiteral("2525"));
        dialog->txtSMTPServer->setFocus();
        QTest::keyClicks(dialog->txtSMTPServer, QStringLiteral("my.example.org"));
        // The table's answer for gmail.com comes only at the time limit, after both boxes were
        // typed.
        waitForLookup();
        QCOMPARE(dialog->txtSMTPServer->text(), QStringLiteral("my.example.org"));
        QCOMPARE(dialog->txtSMTPServerPort->text(), QStringLiteral("2525"));
        QVERIFY(dialog->txtUserName->text().isEmpty());
        QVERIFY(!dialog->lblFound->isVisible());
    }

    void aPortTheUserSetStaysWithItsSSL_data()
    {
        QTest::addColumn<bool>("typedNow");
        QTest::newRow("typed in the dialog") << true;
        QTest::newRow("kept from before") << false;
    }
    void aPortTheUserSetStaysWithItsSSL()
    {
        QFETCH(bool, typedNow);
        // Both rows end at 2526: in the first, the loaded 2525 becomes 2526 by End, Backspace and
        // 6; in the second, 2526 is loaded as it is.
        MailSettings::SMTPServerPort = typedNow ? 2525 : 2526;
        open();
        if (typedNow) {
            dialog->txtSMTPServerPort->setFocus();
            QTest::keyClick(dialog->txtSMTPServerPort, Qt::Key_End);
            QTest::keyClick(dialog->txtSMTPServerPort, Qt::Key_Backspace);
            QTest::keyClick(dialog->txtSMTPServerPort, Qt::Key_6);
        }
        leaveSenderBox(QStringLiteral("ann@gmail.com"));
        waitForLookup();
        // The server still fills, but port and SSL box stay as they were, so a port set by the
        // user keeps its SSL choice.
        QCOMPARE(dialog->txtSMTPServer->text(), QStringLiteral("smtp.gmail.com"));
        QCOMPARE(dialog->txtSMTPServerPort->text(), QStringLiteral("2526"));
        QVERIFY(!dialog->chkUseSSL->isChecked());
    }

    // Ok and Cancel answer at once while the lookup runs, and the closed
    // dialog takes no answer.
    void closingDuringTheLookup_data()
    {
        QTest::addColumn<bool>("ok");
        QTest::newRow("Ok") << true;
        QTest::newRow("Cancel") << false;
    }
    void closingDuringTheLookup()
    {
        QFETCH(bool, ok);
        SilentResolver resolver;
        QVERIFY(resolver.isListening());
        MailSettings::MailFrom = QStringLiteral("ann@gmail.com");
        open();
        QVERIFY(lookup()->isRunning());
        QElapsedTimer clock;
        clock.start();
        // Both buttons close at once; the elapsed time stays under one time limit even though the
        // resolver would hold the lookup until the limit.
        QTest::mouseClick(ok ? dialog->cmdOk : dialog->cmdCancel, Qt::LeftButton);
        QVERIFY(!dialog->isVisible());
        QVERIFY(clock.elapsed() < ServerLookup::TimeLimitMilliseconds);
        // Closing stops the lookup instead of leaving it to run out.
        QVERIFY(!lookup()->isRunning());
        // Even Ok writes the empty server and port 25, because nothing was filled before the
        // dialog closed.
        QCOMPARE(MailSettings::SMTPServer, QString());
        QCOMPARE(MailSettings::SMTPServerPort, 25);
        // Lets any queued answer arrive; the closed dialog's server box must still be empty.
        QTest::qWait(0);
        QVERIFY(dialog->txtSMTPServer->text().isEmpty());
    }
};

QTEST_MAIN(TestServerLookupDialog)
#include "TestServerLookupDialog.moc"
