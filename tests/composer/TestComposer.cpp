/*
 * Checks the composer window end to end through ComposerFixture: its controls' class, caption,
 * tool tip, geometry and font, its tab order and focus keys, and the cycling send-key option with
 * which key sends where. It also checks that settings and histories stored on close are read at
 * the next start, and covers the data folder and attachment buttons and the cases where the
 * component factory fails. Each test gets a fresh environment, and a send is counted by the
 * message a composer without server settings shows. Stored values are read and written behind the
 * window's back with QSettings on the environment's INI file. ComponentFactory::install swaps in
 * factories whose history component fails.
 */
#include "ComposerFixture.h"
#include "attachments/frmAttachments.h"
#include "platform/components/ComponentFactory.h"
#include "platform/components/FileHistoryList.h"
#include "platform/components/IniSettingsStore.h"
#include "platform/core/ApplicationIdentity.h"
#include "platform/core/RuntimeError.h"
#include "platform/ui/HistoryPopup.h"
#include "settings/MailSettings.h"
#include "settings/frmSettings.h"

#include <QLabel>
#include <QListWidget>
#include <QSettings>

namespace
{

// A history list whose pick fails, as a broken component would.
class FailingPickHistoryList : public FileHistoryList
{
public:
    // Throws from pick, the call behind the history button, with code 440.
    void pick(QLineEdit*) override { throw RuntimeError(440, QStringLiteral("history component failed")); }
};

class FailingPickFactory : public ComponentFactory
{
public:
    // Creating the list succeeds, so the window opens normally and the failure comes only when the
    // user picks.
    std::unique_ptr<HistoryList> createHistoryList() override
    {
        return std::make_unique<FailingPickHistoryList>();
    }
};

class FailingOpenFactory : public ComponentFactory
{
public:
    // Throws as soon as a history list is requested, so constructing frmMain itself fails.
    std::unique_ptr<HistoryList> createHistoryList() override
    {
        throw RuntimeError(429, QStringLiteral("Can't create the history component"));
    }
};

QVariant storedValue(const TestEnvironment& environment, const QString& key)
{
    // Reads straight from the environment's INI file; a key like "Mails/To" means key To in group
    // Mails.
    return QSettings(environment.settingsFile(), QSettings::IniFormat).value(key);
}

void storeValue(const TestEnvironment& environment, const QString& key, const QVariant& value)
{
    IniSettingsStore store;
    // Writes the value under the given key, so "Mails/To" lands in group Mails as key To, where
    // the window will read it.
    QSettings(environment.settingsFile(), QSettings::IniFormat).setValue(key, value);
}

} // namespace

class TestComposer : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestEnvironment> environment;

private slots:
    // Each test starts from a fresh environment, with no settings or history from an earlier test.
    void init() { environment = std::make_unique<TestEnvironment>(); }
    void cleanup() { environment.reset(); }

    void controls_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("toolTip");
        QTest::addColumn<QRect>("geometry");
        // The expected class, caption, tool tip and geometry of each control; an empty kind skips
        // the class check, and captions are compared only for buttons and labels.
        QTest::newRow("lblTag0") << "lblTag0"
                                 << "QLabel"
                                 << "To:"
                                 << "" << QRect(12, 11, 19, 14);
        QTest::newRow("txtTo") << "txtTo"
                               << "QLineEdit"
                               << ""
                               << "" << QRect(84, 8, 265, 25);
        QTest::newRow("cmdToHistory") << "cmdToHistory"
                                      << "QPushButton"
                                      << "H!"
                                      << " History " << QRect(352, 8, 25, 25);
        QTest::newRow("lblTag1") << "lblTag1"
                                 << "QLabel"
                                 << "Subject:"
                                 << "" << QRect(12, 43, 46, 14);
        QTest::newRow("txtSubject") << "txtSubject"
                                    << "QLineEdit"
                                    << ""
                                    << "" << QRect(84, 40, 265, 25);
        QTest::newRow("cmdSubjectHistory") << "cmdSubjectHistory"
                                           << "QPushButton"
                                           << "H!"
                                           << " History " << QRect(352, 40, 25, 25);
        QTest::newRow("txtMessage") << "txtMessage"
                                    << "QPlainTextEdit"
                                    << ""
                                    << "" << QRect(8, 72, 369, 177);
        QTest::newRow("cmdSendHotkeyOption")
            << "cmdSendHotkeyOption"
            << "QPushButton"
            << "Ctrl+Enter"
            << " Ctrl+Enter sends the message; click to choose another key " << QRect(8, 256, 81, 29);
        QTest::newRow("cmdServerSettings") << "cmdServerSettings"
                                           << "QPushButton"
                                           << "S!"
                                           << " Open server settings dialog " << QRect(132, 256, 29, 29);
        QTest::newRow("cmdOpenDataPath") << "cmdOpenDataPath"
                                         << "QPushButton"
                                         << "D!"
                                         << " Open data folder " << QRect(168, 256, 29, 29);
        // The caption carries the attachment count, 0 at start.
        QTest::newRow("cmdAttachments") << "cmdAttachments"
                                        << "QPushButton"
                                        << "A! [0]"
                                        << " Attach files " << QRect(204, 256, 65, 29);
        QTest::newRow("cmdSend") << "cmdSend"
                                 << "QPushButton"
                                 << "Send"
                                 << " Send the message " << QRect(276, 256, 101, 29);
        // The sending indicator has no class to check, only its geometry and an empty tool tip.
        QTest::newRow("ucaSending") << "ucaSending"
                                    << ""
                                    << ""
                                    << "" << QRect(60, 92, 209, 53);
        // The background frame starts above and left of the window, at negative coordinates.
        QTest::newRow("shpBack") << "shpBack"
                                 << "QFrame"
                                 << ""
                                 << "" << QRect(-40, -48, 149, 409);
    }
    // Every button says what it does; the send-key button follows the key.
    void everyButtonHasAToolTip()
    {
        ComposerFixture composer;
        // Trimmed, because a tool tip made only of blanks counts as missing; the tool tips here
        // carry blanks around their text.
        for (QPushButton* button : composer.window->findChildren<QPushButton*>())
            QVERIFY2(!button->toolTip().trimmed().isEmpty(), qPrintable(button->objectName()));
        // One click sets the send key to Enter, and the tool tip then names Enter.
        composer.button("cmdSendHotkeyOption")->click();
        QCOMPARE(composer.button("cmdSendHotkeyOption")->toolTip(),
                 QStringLiteral(" Enter sends the message; click to choose another key "));
    }
    void controls()
    {
        QFETCH(QString, name);
        QFETCH(QString, kind);
        QFETCH(QString, caption);
        QFETCH(QString, toolTip);
        QFETCH(QRect, geometry);
        ComposerFixture composer;
        QWidget* control = composer.control(name.toLatin1().constData());
        // A control of that kind, or one that extends it (the body also takes pasted files).
        if (!kind.isEmpty())
            QVERIFY2(control->inherits(kind.toLatin1().constData()), control->metaObject()->className());
        if (auto* button = qobject_cast<QAbstractButton*>(control))
            QCOMPARE(button->text(), caption);
        if (auto* label = qobject_cast<QLabel*>(control))
            QCOMPARE(label->text(), caption);
        QCOMPARE(control->toolTip(), toolTip);
        if (qobject_cast<QLabel*>(control)) {
            // A caption may grow to the right when the font is wider than designed.
            QCOMPARE(control->geometry().topLeft(), geometry.topLeft());
            QCOMPARE(control->height(), geometry.height());
            QVERIFY(control->width() >= geometry.width());
        } else {
            QCOMPARE(control->geometry(), geometry);
        }
        // Every listed control is drawn at 9 points.
        QCOMPARE(control->font().pointSize(), 9);
    }

    void window()
    {
        ComposerFixture composer;
        QCOMPARE(composer.window->windowTitle(), QStringLiteral("Vellum"));
        // Fixed size: the minimum equals the maximum, with a minimize button but no maximize
        // button.
        QCOMPARE(composer.window->size(), QSize(385, 293));
        QCOMPARE(composer.window->minimumSize(), composer.window->maximumSize());
        QVERIFY(composer.window->windowFlags() & Qt::WindowMinimizeButtonHint);
        QVERIFY(!(composer.window->windowFlags() & Qt::WindowMaximizeButtonHint));
        QVERIFY(!composer.window->windowIcon().isNull());
        QVERIFY(!composer.control("ucaSending")->isVisible());
        // The body, not the first box in tab order, has focus when the window opens.
        QCOMPARE(QApplication::focusWidget(), composer.txtMessage());
    }

    void tabOrder()
    {
        ComposerFixture composer;
        // The list ends where it began: Tab from the send button wraps back to the recipient box.
        const QStringList expected = {"txtTo",
                                      "cmdToHistory",
                                      "txtSubject",
                                      "cmdSubjectHistory",
                                      "txtMessage",
                                      "cmdSendHotkeyOption",
                                      "cmdServerSettings",
                                      "cmdOpenDataPath",
                                      "cmdAttachments",
                                      "cmdSend",
                                      "txtTo"};
        composer.txtTo()->setFocus();
        // mid(1) skips the starting control, so each Tab is checked against the next name.
        for (const QString& name : expected.mid(1)) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget()->objectName(), name);
        }
    }

    void textBoxesSelectTheirTextOnFocus()
    {
        ComposerFixture composer;
        composer.txtTo()->setText(QStringLiteral("someone@example.org"));
        composer.txtSubject()->setText(QStringLiteral("Hello"));
        composer.txtMessage()->setPlainText(QStringLiteral("body"));
        // F2 from the body moves to the subject, which selects its whole text on focus.
        QTest::keyClick(composer.txtMessage(), Qt::Key_F2);
        QCOMPARE(composer.txtSubject()->selectedText(), QStringLiteral("Hello"));
        // A mouse click that brings focus selects the whole text too.
        QTest::mouseClick(composer.txtTo(), Qt::LeftButton);
        QCOMPARE(composer.txtTo()->selectedText(), QStringLiteral("someone@example.org"));
        // A later click places the cursor as usual.
        QTest::mouseClick(composer.txtTo(), Qt::LeftButton, {}, QPoint(5, 5));
        QVERIFY(!composer.txtTo()->hasSelectedText());
        // Focus by keyboard selects too, and the first click afterwards still places the cursor.
        QTest::keyClick(composer.txtTo(), Qt::Key_F2);
        QCOMPARE(composer.txtSubject()->selectedText(), QStringLiteral("Hello"));
        QTest::mouseClick(composer.txtSubject(), Qt::LeftButton, {}, QPoint(5, 5));
        QVERIFY(!composer.txtSubject()->hasSelectedText());
        composer.txtMessage()->setFocus();
        // The body is no box that selects on focus, so setting focus leaves its cursor without a
        // selection.
        QVERIFY(!composer.txtMessage()->textCursor().hasSelection());
    }

    void keys()
    {
        ComposerFixture composer;
        composer.txtMessage()->setPlainText(QStringLiteral("body"));

        // F2 three times from the recipient box: subject, body, subject.
        composer.txtTo()->setFocus();
        for (const char* expected : {"txtSubject", "txtMessage", "txtSubject"}) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
            QCOMPARE(QApplication::focusWidget()->objectName(), QLatin1String(expected));
        }

        // Shift+F1 shows the about box, F1 alone does not.
        QTest::keyClick(composer.txtTo(), Qt::Key_F1);
        QVERIFY(MessageBox::shown().isEmpty());
        // Shift+F1 shows exactly one message box, the about box.
        QTest::keyClick(composer.txtTo(), Qt::Key_F1, Qt::ShiftModifier);
        QCOMPARE(MessageBox::shown().size(), 1);
        QVERIFY(MessageBox::shown().first().text.contains(QStringLiteral("Велара")));

        // Ctrl+A in the body selects all and types nothing; Ctrl+Shift+A is no select-all.
        composer.txtMessage()->setFocus();
        QTest::keyClick(composer.txtMessage(), Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(composer.txtMessage()->textCursor().selectedText(), QStringLiteral("body"));
        QCOMPARE(composer.txtMessage()->toPlainText(), QStringLiteral("body"));
        // Moving to the end clears the selection, so any whole-body selection afterwards could
        // only come from Ctrl+Shift+A.
        composer.txtMessage()->moveCursor(QTextCursor::End);
        QTest::keyClick(composer.txtMessage(), Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier);
        QVERIFY(composer.txtMessage()->textCursor().selectedText() != QStringLiteral("body"));

        // Ctrl+A in the recipient box is the box's own business.
        composer.txtTo()->setText(QStringLiteral("to"));
        composer.txtTo()->setFocus();
        composer.txtTo()->deselect();
        // The box keeps its text: Ctrl+A is not typed into it as a letter.
        QTest::keyClick(composer.txtTo(), Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(composer.txtTo()->text(), QStringLiteral("to"));

        // Esc closes.
        QTest::keyClick(composer.txtTo(), Qt::Key_Escape);
        QVERIFY(!composer.window->isVisible());
    }

    void hotkeyOptionCyclesThroughItsCaptions()
    {
        ComposerFixture composer;
        QPushButton* option = composer.button("cmdSendHotkeyOption");
        QStringList captions;
        // Four clicks bring the caption back to Ctrl+Enter, so the option cycles through four
        // keys.
        for (int i = 0; i < 4; ++i) {
            QTest::mouseClick(option, Qt::LeftButton);
            captions << option->text();
        }
        QCOMPARE(captions, QStringList({"Enter", "F5", "F12", "Ctrl+Enter"}));
    }

    void sendKeys_data()
    {
        QTest::addColumn<int>("clicks"); // on the option button, from Ctrl+Enter
        QTest::addColumn<QString>("focus");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("sends");
        // The modifiers are stored as plain ints so they fit a data column and are turned back
        // into KeyboardModifiers when pressed.
        const int none = Qt::NoModifier, shift = Qt::ShiftModifier, ctrl = Qt::ControlModifier;
        // Under F5, the key sends from any control, the body and a button included.
        QTest::newRow("F5 in To") << 2 << "txtTo" << int(Qt::Key_F5) << none << true;
        QTest::newRow("F5 in Subject") << 2 << "txtSubject" << int(Qt::Key_F5) << none << true;
        QTest::newRow("F5 in body") << 2 << "txtMessage" << int(Qt::Key_F5) << none << true;
        QTest::newRow("F5 on a button") << 2 << "cmdAttachments" << int(Qt::Key_F5) << none << true;
        // F5 with any modifier is not the send key.
        QTest::newRow("Shift+F5") << 2 << "txtTo" << int(Qt::Key_F5) << shift << false;
        QTest::newRow("Ctrl+F5") << 2 << "txtTo" << int(Qt::Key_F5) << ctrl << false;
        // F12 does nothing while F5 is the send key.
        QTest::newRow("F12 under F5") << 2 << "txtTo" << int(Qt::Key_F12) << none << false;
        QTest::newRow("F12 in body") << 3 << "txtMessage" << int(Qt::Key_F12) << none << true;
        QTest::newRow("F5 under F12") << 3 << "txtMessage" << int(Qt::Key_F5) << none << false;
        // Ctrl+Enter sends only from the body, and adding Shift stops it.
        QTest::newRow("Ctrl+Enter in body") << 0 << "txtMessage" << int(Qt::Key_Return) << ctrl << true;
        QTest::newRow("Ctrl+Shift+Enter in body")
            << 0 << "txtMessage" << int(Qt::Key_Return) << (ctrl | shift) << false;
        QTest::newRow("Ctrl+Enter in Subject") << 0 << "txtSubject" << int(Qt::Key_Return) << ctrl << false;
        // Plain Enter under Ctrl+Enter is a newline in the body, not a send.
        QTest::newRow("Enter in body under Ctrl+Enter")
            << 0 << "txtMessage" << int(Qt::Key_Return) << none << false;
        QTest::newRow("Ctrl+Enter in body under F5")
            << 2 << "txtMessage" << int(Qt::Key_Return) << ctrl << false;
        // Under Enter, Return sends from the boxes and the body, but on another button it belongs
        // to that button.
        QTest::newRow("Enter in To") << 1 << "txtTo" << int(Qt::Key_Return) << none << true;
        QTest::newRow("Enter in body") << 1 << "txtMessage" << int(Qt::Key_Return) << none << true;
        QTest::newRow("Enter on another button")
            << 1 << "cmdToHistory" << int(Qt::Key_Return) << none << false;
        QTest::newRow("Enter in To under F5") << 2 << "txtTo" << int(Qt::Key_Return) << none << false;
    }
    void sendKeys()
    {
        QFETCH(int, clicks);
        QFETCH(QString, focus);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, sends);
        ComposerFixture composer;
        for (int i = 0; i < clicks; ++i)
            composer.button("cmdSendHotkeyOption")->click();
        // The send button is the default button only under the Enter option, one click from the
        // start.
        QCOMPARE(composer.button("cmdSend")->isDefault(), clicks == 1);
        composer.txtMessage()->setPlainText(QStringLiteral("line one\nline two"));
        // With the cursor at the end, a newline typed by Return shows as a trailing "\n".
        composer.txtMessage()->moveCursor(QTextCursor::End);
        QWidget* target = composer.control(focus.toLatin1().constData());
        target->setFocus();
        QTest::keyClick(target, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(ComposerFixture::sendAttempts(), sends ? 1 : 0);
        // The body stays unchanged when the key sent, was not Return or was pressed elsewhere; a
        // plain Return in the body that did not send adds one newline. Return with modifiers that
        // did not send is not checked.
        if (sends || key != Qt::Key_Return || focus != QLatin1String("txtMessage"))
            QCOMPARE(composer.txtMessage()->toPlainText(), QStringLiteral("line one\nline two"));
        else if (modifiers == Qt::NoModifier)
            QCOMPARE(composer.txtMessage()->toPlainText(), QStringLiteral("line one\nline two\n"));
    }

    void firstRunShowsTheDefaults()
    {
        // With nothing stored, the window shows the defaults: an empty recipient, Ctrl+Enter, port
        // 25 and both flags off.
        ComposerFixture composer;
        QCOMPARE(composer.txtTo()->text(), QString());
        QCOMPARE(composer.button("cmdSendHotkeyOption")->text(), QStringLiteral("Ctrl+Enter"));
        QVERIFY(!composer.button("cmdSend")->isDefault());
        QCOMPARE(MailSettings::MailFrom, QString());
        QCOMPARE(MailSettings::UserName, QString());
        QCOMPARE(MailSettings::Password, QString());
        QCOMPARE(MailSettings::SMTPServer, QString());
        QCOMPARE(MailSettings::SMTPServerPort, 25);
        QCOMPARE(MailSettings::UseSSL, false);
        QCOMPARE(MailSettings::TempFilePrefix, false);
    }

    void settingsSurviveARestart()
    {
        {
            ComposerFixture composer;
            composer.txtTo()->setText(QStringLiteral("Иван <ivan@example.org>"));
            // One click stores option 1, Enter.
            composer.button("cmdSendHotkeyOption")->click();
            MailSettings::MailFrom = QStringLiteral("me@example.org");
            MailSettings::UserName = QStringLiteral("me");
            MailSettings::Password = QStringLiteral("пароль");
            // The blanks around the server name are kept and read back as they were set.
            MailSettings::SMTPServer = QStringLiteral(" smtp.example.org ");
            MailSettings::SMTPServerPort = 587;
            MailSettings::UseSSL = true;
            MailSettings::TempFilePrefix = true;
            // Closing saves both the window's fields and the values set on MailSettings.
            QVERIFY(composer.close());
        }
        const QString storedPassword =
            storedValue(*environment, QStringLiteral("Server settings/Password")).toString();
        // The stored password is 24 characters long and does not contain the password as set, so
        // it is not kept as plain text.
        QCOMPARE(storedPassword.size(), 24);
        QVERIFY(!storedPassword.contains(QStringLiteral("пароль")));
        // The option is stored at the top level as 1, and nothing is stored under Mails.
        QCOMPARE(storedValue(*environment, QStringLiteral("Send Hotkey Option")).toInt(), 1);
        QCOMPARE(storedValue(*environment, QStringLiteral("Temp File Prefix")).toBool(), true);
        QVERIFY(!storedValue(*environment, QStringLiteral("Mails/Send Hotkey Option")).isValid());

        // Clearing the values in memory proves that the next window reads them back from the file.
        MailSettings::MailFrom.clear();
        MailSettings::Password.clear();
        ComposerFixture second;
        QCOMPARE(second.txtTo()->text(), QStringLiteral("Иван <ivan@example.org>"));
        // Option 1 comes back as Enter, and the send button is the default again.
        QCOMPARE(second.button("cmdSendHotkeyOption")->text(), QStringLiteral("Enter"));
        QVERIFY(second.button("cmdSend")->isDefault());
        QCOMPARE(MailSettings::MailFrom, QStringLiteral("me@example.org"));
        QCOMPARE(MailSettings::Password, QStringLiteral("пароль"));
        QCOMPARE(MailSettings::SMTPServer, QStringLiteral(" smtp.example.org "));
        QCOMPARE(MailSettings::SMTPServerPort, 587);
        QCOMPARE(MailSettings::UseSSL, true);
        QCOMPARE(MailSettings::TempFilePrefix, true);
    }

    // Another composer, in a process of its own, saved while this one was
    // open: what this one did not change stays as the other stored it.
    void aSecondComposerKeepsWhatTheFirstSaved()
    {
        // This window is open before the file is written behind its back, as another process
        // would.
        ComposerFixture second;
        second.txtTo()->setText(QStringLiteral("second@example.org"));
        QDir().mkpath(QFileInfo(environment->settingsFile()).absolutePath());
        QFile first(environment->settingsFile());
        QVERIFY(first.open(QIODevice::WriteOnly));
        // Keys with blanks are written percent-escaped, the way QSettings keeps them in INI files.
        first.write("[Mails]\nTo=first@example.org\n\n[Server%20settings]\nSMTP%20server%20port=465\n");
        first.close();

        QVERIFY(second.close());
        // The port the other process stored survives because this window never changed it, while
        // the recipient this window holds replaces the other's.
        QCOMPARE(storedValue(*environment, QStringLiteral("Server settings/SMTP server port")).toInt(), 465);
        QCOMPARE(storedValue(*environment, QStringLiteral("Mails/To")).toString(),
                 QStringLiteral("second@example.org"));
        // Values nobody stored are written as one window writes them.
        QCOMPARE(storedValue(*environment, QStringLiteral("Server settings/Use SSL")).toString(),
                 QStringLiteral("false"));
        // Option 0 is Ctrl+Enter, the option this window kept.
        QCOMPARE(storedValue(*environment, QStringLiteral("Send Hotkey Option")).toInt(), 0);
    }

    void storedValuesOutOfRange_data()
    {
        // Each row stores one value the window can't use: out of range, of the wrong type, under
        // the wrong group, or a password that can't be read back.
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariant>("stored");
        QTest::newRow("option 7") << "Send Hotkey Option" << QVariant(7);
        QTest::newRow("option 9") << "Send Hotkey Option" << QVariant(9);
        QTest::newRow("option -1") << "Send Hotkey Option" << QVariant(-1);
        QTest::newRow("option letters") << "Send Hotkey Option" << QVariant(QStringLiteral("F5"));
        // A value under Mails is not where the option is read, so the window keeps the default.
        QTest::newRow("option under Mails") << "Mails/Send Hotkey Option" << QVariant(2);
        QTest::newRow("port letters")
            << "Server settings/SMTP server port" << QVariant(QStringLiteral("smtp"));
        QTest::newRow("prefix under Mails") << "Mails/Temp File Prefix" << QVariant(true);
        QTest::newRow("damaged password") << "Server settings/Password" << QVariant(QStringLiteral("9C4"));
    }
    void storedValuesOutOfRange()
    {
        QFETCH(QString, key);
        QFETCH(QVariant, stored);
        storeValue(*environment, key, stored);
        {
            ComposerFixture composer;
            // Whatever was stored, the window falls back to the defaults.
            QCOMPARE(composer.button("cmdSendHotkeyOption")->text(), QStringLiteral("Ctrl+Enter"));
            QCOMPARE(MailSettings::SMTPServerPort, 25);
            QCOMPARE(MailSettings::TempFilePrefix, false);
            QCOMPARE(MailSettings::Password, QString());
            QVERIFY(composer.close());
        }
        // Closing writes option 0 back, so the unusable value does not survive.
        QCOMPARE(storedValue(*environment, QStringLiteral("Send Hotkey Option")).toInt(), 0);
    }

    void historiesAreOfferedAtTheNextStart()
    {
        {
            ComposerFixture composer;
            // setNextChoice sets the row the scripted popup returns; with an empty history nothing
            // is offered.
            HistoryPopup::setNextChoice(0);
            composer.button("cmdToHistory")->click();
            QVERIFY(HistoryPopup::lastOffered().isEmpty());
            QVERIFY(composer.close());
        }
        // Added old then new; the popup below lists the newest first.
        FileHistoryList to;
        to.open(QStringLiteral("To History.DAT"), ApplicationIdentity::current());
        to.add(QStringLiteral("old@example.org"));
        to.add(QStringLiteral("new@example.org"));
        to.save();
        FileHistoryList subject;
        subject.open(QStringLiteral("Subject History.DAT"), ApplicationIdentity::current());
        subject.add(QStringLiteral("Отчёт"));
        subject.save();

        ComposerFixture composer;
        composer.txtTo()->setText(QStringLiteral("typed"));
        // Choice 1 is the second offered entry, the older one, and it replaces the typed
        // recipient.
        HistoryPopup::setNextChoice(1);
        composer.button("cmdToHistory")->click();
        QCOMPARE(HistoryPopup::lastOffered(), QStringList({"new@example.org", "old@example.org"}));
        QCOMPARE(composer.txtTo()->text(), QStringLiteral("old@example.org"));
        HistoryPopup::setNextChoice(0);
        composer.button("cmdSubjectHistory")->click();
        QCOMPARE(composer.txtSubject()->text(), QStringLiteral("Отчёт"));
    }

    void openDataFolder()
    {
        ComposerFixture composer;
        composer.button("cmdOpenDataPath")->click();
        // The open request goes to the environment, which records the folder instead of opening
        // it.
        QCOMPARE(environment->openedFolders(), QStringList{environment->dataFolder()});
        QVERIFY(MessageBox::shown().isEmpty());

        // Makes the next open fail, which must show one critical message naming the folder and
        // leave the window open.
        environment->setOpenFolderResult(false);
        composer.button("cmdOpenDataPath")->click();
        QCOMPARE(MessageBox::shown().size(), 1);
        // The message is the folder, then a blank line with CR-LF endings, then the error text.
        QCOMPARE(MessageBox::shown().first().text,
                 environment->dataFolder() + QStringLiteral("\r\n\r\nCan't open data folder."));
        QCOMPARE(MessageBox::shown().first().style, int(MessageBox::Critical));
        QVERIFY(composer.window->isVisible());
    }

    void attachmentButtonShowsTheCount()
    {
        ComposerFixture composer;
        // Three attachments are set directly; the caption is checked only after the dialog has
        // run.
        composer.window->Attachments = {QStringLiteral("/tmp/a"), QStringLiteral("/tmp/b"),
                                        QStringLiteral("/tmp/c")};
        // Armed before the click, because the modal dialog blocks click until it closes; it polls
        // every 10 ms for up to 500 tries.
        whenModalShown<frmAttachments>([](frmAttachments* dialog) { dialog->reject(); });
        composer.button("cmdAttachments")->click();
        // Even after a rejected dialog, the caption shows the current count, 3.
        QCOMPARE(composer.button("cmdAttachments")->text(), QStringLiteral("A! [3]"));

        // Removes every file and confirms, so the window's list empties and the caption falls to
        // 0.
        whenModalShown<frmAttachments>([](frmAttachments* dialog) {
            auto* list = dialog->findChild<QListWidget*>(QStringLiteral("lstFileNames"));
            list->selectAll();
            dialog->findChild<QPushButton*>(QStringLiteral("cmdRemove"))->click();
            dialog->findChild<QPushButton*>(QStringLiteral("cmdOk"))->click();
        });
        composer.button("cmdAttachments")->click();
        QCOMPARE(composer.window->Attachments, QStringList());
        QCOMPARE(composer.button("cmdAttachments")->text(), QStringLiteral("A! [0]"));
    }

    void serverSettingsConfirmedInTheDialogSurviveARestart()
    {
        {
            ComposerFixture composer;
            // Fills the settings dialog while it runs modally, then confirms with Ok.
            whenModalShown<frmSettings>([](frmSettings* dialog) {
                dialog->findChild<QLineEdit*>(QStringLiteral("txtMailFrom"))
                    ->setText(QStringLiteral("me@example.org"));
                dialog->findChild<QLineEdit*>(QStringLiteral("txtSMTPServer"))
                    ->setText(QStringLiteral("smtp.example.org"));
                dialog->findChild<QLineEdit*>(QStringLiteral("txtSMTPServerPort"))
                    ->setText(QStringLiteral("587"));
                dialog->findChild<QLineEdit*>(QStringLiteral("txtPassword"))
                    ->setText(QStringLiteral("секрет"));
                dialog->findChild<QPushButton*>(QStringLiteral("cmdOk"))->click();
            });
            composer.button("cmdServerSettings")->click();
            // Ok applies the values at once: the port is already 587 before the window closes.
            QCOMPARE(MailSettings::SMTPServerPort, 587);
            QVERIFY(composer.close());
        }
        // Clearing in memory proves that the values come back from the stored file at the next
        // start.
        MailSettings::MailFrom.clear();
        MailSettings::Password.clear();
        ComposerFixture composer;
        QCOMPARE(MailSettings::MailFrom, QStringLiteral("me@example.org"));
        QCOMPARE(MailSettings::SMTPServer, QStringLiteral("smtp.example.org"));
        QCOMPARE(MailSettings::SMTPServerPort, 587);
        QCOMPARE(MailSettings::Password, QStringLiteral("секрет"));
    }

    void unexpectedFailureStillSavesWhatTheUserHad()
    {
        ComposerFixture::sendAttempts();
        ComponentFactory::install(std::make_unique<FailingPickFactory>());
        {
            ComposerFixture composer;
            composer.txtTo()->setText(QStringLiteral("kept@example.org"));
            // Clicking the history button throws from pick; the program's last resort counts one
            // termination and shows the error text.
            QTest::mouseClick(composer.button("cmdToHistory"), Qt::LeftButton);
            QCOMPARE(LastResort::terminationCount(), 1);
            QVERIFY(MessageBox::shown().first().text.contains(QStringLiteral("history component failed")));
        }
        // The recipient typed before the failure was still saved on the way out.
        QCOMPARE(storedValue(*environment, QStringLiteral("Mails/To")).toString(),
                 QStringLiteral("kept@example.org"));
    }

    void failingLoadEndsTheProgramAndOverwritesNothing()
    {
        // A stored recipient that a failed start must leave untouched.
        storeValue(*environment, QStringLiteral("Mails/To"), QStringLiteral("stored@example.org"));
        ComponentFactory::install(std::make_unique<FailingOpenFactory>());
        // Constructing the window throws, since its history component can't be created.
        QVERIFY_THROWS_EXCEPTION(RuntimeError, frmMain());
        QCOMPARE(storedValue(*environment, QStringLiteral("Mails/To")).toString(),
                 QStringLiteral("stored@example.org"));
    }
};

VELLUM_TEST_MAIN(TestComposer)
#include "TestComposer.moc"
