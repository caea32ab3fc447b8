/*
 * Checks the storage functions that write, create or read a file wherever something may already
 * hold the name, plus numbered names, link loops and owner-only permissions. init gives every test
 * and row a fresh temporary folder. prepare places one of the listed things at "file" beside a
 * "target" file, and verifyOutcome applies the rule shared by several tests: only nothing, a plain
 * file or a link to one is usable, and anything written ends at mode 0600. Bytes come from memory
 * or from an unnamed O_TMPFILE file passed on as a MessageSource. One test forks several processes
 * that all create the same name at once.
 */
#include "TestEnvironment.h"
#include "platform/core/RuntimeError.h"
#include "platform/core/Support.h"
#include "platform/storage/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{

// Gives a marker rather than empty bytes for a file that can't be opened, so a missing file never
// matches expected empty content.
QByteArray contentOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// The mode is set with chmod after writing, so it is exact whatever the umask; a failed QVERIFY
// here returns from this helper only.
void writePlain(const QString& path, const QByteArray& content, mode_t mode = 0644)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
    file.close();
    QCOMPARE(::chmod(QFile::encodeName(path).constData(), mode), 0);
}

// lstat does not follow a link, so a link is judged by itself; a path that doesn't exist gives 0,
// and only the permission bits are kept.
unsigned modeOf(const QString& path)
{
    struct stat status {
    };
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
        return 0;
    return status.st_mode & 07777;
}

} // namespace

class TestAtomicFile : public QObject
{
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> folder;

    QString path(const QString& name) const { return folder->filePath(name); }

    // What stands where the file goes, before it is written.
    void prepare(const QString& standing)
    {
        // The target is written in every case, so links have something to lead to and
        // verifyOutcome can check it was left alone; "nothing" matches no branch below.
        const QString target = path(QStringLiteral("target"));
        const QString file = path(QStringLiteral("file"));
        writePlain(target, "what the link points to\n");
        if (standing == QLatin1String("a file"))
            writePlain(file, "old\n", 0644);
        else if (standing == QLatin1String("a link to a file"))
            QVERIFY(QFile::link(target, file));
        else if (standing == QLatin1String("a dangling link"))
            QVERIFY(QFile::link(path(QStringLiteral("absent")), file));
        else if (standing == QLatin1String("a link to another user's file"))
            QVERIFY(linkToAnotherUsersFile(target, file));
        else if (standing == QLatin1String("a link to a folder"))
            QVERIFY(QDir(folder->path()).mkdir(QStringLiteral("folder")) &&
                    QFile::link(path(QStringLiteral("folder")), file));
        else if (standing == QLatin1String("a folder"))
            QVERIFY(QDir(folder->path()).mkdir(QStringLiteral("file")));
        else if (standing == QLatin1String("a pipe"))
            QCOMPARE(::mkfifo(QFile::encodeName(file).constData(), 0600), 0);
    }

    // The three cases in which a write or a read must go ahead; every other one must be refused.
    static bool isUsable(const QString& standing)
    {
        return standing == QLatin1String("nothing") || standing == QLatin1String("a file") ||
               standing == QLatin1String("a link to a file");
    }

    void verifyOutcome(const QString& standing, bool refused)
    {
        const QString file = path(QStringLiteral("file"));
        const QString target = path(QStringLiteral("target"));
        // Refused exactly when the standing is not usable, neither more nor less often.
        QCOMPARE(refused, !isUsable(standing));
        // Writing through a dangling link must not create the file it names.
        QVERIFY(!QFileInfo::exists(path(QStringLiteral("absent"))));
        // A link is never replaced by the written file; it stays a link.
        if (standing.contains(QLatin1String("link")))
            QVERIFY(QFileInfo(file).isSymLink());
        // Written through the link: the target now holds the new bytes at mode 0600, and the two
        // entries are the link and the target, so no temporary file is left behind.
        if (standing == QLatin1String("a link to a file")) {
            // Written through: the file the link leads to is the new one.
            QCOMPARE(contentOf(target), QByteArray("new\n"));
            QCOMPARE(modeOf(target), 0600u);
            QCOMPARE(QDir(folder->path()).entryList(QDir::Files | QDir::Hidden | QDir::System).size(), 2);
            return;
        }
        // In every other case the target keeps its original bytes.
        QCOMPARE(contentOf(target), QByteArray("what the link points to\n"));
        if (!refused) {
            QCOMPARE(contentOf(file), QByteArray("new\n"));
            QCOMPARE(modeOf(file), 0600u);
        }
    }

private slots:
    // Runs before each test function and each data row; replacing the pointer removes the previous
    // folder along with its contents.
    void init() { folder = std::make_unique<QTemporaryDir>(); }

    void whatStandsInTheWay_data()
    {
        QTest::addColumn<QString>("standing");
        // Each name is both the row's title and the key prepare and isUsable compare against.
        for (const char* standing : {"nothing", "a file", "a link to a file", "a link to another user's file",
                                     "a dangling link", "a link to a folder", "a folder", "a pipe"})
            QTest::newRow(standing) << QString::fromLatin1(standing);
    }

    void whatStandsInTheWay()
    {
        QFETCH(QString, standing);
        prepare(standing);
        bool refused = false;
        try {
            writeFileAtomically(path(QStringLiteral("file")), "new\n");
        } catch (const RuntimeError& error) {
            refused = true;
            // A refusal names the path first, then ": " and the reason.
            QVERIFY2(error.description().startsWith(path(QStringLiteral("file")) + QStringLiteral(": ")),
                     qPrintable(error.description()));
            if (standing.contains(QLatin1String("link")))
                QVERIFY(error.description().contains(QLatin1String("This is a symbolic link to ")));
        }
        verifyOutcome(standing, refused);
    }

    // The message as sent sits in an unnamed file, which becomes the copy.
    void spooledMessageBecomesTheFile_data() { whatStandsInTheWay_data(); }
    void spooledMessageBecomesTheFile()
    {
        QFETCH(QString, standing);
        prepare(standing);
        // O_TMPFILE opens a file with no name in the folder; the 0644 asked for here is not what
        // the write leaves, which verifyOutcome checks is 0600.
        const int spool = ::open(QFile::encodeName(folder->path()).constData(), O_TMPFILE | O_RDWR, 0644);
        QVERIFY(spool >= 0);
        QCOMPARE(::write(spool, "new\n", 4), ssize_t(4));
        // The source reads 4 bytes from the unnamed file written just above.
        const MessageSource source = MessageSource::fromFile(spool, 4);
        bool refused = false;
        try {
            writeFileAtomically(path(QStringLiteral("file")), source);
        } catch (const RuntimeError& error) {
            refused = true;
            QVERIFY(error.description().startsWith(path(QStringLiteral("file")) + QStringLiteral(": ")));
        }
        verifyOutcome(standing, refused);
    }

    void readingFollowsOnlyALinkToTheUsersFile_data() { whatStandsInTheWay_data(); }
    void readingFollowsOnlyALinkToTheUsersFile()
    {
        QFETCH(QString, standing);
        prepare(standing);
        QFile file;
        bool opened = false;
        bool refused = false;
        try {
            opened = openRegularFileForReading(file, path(QStringLiteral("file")));
        } catch (const RuntimeError&) {
            refused = true;
        }
        // Opened only for a plain file or a link to one; "nothing" is usable, so it is neither
        // opened nor refused.
        QCOMPARE(opened,
                 standing == QLatin1String("a file") || standing == QLatin1String("a link to a file"));
        QCOMPARE(refused, !isUsable(standing));
        if (opened)
            QCOMPARE(file.readAll(), standing == QLatin1String("a file")
                                         ? QByteArray("old\n")
                                         : QByteArray("what the link points to\n"));
    }

    // Number 1 leaves the path as it is; larger numbers go in " (n)" before the file name's
    // extension.
    void numberedNames_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("numbered");
        QTest::newRow("first") << "/d/Mail 2026-12-13 14-02-03.EML" << 1 << "/d/Mail 2026-12-13 14-02-03.EML";
        QTest::newRow("second") << "/d/Mail 2026-12-13 14-02-03.EML" << 2
                                << "/d/Mail 2026-12-13 14-02-03 (2).EML";
        QTest::newRow("prefix") << "/d/~$Mail 2026-12-13 14-02-03.EML" << 12
                                << "/d/~$Mail 2026-12-13 14-02-03 (12).EML";
        // The dot in the folder name is not taken as the extension, so the number goes at the end.
        QTest::newRow("no extension") << "/d.x/notes" << 3 << "/d.x/notes (3)";
        // A leading dot does not start an extension, so the number goes at the end here too.
        QTest::newRow("hidden") << "/d/.notes" << 2 << "/d/.notes (2)";
    }
    void numberedNames()
    {
        QFETCH(QString, path);
        QFETCH(int, number);
        QFETCH(QString, numbered);
        QCOMPARE(numberedPath(path, number), numbered);
    }

    // A new file never replaces what has its name: it takes the next free one.
    void newFileKeepsWhatIsThere_data()
    {
        QTest::addColumn<QString>("standing");
        QTest::addColumn<QString>("bytes");
        // 8 standings times 3 sources of bytes make 24 rows.
        for (const char* standing : {"nothing", "a file", "a link to a file", "a link to another user's file",
                                     "a dangling link", "a link to a folder", "a folder", "a pipe"})
            for (const char* bytes : {"in memory", "in an unnamed file", "in an unnamed file elsewhere"})
                QTest::newRow(
                    qPrintable(QStringLiteral("%1, %2").arg(QLatin1String(standing), QLatin1String(bytes))))
                    << QString::fromLatin1(standing) << QString::fromLatin1(bytes);
    }
    void newFileKeepsWhatIsThere()
    {
        QFETCH(QString, standing);
        QFETCH(QString, bytes);
        prepare(standing);
        const QString file = path(QStringLiteral("file"));
        // The name the new file must take whenever anything at all holds "file", even a dangling
        // link or a pipe.
        QString second = path(QStringLiteral("file (2)"));
        QStringList before =
            QDir(folder->path())
                .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        // A pipe is not opened: that would wait for a writer.
        const auto contentNow = [&] {
            return standing == QLatin1String("a pipe") ? QByteArray() : contentOf(file);
        };
        const QByteArray oldContent = contentNow();
        MessageSource source(QByteArray("new\n"));
        if (bytes != QLatin1String("in memory")) {
            const QString spoolFolder =
                bytes == QLatin1String("in an unnamed file") ? folder->path() : QStringLiteral("/dev/shm");
            if (!QFileInfo(spoolFolder).isWritable())
                QSKIP("no second file system to write to");
            const int spool = ::open(QFile::encodeName(spoolFolder).constData(), O_TMPFILE | O_RDWR, 0644);
            QVERIFY(spool >= 0);
            QCOMPARE(::write(spool, "new\n", 4), ssize_t(4));
            source = MessageSource::fromFile(spool, 4);
        }
        QString written = file;
        // written goes in as the name wanted and comes back as the name actually used.
        writeNewFileAtomically(written, source);
        const QString expected = standing == QLatin1String("nothing") ? file : second;
        QCOMPARE(written, expected);
        QCOMPARE(contentOf(expected), QByteArray("new\n"));
        QCOMPARE(modeOf(expected), 0600u);
        // The new file is a file of its own, never a link.
        QVERIFY(!QFileInfo(expected).isSymLink());
        // What stood there, and what a link leads to, are as they were.
        QCOMPARE(contentOf(path(QStringLiteral("target"))), QByteArray("what the link points to\n"));
        if (standing != QLatin1String("nothing")) {
            // What stood at the name has the same bytes as before and is still a link when it was
            // one.
            QCOMPARE(contentNow(), oldContent);
            QCOMPARE(QFileInfo(file).isSymLink(), standing.contains(QLatin1String("link")));
        }
        // The folder should hold what it held before plus the one new name; comparing the sorted
        // lists catches any temporary file left behind.
        before << QFileInfo(expected).fileName();
        before.sort();
        QStringList after =
            QDir(folder->path())
                .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        after.sort();
        // Nothing else is left behind, no temporary file.
        QCOMPARE(after, before);
    }

    // With the base name, (2) and (4) taken, the first free number is 3; once (3) exists, the next
    // free is 5.
    void newFileTakesTheFirstFreeNumber()
    {
        const QString file = path(QStringLiteral("Mail 2026-12-13 14-02-03.EML"));
        writePlain(file, "first\n", 0600);
        writePlain(numberedPath(file, 2), "second\n", 0600);
        writePlain(numberedPath(file, 4), "fourth\n", 0600);
        QString written = file;
        writeNewFileAtomically(written, MessageSource(QByteArray("third\n")));
        QCOMPARE(written, path(QStringLiteral("Mail 2026-12-13 14-02-03 (3).EML")));
        QCOMPARE(contentOf(written), QByteArray("third\n"));
        written = file;
        writeNewFileAtomically(written, MessageSource(QByteArray("fifth\n")));
        QCOMPARE(written, numberedPath(file, 5));
        // Earlier files keep their bytes; a new file never replaces one.
        QCOMPARE(contentOf(file), QByteArray("first\n"));
        QCOMPARE(contentOf(numberedPath(file, 2)), QByteArray("second\n"));
        QCOMPARE(contentOf(numberedPath(file, 4)), QByteArray("fourth\n"));
    }

    // The failure names the path tried, and nothing is left behind.
    void newFileThatCannotBeWritten()
    {
        // A plain file where the folder should be.
        writePlain(path(QStringLiteral("folder")), "not a folder\n");
        // The folder part of this path is a plain file, so no file can be created under it.
        QString written = path(QStringLiteral("folder/Mail.EML"));
        try {
            writeNewFileAtomically(written, MessageSource(QByteArray("new\n")));
            QFAIL("written into a file");
        } catch (const RuntimeError& error) {
            // On failure written still holds the name asked for, not a numbered one.
            QCOMPARE(written, path(QStringLiteral("folder/Mail.EML")));
            QVERIFY2(error.description().startsWith(written + QStringLiteral(": ")),
                     qPrintable(error.description()));
        }
        // The plain file standing in the way is unchanged.
        QCOMPARE(contentOf(path(QStringLiteral("folder"))), QByteArray("not a folder\n"));
    }

    // Processes writing the same name at once each keep a file of their own.
    void processesWritingAtOnceKeepEveryFile()
    {
        // 6 processes of 15 files each should end as 90 distinct files.
        constexpr int Processes = 6;
        constexpr int FilesEach = 15;
        const QString file = path(QStringLiteral("Mail 2026-12-13 14-02-03.EML"));
        // A barrier: each child blocks reading the pipe until every write end is closed; end of
        // file, a read of 0, is the go signal, and anything else makes the child exit with 2.
        int start[2];
        QCOMPARE(::pipe(start), 0);
        QList<pid_t> children;
        for (int process = 0; process < Processes; ++process) {
            const pid_t child = ::fork();
            QVERIFY(child >= 0);
            // A child leaves with _exit so that its copy of the test process runs no exit handlers
            // and flushes no buffers it shares with the parent.
            if (child == 0) {
                ::close(start[1]);
                char go;
                // All start together, when the pipe closes.
                if (::read(start[0], &go, 1) != 0)
                    ::_exit(2);
                for (int i = 0; i < FilesEach; ++i) {
                    QString written = file;
                    try {
                        // Contents are unique per process and file: process 2's seventh file (i =
                        // 6) holds "2006", and with i below 1000 no two collide.
                        writeNewFileAtomically(written,
                                               MessageSource(QByteArray::number(process * 1000 + i)));
                    } catch (...) {
                        ::_exit(1);
                    }
                }
                ::_exit(0);
            }
            children << child;
        }
        ::close(start[0]);
        ::close(start[1]);
        for (const pid_t child : children) {
            int status = 0;
            QCOMPARE(::waitpid(child, &status, 0), child);
            // Each child exits with 0 only when all 15 of its writes succeeded.
            QVERIFY(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        }
        QSet<QByteArray> contents;
        const QStringList files = QDir(folder->path()).entryList(QDir::Files | QDir::Hidden | QDir::System);
        // 90 files with 90 distinct contents means no write replaced another.
        QCOMPARE(files.size(), Processes * FilesEach);
        for (const QString& name : files)
            contents.insert(contentOf(path(name)));
        QCOMPARE(contents.size(), Processes * FilesEach);
        // Numbers 1 through 90 all exist, with no gaps; number 1 is the base name itself.
        for (int number = 1; number <= Processes * FilesEach; ++number)
            QVERIFY(QFileInfo::exists(numberedPath(file, number)));
    }

    // A loop of links is named as one, with its links.
    void linkLoopsAreNamed()
    {
        // a leads to b and b back to a.
        const QString a = path(QStringLiteral("a"));
        const QString b = path(QStringLiteral("b"));
        QVERIFY(QFile::link(b, a));
        QVERIFY(QFile::link(a, b));
        QCOMPARE(locateStoredFile(a).problem,
                 QStringLiteral("This is a symbolic link in a loop: %1 → %2 → %1.").arg(a, b));
        const QString self = path(QStringLiteral("self"));
        // A relative link to its own name.
        QVERIFY(QFile::link(QStringLiteral("self"), self));
        QCOMPARE(locateStoredFile(self).problem,
                 QStringLiteral("This is a symbolic link in a loop: %1 → %1.").arg(self));
        const QString into = path(QStringLiteral("into"));
        // A link leading into the loop rather than being part of it.
        QVERIFY(QFile::link(QStringLiteral("a"), into));
        QCOMPARE(locateStoredFile(into).problem,
                 QStringLiteral("This is a symbolic link to %1, which leads into a loop: %1 → %2 → %1.")
                     .arg(a, b));
        const QString throughFolder = path(QStringLiteral("through"));
        // A folder link to itself, so any path through it also meets a loop.
        QVERIFY(QFile::link(path(QStringLiteral("folder")), path(QStringLiteral("folder"))));
        QVERIFY(QFile::link(path(QStringLiteral("folder/file")), throughFolder));
        QCOMPARE(locateStoredFile(throughFolder).problem,
                 QStringLiteral("This is a symbolic link to %1, a path through a symbolic link in a loop.")
                     .arg(path(QStringLiteral("folder/file"))));
        // Nothing is written through them.
        try {
            writeFileAtomically(a, "new\n");
            QFAIL("written through a loop");
        } catch (const RuntimeError& error) {
            QVERIFY(
                error.description().startsWith(a + QStringLiteral(": This is a symbolic link in a loop")));
        }
        // The refused write leaves both links as links.
        QVERIFY(QFileInfo(a).isSymLink() && QFileInfo(b).isSymLink());
    }

    void restrictToOwnerOnly()
    {
        const QString file = path(QStringLiteral("settings"));
        writePlain(file, "[Mails]\n", 0644);
        // Drops the group and others bits, leaving 0600, without touching the bytes.
        restrictToOwner(file);
        QCOMPARE(modeOf(file), 0600u);
        QCOMPARE(contentOf(file), QByteArray("[Mails]\n"));
        // Nothing there: nothing made.
        restrictToOwner(path(QStringLiteral("absent")));
        QVERIFY(!QFileInfo::exists(path(QStringLiteral("absent"))));
        // Through a link to the user's own file: the file it leads to.
        const QString target = path(QStringLiteral("target"));
        writePlain(target, "x", 0664);
        QVERIFY(QFile::link(target, path(QStringLiteral("link"))));
        // Through a link to the user's own file, the target gets the new mode.
        restrictToOwner(path(QStringLiteral("link")));
        QCOMPARE(modeOf(target), 0600u);
    }

    void foldersAreCreatedOwnerOnly()
    {
        QVERIFY(QDir(folder->path()).mkdir(QStringLiteral("existing")));
        QCOMPARE(::chmod(QFile::encodeName(path(QStringLiteral("existing"))).constData(), 0755), 0);
        // Missing folders are created at 0700; an existing one keeps its 0755.
        QVERIFY(ksCreateComplexDirectory(path(QStringLiteral("existing/vendor/product"))));
        QCOMPARE(modeOf(path(QStringLiteral("existing"))), 0755u);
        QCOMPARE(modeOf(path(QStringLiteral("existing/vendor"))), 0700u);
        QCOMPARE(modeOf(path(QStringLiteral("existing/vendor/product"))), 0700u);
        writePlain(path(QStringLiteral("plain")), "x");
        // Fails when a part of the path is a plain file rather than a folder.
        QVERIFY(!ksCreateComplexDirectory(path(QStringLiteral("plain/sub"))));
    }
};

VELLUM_TEST_MAIN(TestAtomicFile)
#include "TestAtomicFile.moc"
