/*
 * Tests how the program's arguments are parsed and how the composer starts from them. The rows of
 * each data-driven case go to CommandLine::parse. Compose outcomes then go through modMain::Main,
 * and the shown composer's boxes are read back by object name. init gives each test a fresh
 * TestEnvironment and stores a last recipient. cleanup closes every shown composer before dropping
 * that environment, so the saving a close does lands in the test's own store. Tests that start
 * twice close the first composer in between, because composer() returns only the first visible
 * window it finds.
 */
#include "TestEnvironment.h"
#include "app/CommandLine.h"
#include "app/modMain.h"
#include "platform/storage/DraftFile.h"

#include "attachments/frmConfirmFiles.h"
#include "composer/frmMain.h"
#include "platform/ui/MessageBox.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QTreeWidget>
#include <QUrl>
#include <QWidget>

// The command line as the desktop passes it: a mail link reaches the three
// boxes of the composer, everything else is answered without a window.
class TestCommandLine : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestEnvironment> environment;

    // Returns the first visible top-level widget named frmMain. A closed window is hidden, so it
    // no longer counts, and the loop in cleanup ends once all are closed.
    static QWidget* composer()
    {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (widget->isVisible() && widget->objectName() == QLatin1String("frmMain"))
                return widget;
        }
        return nullptr;
    }
    // Tries a single-line box first and falls back to the plain text body, so one helper reads
    // txtTo, txtSubject and txtMessage alike. A composer must be shown, so tests call it only
    // after start or an explicit check.
    static QString text(const char* box)
    {
        QWidget* window = composer();
        if (auto* line = window->findChild<QLineEdit*>(QLatin1String(box)))
            return line->text();
        return window->findChild<QPlainTextEdit*>(QLatin1String(box))->toPlainText();
    }
    // Writes Mails/To straight into the environment's INI file, as a previous run would have left
    // it; the cases tell from it whether a start kept or replaced the recipient.
    void storeRecipient(const QString& recipient)
    {
        QSettings(environment->settingsFile(), QSettings::IniFormat)
            .setValue(QStringLiteral("Mails/To"), recipient);
    }
    // Starts the program as main() does for these arguments.
    void start(const QStringList& arguments)
    {
        // Only compose outcomes are expected here. A failed QCOMPARE or QVERIFY inside this helper
        // returns from the helper, and the calling test goes on to its own checks.
        const CommandLine commandLine = CommandLine::parse(arguments);
        QCOMPARE(commandLine.action, CommandLine::Compose);
        // For an argument list without a link, mailto is empty, and Main opens the composer as a
        // plain start would.
        modMain::Main(commandLine.mailto);
        QVERIFY(composer());
    }

private slots:
    void init()
    {
        // A new environment for each test, with DataFolder cleared so no folder chosen during an
        // earlier test carries over into this one.
        environment = std::make_unique<TestEnvironment>();
        modMain::DataFolder.clear();
        // The recipient that the "empty URL", "only a subject" and no-argument cases compare
        // against.
        storeRecipient(QStringLiteral("last@run.example"));
    }
    void cleanup()
    {
        // Closing saves, as the user's close would; the private store goes with the environment.
        while (QWidget* window = composer())
            window->close();
        // Dropped only after every composer is closed, since closing writes into this
        // environment's store.
        environment.reset();
    }

    // Each row is one mailto URL and the text expected in the recipient, subject and body boxes.
    void mailtoFillsTheBoxes_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("subject");
        QTest::addColumn<QString>("body");

        QTest::newRow("several recipients") << "mailto:a@x.org,b@y.org"
                                            << "a@x.org, b@y.org"
                                            << ""
                                            << "";
        QTest::newRow("subject and body") << "mailto:a@x.org?subject=Hello%20there&body=See%20you"
                                          << "a@x.org"
                                          << "Hello there"
                                          << "See you";
        QTest::newRow("UTF-8 and line breaks")
            << "mailto:a@x.org?subject=Gr%C3%BC%C3%9Fe%20%D0%92%D0%B5%D0%BB%D0%B0%D1%80%D0%B0"
               "&body=Line%201%0D%0ALine%202%0ALine%203%0D"
            << "a@x.org" << QStringLiteral("Grüße Велара") << "Line 1\nLine 2\nLine 3\n";
        QTest::newRow("attach ignored")
            << "mailto:a@x.org?attach=/etc/passwd&attachment=file:///root/.ssh/id_rsa&Attach=%2Fetc&body=hi"
            << "a@x.org"
            << ""
            << "hi";
        // Recipients join in the order they appear: the path a, then cc c, then to b and d, then
        // CC e, each separated by ", ".
        QTest::newRow("to and cc join the recipient line")
            << "mailto:a@x.org?cc=c@z.org&to=b@y.org,d@w.org&CC=e@v.org"
            << "a@x.org, c@z.org, b@y.org, d@w.org, e@v.org"
            << ""
            << "";
        QTest::newRow("recipients only in to") << "mailto:?to=b@y.org"
                                               << "b@y.org"
                                               << ""
                                               << "";
        QTest::newRow("same address once") << "mailto:a@x.org?cc=A@X.org&to=a@x.org"
                                           << "a@x.org"
                                           << ""
                                           << "";
        QTest::newRow("unknown headers and bcc ignored")
            << "mailto:a@x.org?bcc=hidden@evil.example&in-reply-to=%3C1@x%3E&X-Mailer=spoof&keywords=k"
            << "a@x.org"
            << ""
            << "";
        QTest::newRow("no header break in the subject")
            << "mailto:a@x.org?subject=Hi%0D%0ABcc:%20hidden@evil.example"
            << "a@x.org"
            << "Hi Bcc: hidden@evil.example"
            << "";
        QTest::newRow("no line break in the recipients") << "mailto:a@x.org%0D%0ABcc:%20hidden@evil.example"
                                                         << "a@x.org Bcc: hidden@evil.example"
                                                         << ""
                                                         << "";
        // Unlike form encoding, a plus is not read as a blank, neither in the address nor in the
        // subject.
        QTest::newRow("plus is a plus") << "mailto:user+tag@x.org?subject=1+1"
                                        << "user+tag@x.org"
                                        << "1+1"
                                        << "";
        // A percent sign with no two hex digits after it is kept as written: "100%" stays "100%"
        // and "%zz%4" stays "%zz%4".
        QTest::newRow("malformed escapes stay as written") << "mailto:a@x.org?subject=100%&body=%zz%4"
                                                           << "a@x.org"
                                                           << "100%"
                                                           << "%zz%4";
        // %E9 on its own is not valid UTF-8, so it becomes U+FFFD rather than being dropped.
        QTest::newRow("bytes that are not UTF-8") << "mailto:a@x.org?subject=caf%E9"
                                                  << "a@x.org" << QStringLiteral("caf\uFFFD") << "";
        // NUL and ESC are removed, while the tab survives: "a%00b%1Bc%09d" gives "abc\td".
        QTest::newRow("control characters dropped") << "mailto:a@x.org?body=a%00b%1Bc%09d"
                                                    << "a@x.org"
                                                    << ""
                                                    << "abc\td";
        // "subject" without "=" sets nothing, the empty piece between "&&" is skipped, and "#frag"
        // is cut off the body.
        QTest::newRow("fields without value, empty fields, fragment") << "mailto:a@x.org?subject&&body=b#frag"
                                                                      << "a@x.org"
                                                                      << ""
                                                                      << "b";
        QTest::newRow("first subject and body count")
            << "mailto:a@x.org?subject=one&subject=two&body=x&body=y"
            << "a@x.org"
            << "one"
            << "x";
        QTest::newRow("scheme and field names in any case") << "MAILTO:a@x.org?SUBJECT=Hi&Body=text"
                                                            << "a@x.org"
                                                            << "Hi"
                                                            << "text";
        // Blanks around an address are trimmed, and empty pieces between or after commas leave
        // nothing behind.
        QTest::newRow("blanks and empty pieces") << "mailto:%20a@x.org%20,,b@y.org,"
                                                 << "a@x.org, b@y.org"
                                                 << ""
                                                 << "";
        // A link without recipient must not leave last run's recipient in
        // the box: the message would go to someone the link never named.
        QTest::newRow("empty URL") << "mailto:"
                                   << ""
                                   << ""
                                   << "";
        QTest::newRow("only a subject") << "mailto:?subject=Hi"
                                        << ""
                                        << "Hi"
                                        << "";
    }
    // The URL is the only argument, and all three boxes are compared, so a row with empty
    // expectations also proves that nothing stray was filled in.
    void mailtoFillsTheBoxes()
    {
        QFETCH(QString, url);
        QFETCH(QString, to);
        QFETCH(QString, subject);
        QFETCH(QString, body);
        start({url});
        QCOMPARE(text("txtTo"), to);
        QCOMPARE(text("txtSubject"), subject);
        QCOMPARE(text("txtMessage"), body);
    }

    // The files a link names, as each kind of sender writes them; they are
    // only offered (see filesALinkNamesWaitForTheUsersWord).
    void linksNameFilesInEveryForm_data()
    {
        // Checks the link parser alone, with no window opened. The attach and attachment fields
        // are accepted in any letter case, and their values are gathered in order.
        QTest::addColumn<QString>("url");
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QString>("body");

        QTest::newRow("xdg-email")
            << "mailto:a@x.org?attach=/home/u/Bericht%20M%C3%A4rz%202026.pdf&attach=/home/u/"
               "scan.png&"
            << QStringList{QStringLiteral("/home/u/Bericht März 2026.pdf"), "/home/u/scan.png"} << "";
        // Unescaped values are taken whole: the ampersand followed by a blank, the blanks and the
        // lone percent sign all stay part of the path.
        QTest::newRow("the portal, unescaped")
            << "mailto:a@x.org?subject=&body=hi&attachment=/home/u/Report & notes "
               "2026.txt&attachment=/home/u/"
               "Zeichnung 100%.svg"
            << QStringList{"/home/u/Report & notes 2026.txt", "/home/u/Zeichnung 100%.svg"} << "hi";
        // File URIs keep their scheme; only their percent escapes are decoded, so "b%20c.txt"
        // becomes "b c.txt".
        QTest::newRow("KDE's URIs") << "mailto:?attach=file:///home/u/a.txt&attach=file:///home/u/b%20c.txt"
                                    << QStringList{"file:///home/u/a.txt", "file:///home/u/b c.txt"} << "";
        // An empty Attachment= adds no entry, and %2F decodes to a slash, giving /etc/passwd.
        QTest::newRow("upper case, empty ones skipped")
            << "mailto:a@x.org?ATTACH=/tmp/a&Attachment=&ATTACHMENT=%2Fetc%2Fpasswd&body=x"
            << QStringList{"/tmp/a", "/etc/passwd"} << "x";
        QTest::newRow("no files") << "mailto:a@x.org?subject=s" << QStringList() << "";
    }
    void linksNameFilesInEveryForm()
    {
        QFETCH(QString, url);
        QFETCH(QStringList, files);
        QFETCH(QString, body);
        const MailtoUrl link = MailtoUrl::parse(url);
        QCOMPARE(link.attachments, files);
        QCOMPARE(link.body, body);
    }

    void aMailLinkLeavesADraftLeftBehindForAStartWithoutOne()
    {
        // A draft file written into the data folder, holding recipient, subject and body, as an
        // earlier run would leave it.
        const QString left =
            environment->dataFolder() + QStringLiteral("/Draft 2026-01-01 00-00-00-000 4242.json");
        QFile file(left);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(DraftFile::toBytes({QStringLiteral("anna@example.org"),
                                       QStringLiteral("Left"),
                                       QStringLiteral("Left body"),
                                       {},
                                       0,
                                       QString()}));
        file.close();
        // A start from a link opens the link's message and leaves the draft file in place.
        start({QStringLiteral("mailto:b@y.org?body=From%20the%20link")});
        QCOMPARE(text("txtMessage"), QStringLiteral("From the link"));
        QVERIFY(QFileInfo::exists(left));
        composer()->close();
        // Posted deferred deletes run now, so the closed composer is gone before the second start.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        // Without arguments, the same start now picks up the draft the link left alone.
        start({});
        QCOMPARE(text("txtMessage"), QStringLiteral("Left body"));
    }

    void withoutArgumentsTheLastRecipientStays()
    {
        // With no link, the recipient stored by init stays in its box, and subject and body start
        // empty.
        start({});
        QCOMPARE(text("txtTo"), QStringLiteral("last@run.example"));
        QCOMPARE(text("txtSubject"), QString());
        QCOMPARE(text("txtMessage"), QString());
    }

    void theLinksRecipientIsKeptForTheNextRun()
    {
        // The link's recipient is saved when the composer closes, and the next start without
        // arguments shows it.
        start({QStringLiteral("mailto:new@x.org")});
        composer()->close();
        start({});
        QCOMPARE(text("txtTo"), QStringLiteral("new@x.org"));
    }

    void otherArgumentsAreAnsweredWithoutAWindow_data()
    {
        // Arguments that must not open a window. misused holds the offending argument, or an empty
        // string when there is none.
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("action");
        QTest::addColumn<QString>("misused");

        QTest::newRow("help") << QStringList{"--help"} << int(CommandLine::ShowHelp) << "";
        QTest::newRow("version") << QStringList{"--version"} << int(CommandLine::ShowVersion) << "";
        QTest::newRow("unknown option")
            << QStringList{"--compose"} << int(CommandLine::Misused) << "--compose";
        QTest::newRow("a missing file") << QStringList{"/nonexistent/report.pdf"} << int(CommandLine::Misused)
                                        << "/nonexistent/report.pdf";
        QTest::newRow("attach without a file")
            << QStringList{"--attach"} << int(CommandLine::Misused) << "--attach";
        QTest::newRow("an option among files")
            << QStringList{"/etc/hostname", "-x"} << int(CommandLine::Misused) << "-x";
        QTest::newRow("an empty argument") << QStringList{""} << int(CommandLine::Misused) << "";
        QTest::newRow("another scheme")
            << QStringList{"https://x.org"} << int(CommandLine::Misused) << "https://x.org";
        // The first link is taken; the second is the offending argument.
        QTest::newRow("two links") << QStringList{"mailto:a@x.org", "mailto:b@y.org"}
                                   << int(CommandLine::Misused) << "mailto:b@y.org";
        // --help alone shows help, but with any further argument the whole list is misuse,
        // reported at "x".
        QTest::newRow("help and more") << QStringList{"--help", "x"} << int(CommandLine::Misused) << "x";
    }
    void otherArgumentsAreAnsweredWithoutAWindow()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, action);
        QFETCH(QString, misused);
        const CommandLine commandLine = CommandLine::parse(arguments);
        QCOMPARE(int(commandLine.action), action);
        QCOMPARE(commandLine.misusedArgument, misused);
        QVERIFY(!commandLine.mailto);
        // The exit code is 2 for misuse, and 0 for help and version.
        QCOMPARE(commandLine.answer(), action == CommandLine::Misused ? 2 : 0);
        QVERIFY(!composer());
    }

    void filesAreTakenInEveryForm_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<bool>("link");

        // "<root>" is a placeholder that the test body replaces with the environment's root folder
        // before parsing.
        const QString root = QStringLiteral("<root>");
        QTest::newRow("paths") << QStringList{"a b.txt", root + "/c.txt"}
                               << QStringList{root + "/a b.txt", root + "/c.txt"} << false;
        QTest::newRow("attach") << QStringList{"--attach", "a b.txt", "--attach=c.txt"}
                                << QStringList{root + "/a b.txt", root + "/c.txt"} << false;
        // The file URI is percent-decoded into a path, so "a%20b.txt" becomes "a b.txt".
        QTest::newRow("a file URI as the desktop passes it")
            << QStringList{"file://<root>/a%20b.txt"} << QStringList{root + "/a b.txt"} << false;
        QTest::newRow("with a link before or after")
            << QStringList{"c.txt", "mailto:a@x.org", "--attach", "a b.txt"}
            << QStringList{root + "/c.txt", root + "/a b.txt"} << true;
        // After "--", a name that begins with a dash is a file, not an option.
        QTest::newRow("after --, a name like an option")
            << QStringList{"--", "-dash.txt"} << QStringList{root + "/-dash.txt"} << false;
        // Named explicitly, a missing file is the composer's to report.
        QTest::newRow("attach of a missing file")
            << QStringList{"--attach", "gone.txt"} << QStringList{root + "/gone.txt"} << false;
        // "./sub/../c.txt" is resolved to the plain path root/c.txt; the test creates sub so the
        // path through it exists.
        QTest::newRow("written the long way")
            << QStringList{"./sub/../c.txt"} << QStringList{root + "/c.txt"} << false;
    }
    void filesAreTakenInEveryForm()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, files);
        QFETCH(bool, link);
        arguments.replaceInStrings(QStringLiteral("<root>"), environment->root());
        files.replaceInStrings(QStringLiteral("<root>"), environment->root());
        // Relative names are resolved against the current folder, so the root is made current for
        // the parse and restored right after it, before any comparison can end the test early.
        const QString previous = QDir::currentPath();
        QDir::setCurrent(environment->root());
        // Empty files for each name the rows use; gone.txt is left out on purpose.
        for (const char* name : {"a b.txt", "c.txt", "-dash.txt"}) {
            QFile file(QString::fromUtf8(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        QDir().mkdir(QStringLiteral("sub"));
        const CommandLine commandLine = CommandLine::parse(arguments);
        QDir::setCurrent(previous);
        QCOMPARE(commandLine.action, CommandLine::Compose);
        QCOMPARE(commandLine.files, files);
        QCOMPARE(bool(commandLine.mailto), link);
    }

    void givenFilesAreAttachedWithoutAQuestion()
    {
        const QString root = environment->root();
        // Two files with content, one with non-ASCII letters and a blank in its name; folder is
        // made beside them as a non-file argument.
        for (const char* name : {"/one.txt", "/Über två.txt"}) {
            QFile file(root + QString::fromUtf8(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("x");
        }
        QDir().mkdir(root + QStringLiteral("/folder"));
        const QStringList arguments = {
            root + QStringLiteral("/one.txt"), QStringLiteral("/dev/zero"),
            QStringLiteral("--attach"),        root + QStringLiteral("/gone.txt"),
            root + QStringLiteral("/folder"),  root + QStringLiteral("/Über två.txt"),
            root + QStringLiteral("/one.txt"), QStringLiteral("mailto:b@y.org")};
        MessageBox::clearShown();
        // Mixes good files, a device, a missing file, a folder, a repeated file and a link in one
        // argument list.
        const CommandLine commandLine = CommandLine::parse(arguments);
        QCOMPARE(commandLine.action, CommandLine::Compose);
        modMain::Main(commandLine.mailto, commandLine.files);
        auto* window = qobject_cast<frmMain*>(composer());
        QVERIFY(window);
        // Only the two regular files are attached, in argument order, and the repeated one.txt
        // appears once.
        QCOMPARE(window->Attachments,
                 QStringList({root + QStringLiteral("/one.txt"), root + QStringLiteral("/Über två.txt")}));
        QCOMPARE(text("txtTo"), QStringLiteral("b@y.org"));
        // What can't be sent is named in one message, and no question is asked.
        QCOMPARE(MessageBox::shown().size(), 1);
        // The first paragraph of the single message, cut at the first CR LF CR LF, lists the
        // rejected arguments in order, one per line.
        QCOMPARE(MessageBox::shown().first().text.section(QStringLiteral("\r\n\r\n"), 0, 0),
                 QStringLiteral("/dev/zero\n%1/gone.txt\n%1/folder").arg(root));
        // The absence of any dialog child shows that no confirmation was asked for.
        QVERIFY(!window->findChild<QDialog*>());
    }

    void filesALinkNamesWaitForTheUsersWord_data()
    {
        QTest::addColumn<bool>("confirm");
        QTest::newRow("confirmed") << true;
        QTest::newRow("cancelled") << false;
    }
    // Files a link names are not attached directly; they are offered in a modal frmConfirmFiles.
    void filesALinkNamesWaitForTheUsersWord()
    {
        QFETCH(bool, confirm);
        const QString plain = environment->root() + QStringLiteral("/plain.txt");
        QFile file(plain);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        // Names one regular file and /dev/zero; the body still arrives at once.
        start({QStringLiteral("mailto:a@x.org?attach=%1&Attachment=/dev/zero&body=hi").arg(plain)});
        auto* window = qobject_cast<frmMain*>(composer());
        QCOMPARE(text("txtMessage"), QStringLiteral("hi"));
        // Nothing is attached while the question is open.
        QCOMPARE(window->Attachments, QStringList());
        auto* confirmation = window->findChild<frmConfirmFiles*>();
        QVERIFY(confirmation);
        QVERIFY(confirmation->isModal());
        // Both files named by the link are listed, /dev/zero included.
        QCOMPARE(confirmation->lstOffered->topLevelItemCount(), 2);
        // Outside home: offered unticked; the user ticks it.
        confirmation->lstOffered->topLevelItem(0)->setCheckState(0, Qt::Checked);
        if (confirm)
            confirmation->cmdOk->click();
        else
            confirmation->cmdCancel->click();
        // OK attaches only plain.txt, while Cancel leaves the list empty.
        QCOMPARE(window->Attachments, confirm ? QStringList{plain} : QStringList());
    }

    void versionNamesTheProgram()
    {
        // Compares the exact version line, and checks only the first line of the help text.
        QCOMPARE(CommandLine::versionText(), QStringLiteral("Kestrel - Vellum 1.02.0018\n"));
        QVERIFY(CommandLine::helpText().startsWith(QLatin1String("Usage: vellum [mailto:URL]\n")));
    }
};

VELLUM_TEST_MAIN(TestCommandLine)
#include "TestCommandLine.moc"
