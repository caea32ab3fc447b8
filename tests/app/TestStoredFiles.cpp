/*
 * Starts the program over one unusual data file at a time, either the history file or the settings
 * file, then uses and closes the composer and checks what the disk holds. Each row of
 * startAndClose names the file and the shape it takes on disk (plain file, one of several kinds of
 * link, folder, or a large settings file). It also gives the file's bytes, the history entries
 * expected to be offered, and the text the single message must contain, if any. start runs the
 * program's own entry and reports an escaping error the way the program does. Every test needs the
 * fresh environment from init, and cleanup deletes the composer window a test leaves open.
 */
#include "TestEnvironment.h"
#include "app/modMain.h"
#include "composer/frmMain.h"
#include "platform/core/RuntimeError.h"
#include "platform/ui/HistoryPopup.h"
#include "platform/ui/MessageBox.h"
#include "settings/modPasswordCryptor.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSettings>

namespace
{

// Returns a marker instead of bytes when the file can't be opened, so a before and after
// comparison still matches when both reads fail.
QByteArray contentOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// Fails the running test if the file can't be opened for writing or fewer bytes than given are
// written.
void writeBytes(const QString& path, const QByteArray& content)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(content), content.size());
}

// The fixed seed 12 makes every run build the same 64 KB of noise, so a failing row reproduces.
QByteArray randomBytes(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator generator(12);
    for (char& byte : bytes)
        byte = char(generator.bounded(256));
    return bytes;
}

// The first visible composer among the top-level widgets, or null when start-up ended before any
// showed.
frmMain* composerWindow()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* window = qobject_cast<frmMain*>(widget); window && window->isVisible())
            return window;
    }
    return nullptr;
}

} // namespace

// Unusual and hostile files where the program keeps its data: what a start
// and a close do to each, judged by the bytes the user had.
class TestStoredFiles : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestEnvironment> environment;

    // As the program starts: an error that escapes start-up is reported and
    // ends it before any window shows.
    static void start()
    {
        try {
            modMain::Main();
        } catch (...) {
            LastResort::reportUnhandled(RuntimeError::fromCurrentException());
        }
    }

private slots:
    // Each test gets its own environment, so files set up for one row never reach the next.
    void init() { environment = std::make_unique<TestEnvironment>(); }
    void cleanup()
    {
        // Deleting null does nothing, so this also covers a test that ended before any window
        // opened.
        delete composerWindow();
        environment.reset();
    }

    // The program always starts. A file it can't use is named once, the
    // program goes on without it, and the disk keeps what the user had.
    void startAndClose_data()
    {
        // Any name other than the settings file name is taken as a file inside the data folder.
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("shape");
        QTest::addColumn<QByteArray>("content");
        // Entries the history popup is expected to offer; the single entry <any> skips that
        // comparison and only the cap of 50 is checked.
        QTest::addColumn<QStringList>("offered");
        QTest::addColumn<QString>("notice"); // what the one message says, empty: none

        const QString history = QStringLiteral("To History.DAT");
        const QString settings = QStringLiteral("Vellum.ini");
        // Raw Windows-1251 bytes; the row expects them to be offered as the Unicode text in its
        // expected list, next to a plain ASCII line.
        const QByteArray cp1251 = "\xC8\xE2\xE0\xED \xCF\xE5\xF2\xF0\xEE\xE2 <ivan@example.org>\n";
        // Settings rows that are read without complaint expect this To address in the composer.
        const QByteArray stored = "[Mails]\nTo=linked@example.org\n";
        QTest::newRow("history in Windows-1251")
            << history << "file" << (cp1251 + "anna@example.org\n")
            << QStringList{"Иван Петров <ivan@example.org>", "anna@example.org"} << QString();
        QTest::newRow("history of binary bytes")
            << history << "file" << randomBytes(64 * 1024) << QStringList{"<any>"} << QString();
        // The explicit length 13 is needed, or the literal would end at its first NUL; only the
        // line without NUL bytes is expected to be offered.
        QTest::newRow("history with NUL bytes")
            << history << "file" << QByteArray("a\0b\nkept\n\0\0\n", 13) << QStringList{"kept"} << QString();
        QTest::newRow("history of 1 MB lines")
            << history << "file"
            << (QByteArray(1024 * 1024, 'x') + "\nafter\n" + QByteArray(1024 * 1024, 'y') + '\n')
            << QStringList{"after"} << QString();
        // Expected to offer nothing, even though a non-empty line ends the file.
        QTest::newRow("history of 50 MB of empty lines")
            << history << "file" << (QByteArray(50 * 1024 * 1024, '\n') + "far away\n") << QStringList()
            << QString();
        QTest::newRow("history as a link to the user's file")
            << history << "link" << QByteArray("linked@example.org\n") << QStringList{"linked@example.org"}
            << QString();
        // Expected to be refused: its line is not offered, and the message names the file as
        // another user's.
        QTest::newRow("history as a link to another user's file")
            << history << "foreign link" << QByteArray("someone else's line\n") << QStringList()
            << "a file of another user";
        QTest::newRow("history as a dangling link")
            << history << "dangling link" << QByteArray() << QStringList() << "which does not exist";
        // The loop and self-link rows also expect the message to spell out the chain of links,
        // which startAndClose checks.
        QTest::newRow("history as a link in a loop")
            << history << "loop link" << QByteArray() << QStringList()
            << "This is a symbolic link in a loop: ";
        QTest::newRow("history as a link to a folder")
            << history << "folder link" << QByteArray() << QStringList() << "which is a folder";
        QTest::newRow("history as a folder")
            << history << "folder" << QByteArray() << QStringList() << "This is a folder";
        QTest::newRow("settings as a plain file")
            << settings << "file" << stored << QStringList() << QString();
        QTest::newRow("settings as a link to the user's file")
            << settings << "link" << stored << QStringList() << QString();
        QTest::newRow("settings as a link to another user's file")
            << settings << "foreign link" << stored << QStringList() << "a file of another user";
        QTest::newRow("settings as a dangling link")
            << settings << "dangling link" << QByteArray() << QStringList() << "which does not exist";
        QTest::newRow("settings as a link in a loop")
            << settings << "loop link" << QByteArray() << QStringList()
            << "This is a symbolic link in a loop: ";
        QTest::newRow("settings as a link to itself")
            << settings << "self link" << QByteArray() << QStringList()
            << "This is a symbolic link in a loop: ";
        QTest::newRow("settings as a link to a folder")
            << settings << "folder link" << QByteArray() << QStringList() << "which is a folder";
        // Content is empty because the last branch of startAndClose writes this settings file
        // itself through QSettings.
        QTest::newRow("settings of 50 MB")
            << settings << "large" << QByteArray() << QStringList() << QString();
    }

    // A settings file that others can read (kept from an older version,
    // restored from a backup) is the user's alone from the start on, not
    // only after the next save.
    void settingsFileMadeOwnerOnlyAtStart()
    {
        // Writes a file that is owner-writable and readable by group and others, a mode the
        // program is expected to tighten.
        const QString path = environment->settingsFile();
        QDir().mkpath(QFileInfo(path).absolutePath());
        writeBytes(path, "[Mails]\nTo=kept@example.org\n");
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                                QFile::ReadOther));
        start();
        frmMain* window = composerWindow();
        QVERIFY(window);
        QCOMPARE(window->findChild<QLineEdit*>(QStringLiteral("txtTo"))->text(),
                 QStringLiteral("kept@example.org"));
        // The User bits describe the current user's access and would add to the expected value;
        // with them masked off, exactly owner read and write must remain, with the group and other
        // read bits gone.
        QCOMPARE(QFile::permissions(path) & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser),
                 QFile::ReadOwner | QFile::WriteOwner);
        QVERIFY(MessageBox::shown().isEmpty());
        // Tightening the mode must leave the bytes untouched.
        QCOMPARE(contentOf(path), QByteArray("[Mails]\nTo=kept@example.org\n"));
    }

    void startAndClose()
    {
        QFETCH(QString, file);
        QFETCH(QString, shape);
        QFETCH(QByteArray, content);
        QFETCH(QStringList, offered);
        QFETCH(QString, notice);

        const bool isHistory = file != QLatin1String("Vellum.ini");
        const QString path =
            isHistory ? environment->dataFolder() + QLatin1Char('/') + file : environment->settingsFile();
        // Link targets live outside the data folder, under dotfiles, so a link and its target are
        // always separate paths.
        const QString target = environment->root() + QStringLiteral("/dotfiles/") + file;
        QDir().mkpath(QFileInfo(path).absolutePath());
        QDir().mkpath(QFileInfo(target).absolutePath());
        // Every link shape, foreign, dangling, loop, self and folder, contains this word, so this
        // flag drives the link checks after closing.
        const bool isLink = shape.contains(QLatin1String("link"));
        if (shape == QLatin1String("file")) {
            writeBytes(path, content);
        } else if (shape == QLatin1String("link")) {
            writeBytes(target, content);
            // QFile::link takes the existing target first and the new link's name second.
            QVERIFY(QFile::link(target, path));
        } else if (shape == QLatin1String("foreign link")) {
            writeBytes(target, content);
            QVERIFY(linkToAnotherUsersFile(target, path));
        } else if (shape == QLatin1String("dangling link")) {
            QVERIFY(QFile::link(target, path));
        } else if (shape == QLatin1String("loop link")) {
            // Two links pointing at each other: target leads to path, then path leads back to
            // target.
            QVERIFY(QFile::link(path, target));
            QVERIFY(QFile::link(target, path));
        } else if (shape == QLatin1String("self link")) {
            // A link named path that points at itself, the shortest possible loop.
            QVERIFY(QFile::link(path, path));
        } else if (shape == QLatin1String("folder link")) {
            QVERIFY(QDir().mkdir(target));
            QVERIFY(QFile::link(target, path));
        } else if (shape == QLatin1String("folder")) {
            QVERIFY(QDir().mkdir(path));
        } else {
            // Every setting stored as the program stores it, beside a lot the user put there.
            QSettings large(path, QSettings::IniFormat);
            // These are the values the program writes, so the composer can be seen picking up the
            // To address from a file of about 50 MB.
            large.setValue(QStringLiteral("Mails/To"), QStringLiteral("anna@example.org"));
            large.setValue(QStringLiteral("Send Hotkey Option"), 1);
            large.setValue(QStringLiteral("Mails/Mail from"), QStringLiteral("me@example.org"));
            large.setValue(QStringLiteral("Server settings/User name"), QStringLiteral("me"));
            large.setValue(QStringLiteral("Server settings/Password"),
                           modPasswordCryptor::ScramblePassword(QStringLiteral("secret")));
            large.setValue(QStringLiteral("Server settings/SMTP server"), QStringLiteral("smtp.example.org"));
            large.setValue(QStringLiteral("Server settings/SMTP server port"), 587);
            large.setValue(QStringLiteral("Server settings/Use SSL"), true);
            large.setValue(QStringLiteral("Temp File Prefix"), false);
            // Fifty values of 1 MB each make the file roughly 50 MB.
            for (int i = 0; i < 50; ++i)
                large.setValue(QStringLiteral("Notes/%1").arg(i), QString(1024 * 1024, QLatin1Char('n')));
            large.sync();
        }
        // Recorded before start, so the checks after closing can tell whether the link was
        // replaced or redirected.
        const QString linkTarget = isLink ? QFileInfo(path).symLinkTarget() : QString();
        // For dangling and looping links this read fails and yields the marker from contentOf.
        const QByteArray before = contentOf(isLink ? linkTarget : path);

        start();
        frmMain* window = composerWindow();
        QVERIFY(window);
        auto* txtTo = window->findChild<QLineEdit*>(QStringLiteral("txtTo"));
        if (notice.isEmpty()) {
            QVERIFY(MessageBox::shown().isEmpty());
        } else {
            QCOMPARE(MessageBox::shown().size(), 1);
            const QString text = MessageBox::shown().first().text;
            // The message must open with the path and two CRLF pairs, then contain the notice.
            QVERIFY2(text.startsWith(path + QStringLiteral("\r\n\r\n")) && text.contains(notice),
                     qPrintable(text));
            // The loop's links, in the order they lead.
            if (shape == QLatin1String("loop link"))
                QVERIFY2(text.contains(notice + QStringLiteral("%1 → %2 → %1.").arg(path, target)),
                         qPrintable(text));
            // For the self link, the chain is the path leading straight back to itself.
            if (shape == QLatin1String("self link"))
                QVERIFY2(text.contains(notice + QStringLiteral("%1 → %1.").arg(path)), qPrintable(text));
        }
        if (isHistory) {
            // Opens the history popup, which records the entries it offered.
            window->findChild<QPushButton*>(QStringLiteral("cmdToHistory"))->click();
            if (offered != QStringList{"<any>"})
                QCOMPARE(HistoryPopup::lastOffered(), offered);
            QVERIFY(HistoryPopup::lastOffered().size() <= 50);
        } else {
            // Settings rows with a notice must start with an empty To field, nothing taken from
            // the refused file.
            QCOMPARE(txtTo->text(), shape == QLatin1String("large") ? QStringLiteral("anna@example.org")
                                    : notice.isEmpty()              ? QStringLiteral("linked@example.org")
                                                                    : QString());
            // A change to save: it goes where the settings were read from, or nowhere.
            txtTo->setText(QStringLiteral("changed@example.org"));
        }
        // close returns true only when the window agreed to close.
        QVERIFY(window->close());
        // Runs pending deleteLater destruction, so anything the window does while being destroyed,
        // saving included, finishes before the disk is checked.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Said once, not again when the window saves.
        QCOMPARE(MessageBox::shown().size(), notice.isEmpty() ? 0 : 1);

        // Only settings read without complaint are expected to receive the changed To address;
        // history files and refused settings keep their bytes.
        const bool savedThrough = !isHistory && notice.isEmpty();
        if (isLink) {
            // The link itself must survive the save, neither replaced by a regular file nor
            // pointed elsewhere.
            QVERIFY(QFileInfo(path).isSymLink());
            QCOMPARE(QFileInfo(path).symLinkTarget(), linkTarget);
        }
        if (shape.contains(QLatin1String("folder"))) {
            QVERIFY(QFileInfo(isLink ? linkTarget : path).isDir());
        } else if (shape == QLatin1String("dangling link") || shape.endsWith(QLatin1String("loop link")) ||
                   shape == QLatin1String("self link")) {
            // Nothing may be created where a dangling or looping link points; for loops the far
            // end must still be a link.
            QVERIFY(!QFileInfo::exists(linkTarget));
            if (shape != QLatin1String("dangling link"))
                QVERIFY(QFileInfo(linkTarget).isSymLink());
        } else if (savedThrough) {
            // Read through the link where there is one, so the write is seen to land in the file
            // the link leads to.
            QSettings saved(isLink ? linkTarget : path, QSettings::IniFormat);
            QCOMPARE(saved.value(QStringLiteral("Mails/To")).toString(),
                     QStringLiteral("changed@example.org"));
        } else {
            // Everything else, history files and refused settings, must keep exactly the bytes it
            // had before start.
            QVERIFY(contentOf(isLink ? linkTarget : path) == before);
        }
    }
};

VELLUM_TEST_MAIN(TestStoredFiles)
#include "TestStoredFiles.moc"
