/*
 * Runs the settings dialog against desktop online accounts written once from AccountsFile. It
 * checks when a matching account fills the sending boxes, when the dialog keeps it as the chosen
 * desktop account, and when the user's own entries win. MailSettings holds its values as statics,
 * so each test sets them before building the dialog and reads them back after clicking OK. The
 * dialog finds accounts through ListDesktopAccounts, which the tests point at OnlineAccounts.
 */
#include "DesktopAccountsFixture.h"
#include "TestEnvironment.h"
#include "platform/components/OnlineAccounts.h"
#include "settings/MailSettings.h"
#include "settings/frmSettings.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <atomic>
#include <memory>

namespace
{

// A password account of the desktop's, as its Settings would write it.
const char* const AccountsFile = R"([Account account_1000_0]
Provider=imap_smtp
Identity=sender@example.org
PresentationIdentity=sender@example.org
Enabled=true
EmailAddress=Sender@Example.org
Name=Sender
ImapHost=127.0.0.1:1
ImapUserName=sender
ImapUseSsl=false
ImapUseTls=false
SmtpHost=127.0.0.1:2525
SmtpUseAuth=true
SmtpUserName=sender.smtp
SmtpAuthPlain=true
SmtpUseSsl=false
SmtpUseTls=true
)";

} // namespace

// The real goa-daemon on the test's own bus answers the dialog.
class TestDesktopAccountDialog : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestEnvironment> environment;
    // Kept as a member so cleanup destroys it even when a failed check ends the test early.
    std::unique_ptr<frmSettings> dialog;

    // Every setting the dialog reads is reset to empty, port 25 and no SSL, so an earlier test's
    // OK leaves nothing behind. Focus then leaves the address box, as a user tabbing onward would.
    void openAndType(const QString& address)
    {
        MailSettings::MailFrom.clear();
        MailSettings::UserName.clear();
        MailSettings::Password.clear();
        MailSettings::SMTPServer.clear();
        MailSettings::SMTPServerPort = 25;
        MailSettings::UseSSL = false;
        MailSettings::DesktopAccount.clear();
        dialog = std::make_unique<frmSettings>();
        dialog->ListDesktopAccounts = [] { return OnlineAccounts().mailAccounts(); };
        dialog->show();
        QVERIFY(QTest::qWaitForWindowActive(dialog.get()));
        QTest::keyClicks(dialog->txtMailFrom, address);
        dialog->txtUserName->setFocus(Qt::TabFocusReason);
    }

private slots:
    void initTestCase() { QVERIFY(DesktopAccountsFixture::writeAccounts(AccountsFile)); }
    void init() { environment = std::make_unique<TestEnvironment>(); }
    void cleanup()
    {
        // The dialog goes before the environment it was built in.
        dialog.reset();
        environment.reset();
    }

    void theSendersAccountFillsTheBoxesAndIsKept()
    {
        openAndType(QStringLiteral("sender@example.org"));
        QTRY_VERIFY(dialog->lblFound->isVisible());
        QVERIFY2(dialog->lblFound->text().contains(QLatin1String("IMAP and SMTP")),
                 qPrintable(dialog->lblFound->text()));
        QCOMPARE(dialog->txtSMTPServer->text(), QStringLiteral("127.0.0.1"));
        QCOMPARE(dialog->txtSMTPServerPort->text(), QStringLiteral("2525"));
        QCOMPARE(dialog->txtUserName->text(), QStringLiteral("sender.smtp"));
        QVERIFY(dialog->chkUseSSL->isChecked());
        QVERIFY(dialog->txtPassword->text().isEmpty());
        dialog->cmdOk->click();
        QCOMPARE(MailSettings::DesktopAccount, QStringLiteral("account_1000_0"));
        QCOMPARE(MailSettings::SMTPServerPort, 2525);
        QVERIFY(MailSettings::Password.isEmpty());
    }

    // Nothing is typed here, so the stored choice alone must make the label name the account once
    // the dialog shows.
    void aKeptChoiceIsNamedAgainWhenTheDialogOpens()
    {
        MailSettings::MailFrom = QStringLiteral("sender@example.org");
        MailSettings::UserName = QStringLiteral("sender.smtp");
        MailSettings::Password.clear();
        MailSettings::SMTPServer = QStringLiteral("127.0.0.1");
        MailSettings::SMTPServerPort = 2525;
        MailSettings::UseSSL = true;
        MailSettings::DesktopAccount = QStringLiteral("account_1000_0");
        // As the composer opens it: how to reach the desktop is set after the dialog is built.
        dialog = std::make_unique<frmSettings>();
        dialog->ListDesktopAccounts = [] { return OnlineAccounts().mailAccounts(); };
        dialog->show();
        QTRY_VERIFY(dialog->lblFound->isVisible());
        QVERIFY2(dialog->lblFound->text().contains(QLatin1String("online account (IMAP and SMTP)")),
                 qPrintable(dialog->lblFound->text()));
        dialog->cmdOk->click();
        QCOMPARE(MailSettings::DesktopAccount, QStringLiteral("account_1000_0"));
    }

    void aTypedPasswordUndoesTheChoice()
    {
        openAndType(QStringLiteral("sender@example.org"));
        QTRY_VERIFY(dialog->lblFound->isVisible());
        QTest::keyClicks(dialog->txtPassword, QStringLiteral("own password"));
        // The label hides as soon as a password is typed, and after OK that password replaces the
        // desktop account.
        QVERIFY(!dialog->lblFound->isVisible());
        dialog->cmdOk->click();
        QVERIFY(MailSettings::DesktopAccount.isEmpty());
        QCOMPARE(MailSettings::Password, QStringLiteral("own password"));
    }

    void aServerTheUserTypedIsKept()
    {
        openAndType(QString());
        // Shared and atomic, so the test can poll the count while the listing is answering.
        auto answered = std::make_shared<std::atomic<int>>(0);
        dialog->ListDesktopAccounts = [answered] {
            const QList<DesktopMailAccount> accounts = OnlineAccounts().mailAccounts();
            ++*answered;
            return accounts;
        };
        // The server is typed before the address, so the account found afterwards must neither
        // overwrite it nor be shown as the online account in use.
        QTest::keyClicks(dialog->txtSMTPServer, QStringLiteral("smtp.own.example"));
        dialog->txtMailFrom->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(dialog->txtMailFrom, QStringLiteral("sender@example.org"));
        dialog->txtUserName->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(*answered > 0);
        // Its answer is on its way to the dialog; give it the time to arrive.
        QTest::qWait(500);
        QCOMPARE(dialog->txtSMTPServer->text(), QStringLiteral("smtp.own.example"));
        QVERIFY(!dialog->lblFound->isVisible() ||
                !dialog->lblFound->text().contains(QLatin1String("online account")));
        dialog->cmdOk->click();
        QVERIFY(MailSettings::DesktopAccount.isEmpty());
    }
};

QTEST_MAIN(TestDesktopAccountDialog)
#include "TestDesktopAccountDialog.moc"
