/*
 * Checks the settings dialog as a user meets it: layout, tab order, focus and selection, and port
 * validation. It also covers the standard-port question when the SSL box changes, password
 * storability with the keyring hook, and which paths write MailSettings. init loads known values
 * into the shared static MailSettings, and open records them as a Snapshot before building the
 * dialog. Tests compare Snapshot::current() with that copy to prove that refusals, Cancel, Escape
 * and the close box write nothing. Shown messages are read through MessageBox::shown(), and
 * setNextAnswer presets the answer to the next question.
 */
#include "TestEnvironment.h"
#include "platform/interfaces/PasswordStore.h"
#include "platform/ui/Layout.h"
#include "platform/ui/MessageBox.h"
#include "settings/MailSettings.h"
#include "settings/frmSettings.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace
{

// Copies all seven MailSettings values; the defaulted operator== compares them field by field, so
// any single write shows as a difference.
struct Snapshot {
    QString mailFrom, userName, password, smtpServer;
    int port;
    bool useSSL, tempFilePrefix;

    static Snapshot current()
    {
        return {MailSettings::MailFrom,      MailSettings::UserName,       MailSettings::Password,
                MailSettings::SMTPServer,    MailSettings::SMTPServerPort, MailSettings::UseSSL,
                MailSettings::TempFilePrefix};
    }
    bool operator==(const Snapshot&) const = default;
};

// The three ways the SSL box is changed; ByProgram sets the state without any input event.
enum Toggle { ByMouse, BySpace, ByProgram };

// The error text shared by every refused-port test.
const QString InvalidPort = QStringLiteral("Invalid SMTP server port value.");

} // namespace

class TestSettingsDialog : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestEnvironment> environment;
    std::unique_ptr<frmSettings> dialog;
    Snapshot before;

    void open()
    {
        // Taken before the dialog exists, so it holds exactly the values the dialog loads.
        before = Snapshot::current();
        dialog = std::make_unique<frmSettings>();
        dialog->show();
        QVERIFY(QTest::qWaitForWindowActive(dialog.get()));
    }

    // Looks a child up by object name; the result is null when none matches, which controls()
    // checks.
    template <typename T> T* control(const QString& name) { return dialog->findChild<T*>(name); }

    void toggleSSL(Toggle how)
    {
        switch (how) {
        case ByMouse:
            // x = 8 at mid-height lands on the box's indicator even when the caption grew wider
            // than designed.
            QTest::mouseClick(dialog->chkUseSSL, Qt::LeftButton, {},
                              QPoint(8, dialog->chkUseSSL->height() / 2));
            break;
        case BySpace:
            dialog->chkUseSSL->setFocus();
            QTest::keyClick(dialog->chkUseSSL, Qt::Key_Space);
            break;
        case ByProgram:
            // Flips the state directly; the offer rows show the question still comes, so it
            // follows the state change and not the input.
            dialog->chkUseSSL->setChecked(!dialog->chkUseSSL->isChecked());
            break;
        }
    }

    void pressOk() { QTest::mouseClick(dialog->cmdOk, Qt::LeftButton); }

private slots:
    void init()
    {
        environment = std::make_unique<TestEnvironment>();
        MailSettings::MailFrom = QStringLiteral("me@example.org");
        MailSettings::UserName = QStringLiteral("me");
        MailSettings::Password = QStringLiteral("secret");
        MailSettings::SMTPServer = QStringLiteral("smtp.example.org");
        MailSettings::SMTPServerPort = 25;
        MailSettings::UseSSL = false;
        MailSettings::TempFilePrefix = false;
    }

    void cleanup()
    {
        dialog.reset();
        environment.reset();
    }

    void window()
    {
        open();
        QCOMPARE(dialog->objectName(), QStringLiteral("frmSettings"));
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Settings"));
        QVERIFY(dialog->isModal());
        // Minimum equal to maximum means the window keeps this size and cannot be resized.
        QCOMPARE(dialog->size(), QSize(401, 305));
        QCOMPARE(dialog->minimumSize(), dialog->maximumSize());
        QVERIFY(!(dialog->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
        QVERIFY(dialog->cmdOk->isDefault());
        // The sender box gets focus on opening, with its whole text selected.
        QCOMPARE(QApplication::focusWidget(), dialog->txtMailFrom);
        QCOMPARE(dialog->txtMailFrom->selectedText(), MailSettings::MailFrom);
        QVERIFY(MessageBox::shown().isEmpty());
    }

    void controls_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("parent");
        QTest::addColumn<QRect>("geometry");
        // The data tag is the object name, and controls() looks the widget up by it.
        auto row = [](const char* name, const char* kind, const QString& caption, const char* parent,
                      QRect rect) { QTest::newRow(name) << kind << caption << parent << rect; };
        row("fraMails", "QGroupBox", " Mails ", "frmSettings", QRect(8, 4, 385, 53));
        row("lblTag0", "QLabel", "Mail from:", "fraMails", QRect(12, 23, 52, 14));
        row("txtMailFrom", "QLineEdit", "", "fraMails", QRect(84, 20, 289, 21));
        row("fraServerSettings", "QGroupBox", " Server settings ", "frmSettings", QRect(8, 64, 385, 137));
        row("lblTag1", "QLabel", "User name:", "fraServerSettings", QRect(12, 23, 62, 14));
        row("txtUserName", "QLineEdit", "", "fraServerSettings", QRect(124, 20, 249, 21));
        row("lblTag2", "QLabel", "Password:", "fraServerSettings", QRect(12, 51, 55, 14));
        row("txtPassword", "QLineEdit", "", "fraServerSettings", QRect(124, 48, 249, 21));
        row("lblTag3", "QLabel", "SMTP server:", "fraServerSettings", QRect(12, 79, 72, 14));
        row("txtSMTPServer", "QLineEdit", "", "fraServerSettings", QRect(124, 76, 249, 21));
        row("lblTag4", "QLabel", "SMTP server port:", "fraServerSettings", QRect(12, 107, 99, 14));
        row("txtSMTPServerPort", "QLineEdit", "", "fraServerSettings", QRect(124, 104, 169, 21));
        row("chkUseSSL", "QCheckBox", "Use SSL", "fraServerSettings", QRect(304, 105, 69, 17));
        row("fraMisc", "QGroupBox", " Misc ", "frmSettings", QRect(8, 208, 385, 49));
        row("chkTempFilePrefix", "QCheckBox", "Use \"~$\" prefix for EML files", "fraMisc",
            QRect(12, 20, 181, 17));
        row("cmdOk", "QPushButton", "Ok", "frmSettings", QRect(200, 268, 93, 29));
        row("cmdCancel", "QPushButton", "Cancel", "frmSettings", QRect(300, 268, 93, 29));
    }

    void controls()
    {
        QFETCH(QString, kind);
        QFETCH(QString, caption);
        QFETCH(QString, parent);
        QFETCH(QRect, geometry);
        open();
        QWidget* widget = control<QWidget>(QTest::currentDataTag());
        QVERIFY(widget);
        QVERIFY(widget->inherits(kind.toLatin1()));
        QCOMPARE(widget->parentWidget()->objectName(), parent);
        // Only labels and check boxes may be wider than designed; every other control must match
        // its rectangle exactly.
        if (qobject_cast<QLabel*>(widget) || qobject_cast<QCheckBox*>(widget)) {
            // A caption may grow to the right when the font is wider than designed.
            QCOMPARE(widget->geometry().topLeft(), geometry.topLeft());
            QCOMPARE(widget->height(), geometry.height());
            QVERIFY(widget->width() >= geometry.width());
        } else {
            QCOMPARE(widget->geometry(), geometry);
        }
        QCOMPARE(widget->font(), Layout::windowFont());
        if (auto* frame = qobject_cast<QGroupBox*>(widget))
            QCOMPARE(frame->title(), caption);
        else if (auto* label = qobject_cast<QLabel*>(widget))
            QCOMPARE(label->text(), caption);
        else if (auto* button = qobject_cast<QAbstractButton*>(widget))
            QCOMPARE(button->text(), caption);
        // Group boxes and labels take no focus, and every other control must accept it.
        QCOMPARE(widget->focusPolicy() != Qt::NoFocus, kind != "QGroupBox" && kind != "QLabel");
    }

    void tabOrder()
    {
        open();
        // Nine Tabs from txtMailFrom visit every focusable control once and end back on it, so the
        // order wraps around.
        const QStringList expected{"txtUserName", "txtPassword",       "txtSMTPServer", "txtSMTPServerPort",
                                   "chkUseSSL",   "chkTempFilePrefix", "cmdOk",         "cmdCancel",
                                   "txtMailFrom"};
        QStringList visited;
        for (qsizetype i = 0; i < expected.size(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            visited << QApplication::focusWidget()->objectName();
        }
        QCOMPARE(visited, expected);
    }

    void refusedPort_data()
    {
        QTest::addColumn<QString>("port");
        // The accepted rows allow a plain decimal with an optional plus, blanks around it and
        // leading zeros. These rows are out of 1 to 65535, empty, not plain decimal, or beyond 32
        // bits, where the value must not wrap back into range.
        QTest::newRow("0") << "0";
        QTest::newRow("65536") << "65536";
        QTest::newRow("-1") << "-1";
        QTest::newRow("empty") << "";
        QTest::newRow("blanks") << "   ";
        QTest::newRow("letters") << "smtp";
        QTest::newRow("beyond 32 bits") << "99999999999";
        QTest::newRow("fraction") << "587.4";
        QTest::newRow("exponent") << "5.87e2";
        QTest::newRow("inner blank") << "5 87";
        QTest::newRow("hex") << "0x24B";
        QTest::newRow("sign only") << "+";
    }

    void refusedPort()
    {
        QFETCH(QString, port);
        open();
        // A valid change in another box shows that a refused port stops every write, not only the
        // port's.
        dialog->txtMailFrom->setText(QStringLiteral("changed@example.org"));
        dialog->txtSMTPServerPort->setText(port);
        pressOk();

        QCOMPARE(MessageBox::shown().size(), 1);
        QCOMPARE(MessageBox::shown().first().text, InvalidPort);
        QCOMPARE(MessageBox::shown().first().style, int(MessageBox::Critical));
        QVERIFY(dialog->isVisible());
        // Focus returns to the port box with its text selected so the user can retype it.
        QCOMPARE(QApplication::focusWidget(), dialog->txtSMTPServerPort);
        QCOMPARE(dialog->txtSMTPServerPort->selectedText(), port);
        QVERIFY(Snapshot::current() == before);

        // Cancel after a refusal also writes nothing.
        QTest::mouseClick(dialog->cmdCancel, Qt::LeftButton);
        QVERIFY(!dialog->isVisible());
        QCOMPARE(dialog->result(), int(QDialog::Rejected));
        QVERIFY(Snapshot::current() == before);
    }

    void acceptedPort_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("port");
        QTest::newRow("1") << "1" << 1;
        QTest::newRow("65535") << "65535" << 65535;
        // Blanks are trimmed, so ' 587 ' stores 587; '+587' and '0465' read as 587 and 465.
        QTest::newRow("blanks around") << " 587 " << 587;
        QTest::newRow("plus sign") << "+587" << 587;
        QTest::newRow("leading zero") << "0465" << 465;
    }

    void acceptedPort()
    {
        QFETCH(QString, text);
        QFETCH(int, port);
        open();
        dialog->txtSMTPServerPort->setText(text);
        pressOk();
        QVERIFY(MessageBox::shown().isEmpty());
        QVERIFY(!dialog->isVisible());
        QCOMPARE(dialog->result(), int(QDialog::Accepted));
        QCOMPARE(MailSettings::SMTPServerPort, port);
    }

    void standardPortOffer_data()
    {
        QTest::addColumn<bool>("useSSL");
        QTest::addColumn<QString>("port");
        QTest::addColumn<int>("how");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("offered"); // empty: nothing asked
        QTest::addColumn<QString>("portAfter");
        const int ok = MessageBox::AnswerOk;
        const int cancel = MessageBox::AnswerCancel;
        // Ticking offers 465 and unticking offers 25; Cancel keeps the typed port. ' 465 ' and
        // '\t25  ' already match after trimming and ask nothing, while '0465' is asked about and
        // becomes '465', so the match is on trimmed text, not on the number.
        QTest::newRow("25, tick, OK") << false << "25" << int(ByMouse) << ok << "465"
                                      << "465";
        QTest::newRow("25, tick, Cancel") << false << "25" << int(ByMouse) << cancel << "465"
                                          << "25";
        QTest::newRow("25, tick by space") << false << "25" << int(BySpace) << ok << "465"
                                           << "465";
        QTest::newRow("25, tick by program") << false << "25" << int(ByProgram) << ok << "465"
                                             << "465";
        QTest::newRow("465, untick, OK") << true << "465" << int(ByMouse) << ok << "25"
                                         << "25";
        QTest::newRow("465, untick, Cancel") << true << "465" << int(ByMouse) << cancel << "25"
                                             << "465";
        QTest::newRow("blanked 465, tick") << false << " 465 " << int(ByMouse) << ok << ""
                                           << " 465 ";
        QTest::newRow("blanked 25, untick") << true << "\t25  " << int(BySpace) << ok << ""
                                            << "\t25  ";
        QTest::newRow("0465, tick") << false << "0465" << int(ByMouse) << ok << "465"
                                    << "465";
        QTest::newRow("587, tick, Cancel") << false << "587" << int(ByMouse) << cancel << "465"
                                           << "587";
        QTest::newRow("empty, untick") << true << "" << int(ByProgram) << ok << "25"
                                       << "25";
    }

    void standardPortOffer()
    {
        QFETCH(bool, useSSL);
        QFETCH(QString, port);
        QFETCH(int, how);
        QFETCH(int, answer);
        QFETCH(QString, offered);
        QFETCH(QString, portAfter);
        MailSettings::UseSSL = useSSL;
        open();
        dialog->txtSMTPServerPort->setText(port);
        // Set before toggling, because the question is asked while the box changes.
        MessageBox::setNextAnswer(answer);
        toggleSSL(Toggle(how));

        // The box changes whatever the answer; only the port depends on it.
        QCOMPARE(dialog->chkUseSSL->isChecked(), !useSSL);
        if (offered.isEmpty()) {
            QVERIFY(MessageBox::shown().isEmpty());
        } else {
            QCOMPARE(MessageBox::shown().size(), 1);
            QCOMPARE(MessageBox::shown().first().text, "Set port to standard value " + offered + ".");
            QCOMPARE(MessageBox::shown().first().style, MessageBox::OkCancel | MessageBox::Question);
        }
        QCOMPARE(dialog->txtSMTPServerPort->text(), portAfter);
        // Changing the box and the port writes nothing to MailSettings before Ok.
        QVERIFY(Snapshot::current() == before);
    }

    void openingWithSSLOnAnOtherPortAsksNothing()
    {
        // Loading SSL on with port 587 sets the box while opening, yet no question is asked.
        MailSettings::UseSSL = true;
        MailSettings::SMTPServerPort = 587;
        MailSettings::TempFilePrefix = true;
        open();
        QVERIFY(MessageBox::shown().isEmpty());
        QCOMPARE(dialog->txtSMTPServerPort->text(), QStringLiteral("587"));
        QVERIFY(dialog->chkUseSSL->isChecked());
        QVERIFY(dialog->chkTempFilePrefix->isChecked());
        QCOMPARE(dialog->txtMailFrom->text(), MailSettings::MailFrom);
        QCOMPARE(dialog->txtUserName->text(), MailSettings::UserName);
        QCOMPARE(dialog->txtPassword->text(), MailSettings::Password);
        QCOMPARE(dialog->txtSMTPServer->text(), MailSettings::SMTPServer);
    }

    void passwordIsMasked()
    {
        MailSettings::Password = QStringLiteral("pa ss Жж");
        open();
        QCOMPARE(dialog->txtPassword->echoMode(), QLineEdit::Password);
        // 'pa ss Жж' is eight characters, so eight mask signs show; spaces and Cyrillic are masked
        // like the rest.
        QCOMPARE(dialog->txtPassword->displayText(), QStringLiteral("********"));
        QCOMPARE(dialog->txtPassword->text(), MailSettings::Password);
    }

    void okWritesEveryFieldVerbatim()
    {
        open();
        dialog->txtMailFrom->setText(QStringLiteral(" Ivan <ivan@example.org> "));
        dialog->txtUserName->setText(QStringLiteral("Иван "));
        dialog->txtPassword->setText(QStringLiteral(" Пароль €1 "));
        dialog->txtSMTPServer->setText(QStringLiteral("  mail.example.org  "));
        dialog->txtSMTPServerPort->setText(QStringLiteral("2525"));
        // Declining the offer keeps 2525 while the SSL box ends ticked.
        MessageBox::setNextAnswer(MessageBox::AnswerCancel);
        toggleSSL(ByMouse);
        // (8, 8) lands on the check box's indicator.
        QTest::mouseClick(dialog->chkTempFilePrefix, Qt::LeftButton, {}, QPoint(8, 8));
        pressOk();

        QCOMPARE(MessageBox::shown().size(), 1); // the declined port offer
        QCOMPARE(dialog->result(), int(QDialog::Accepted));
        // Blanks stay in every text field, and only the port is stored as a number.
        const Snapshot expected{QStringLiteral(" Ivan <ivan@example.org> "),
                                QStringLiteral("Иван "),
                                QStringLiteral(" Пароль €1 "),
                                QStringLiteral("  mail.example.org  "),
                                2525,
                                true,
                                true};
        QVERIFY(Snapshot::current() == expected);
    }

    void enterPressesOkExceptOnCancel_data()
    {
        QTest::addColumn<QString>("focus");
        QTest::addColumn<int>("result");
        QTest::newRow("text box") << "txtSMTPServer" << int(QDialog::Accepted);
        QTest::newRow("check box") << "chkTempFilePrefix" << int(QDialog::Accepted);
        // Return on a focused push button presses that button, so Cancel rejects; from other
        // controls the default Ok button takes it.
        QTest::newRow("Cancel") << "cmdCancel" << int(QDialog::Rejected);
    }

    void enterPressesOkExceptOnCancel()
    {
        QFETCH(QString, focus);
        QFETCH(int, result);
        open();
        dialog->txtMailFrom->setText(QStringLiteral("new@example.org"));
        QWidget* widget = control<QWidget>(focus);
        widget->setFocus();
        QTest::keyClick(widget, Qt::Key_Return);
        QVERIFY(!dialog->isVisible());
        QCOMPARE(dialog->result(), result);
        // MailFrom holds the new address only when the dialog accepted.
        QCOMPARE(MailSettings::MailFrom == QStringLiteral("new@example.org"), result == QDialog::Accepted);
    }

    void cancelWritesNothing_data()
    {
        QTest::addColumn<int>("how");
        QTest::newRow("Cancel button") << 0;
        QTest::newRow("Esc") << 1;
        QTest::newRow("close box") << 2;
    }

    void cancelWritesNothing()
    {
        QFETCH(int, how);
        open();
        dialog->txtMailFrom->setText(QStringLiteral("other@example.org"));
        dialog->txtUserName->setText(QStringLiteral("other"));
        dialog->txtPassword->setText(QStringLiteral("other"));
        dialog->txtSMTPServer->setText(QStringLiteral("other.example.org"));
        // Accepting the offer puts 465 in the port box, a change Cancel must also drop.
        MessageBox::setNextAnswer(MessageBox::AnswerOk);
        toggleSSL(ByMouse);
        QCOMPARE(dialog->txtSMTPServerPort->text(), QStringLiteral("465"));
        dialog->chkTempFilePrefix->setChecked(true);

        if (how == 0)
            QTest::mouseClick(dialog->cmdCancel, Qt::LeftButton);
        else if (how == 1)
            QTest::keyClick(dialog->txtSMTPServer, Qt::Key_Escape);
        else
            dialog->close();
        QVERIFY(!dialog->isVisible());
        QCOMPARE(dialog->result(), int(QDialog::Rejected));
        QVERIFY(Snapshot::current() == before);
    }

    void textBoxSelectsAllOnFocus_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("previous");
        QTest::addColumn<int>("how");
        // Each box is paired with the control before it in tab order; txtMailFrom follows
        // cmdCancel because the order wraps.
        const char* boxes[][2] = {{"txtMailFrom", "cmdCancel"},
                                  {"txtUserName", "txtMailFrom"},
                                  {"txtPassword", "txtUserName"},
                                  {"txtSMTPServer", "txtPassword"},
                                  {"txtSMTPServerPort", "txtSMTPServer"}};
        for (const auto& box : boxes) {
            QTest::addRow("%s by Tab", box[0]) << box[0] << box[1] << 0;
            QTest::addRow("%s by program", box[0]) << box[0] << box[1] << 1;
            QTest::addRow("%s by mouse", box[0]) << box[0] << box[1] << 2;
        }
    }

    void textBoxSelectsAllOnFocus()
    {
        QFETCH(QString, box);
        QFETCH(QString, previous);
        QFETCH(int, how);
        open();
        auto* edit = control<QLineEdit>(box);
        edit->setText(QStringLiteral("some text"));
        control<QWidget>(previous)->setFocus();
        // No selection before focus, so any selection afterwards comes from gaining focus.
        QVERIFY(!edit->hasSelectedText());

        // The mouse case clicks near the right end, where a plain click would only place the
        // cursor.
        if (how == 0)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        else if (how == 1)
            edit->setFocus();
        else
            QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(edit->width() - 4, edit->height() / 2));
        QCOMPARE(QApplication::focusWidget(), edit);
        QCOMPARE(edit->selectedText(), edit->text());

        // A click in a box that already has the focus places the cursor as usual.
        QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(edit->width() - 4, edit->height() / 2));
        QVERIFY(!edit->hasSelectedText());
    }

    void unstorablePasswordIsRefused_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<int>("place");
        // place is the 1-based character number; in 'key😀2' the emoji is the fourth character, its
        // first UTF-16 unit at index 3.
        QTest::newRow("umlaut") << "Passwört" << 6;
        QTest::newRow("acute accent") << "café" << 4;
        QTest::newRow("Polish letter") << "łódź" << 1;
        QTest::newRow("check mark") << "ok✓" << 3;
        QTest::newRow("outside the basic plane") << "key😀2" << 4;
    }

    void unstorablePasswordIsRefused()
    {
        QFETCH(QString, password);
        QFETCH(int, place);
        open();
        dialog->txtPassword->setText(password);
        // A valid port, so the password is what gets refused.
        dialog->txtSMTPServerPort->setText(QStringLiteral("587"));
        pressOk();

        QCOMPARE(MessageBox::shown().size(), 1);
        QCOMPARE(MessageBox::shown().first().text,
                 QStringLiteral("The password can't be stored: its character number %1 is not in the "
                                "Windows-1251 code page, which holds Latin letters without accents, "
                                "Cyrillic letters, digits and common signs.")
                     .arg(place));
        // The message gives the place but not the character; for the emoji row this checks its
        // first UTF-16 unit.
        QVERIFY(!MessageBox::shown().first().text.contains(password.at(place - 1)));
        QCOMPARE(MessageBox::shown().first().style, int(MessageBox::Critical));
        QVERIFY(dialog->isVisible());
        QCOMPARE(QApplication::focusWidget(), dialog->txtPassword);
        // Focus returns to the password box with all of it selected.
        QCOMPARE(dialog->txtPassword->selectedText(), password);
        QVERIFY(Snapshot::current() == before);
    }

    // The composer's dialog offers a password beyond the file's code page to
    // the keyring, for the account in the boxes, before it closes.
    void passwordBeyondTheFileGoesToTheKeyring_data()
    {
        QTest::addColumn<bool>("kept");
        QTest::newRow("keyring keeps it") << true;
        QTest::newRow("no keyring takes it") << false;
    }
    void passwordBeyondTheFileGoesToTheKeyring()
    {
        QFETCH(bool, kept);
        open();
        QList<QStringList> offered;
        // Replaces the keyring hook with one that records each offer and reports it kept or not,
        // as the row says.
        dialog->KeepInKeyring = [&](const PasswordAccount& account, const QString& password) {
            offered.append({account.server, account.userName, password});
            return kept;
        };
        dialog->txtUserName->setText(QStringLiteral("vera"));
        dialog->txtSMTPServer->setText(QStringLiteral("smtp.example.org"));
        dialog->txtPassword->setText(QStringLiteral("pässwörd€ł"));
        dialog->txtSMTPServerPort->setText(QStringLiteral("587"));
        pressOk();

        // Exactly one offer, built from the boxes as they stand on Ok.
        QCOMPARE(offered, (QList<QStringList>{{"smtp.example.org", "vera", "pässwörd€ł"}}));
        if (kept) {
            QVERIFY(MessageBox::shown().isEmpty());
            // Once the keyring takes it, the full password is still written to MailSettings and
            // the dialog closes.
            QCOMPARE(MailSettings::Password, QStringLiteral("pässwörd€ł"));
            QVERIFY(!dialog->isVisible());
            return;
        }
        QCOMPARE(MessageBox::shown().size(), 1);
        // 'ä' is the second character, so number 2 is named, then a blank line and the keyring
        // note.
        QCOMPARE(
            MessageBox::shown().first().text,
            "The password can't be stored: its character number 2 is not in the Windows-1251 code page, "
            "which holds Latin letters without accents, Cyrillic letters, digits and common signs.\r\n\r\n"
            "The desktop's keyring (GNOME Keyring, KWallet, KeePassXC) would keep any password, but none "
            "took it: none is running, or it stayed locked.");
        QVERIFY(dialog->isVisible());
        // Nothing is written when no keyring took the password.
        QVERIFY(Snapshot::current() == before);
    }

    // Both boxes are invalid, yet only the port error appears, so the port is checked first and
    // checking stops at the first failure.
    void portIsCheckedBeforePassword()
    {
        open();
        dialog->txtPassword->setText(QStringLiteral("Passwört"));
        dialog->txtSMTPServerPort->setText(QStringLiteral("0"));
        pressOk();
        QCOMPARE(MessageBox::shown().size(), 1);
        QCOMPARE(MessageBox::shown().first().text, InvalidPort);
        QCOMPARE(QApplication::focusWidget(), dialog->txtSMTPServerPort);
        QVERIFY(Snapshot::current() == before);
    }
};

VELLUM_TEST_MAIN(TestSettingsDialog)
#include "TestSettingsDialog.moc"
