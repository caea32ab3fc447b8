// Sends a message of five 5 MB random attachments through the real composer
// window, from Ctrl+Enter until the process has ended, beside curl uploading
// the very same bytes to the same sink in the same run; then one with a 2 GB
// attachment. Prints the times, the memory and the longest pause of the
// sending indicator.
#include "app/modMain.h"
#include "composer/frmMain.h"
#include "platform/components/MailComponent.h"
#include "platform/process/LastResort.h"
#include "settings/MailSettings.h"
#include "widgets/SpellChecking.h"
#include "widgets/ucAnimation.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <optional>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace
{

// The composer's settings and the curl run both get this sender, recipient and login, so the sink
// sees the two sends alike.
const char* const Sender = "sender@example.com";
const char* const Recipient = "rcpt@example.com";
const char* const User = "user";
const char* const Password = "secret";

// Nanoseconds on the system-wide monotonic clock. The child and the parent read the same clock, so
// the marks the child prints can be subtracted from the parent's own times.
qint64 monotonicNanoseconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// Reads /proc/self/status and returns the first number after the given field, in kB as that file
// gives it; for example "VmRSS:  123456 kB" gives 123456. Returns -1 when the file cannot be read
// or the field is missing.
long statusKiB(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(qstrlen(field)).trimmed().split(' ').first().toLong();
    }
    return -1;
}

// User plus system CPU time in microseconds. Seconds and microseconds are summed separately: 1 s
// 600000 µs of user time and 0 s 500000 µs of system time give 1000000 + 1100000 = 2100000.
qint64 cpuOf(const rusage& usage)
{
    return qint64(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000000 + usage.ru_utime.tv_usec +
           usage.ru_stime.tv_usec;
}

qint64 ownCpuMicroseconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return cpuOf(usage);
}

double mebibytes(double kibibytes)
{
    return kibibytes / 1024.0;
}

// Marks the moment the indicator goes away, the end of its last pause.
class HideWatcher : public QObject
{
public:
    // Holds a reference to the vector, which must outlive the watcher.
    explicit HideWatcher(std::vector<qint64>& marks) : m_marks(marks) {}
    bool eventFilter(QObject*, QEvent* event) override
    {
        // The hide mark closes the last gap, so a stall just before the indicator goes away still
        // counts.
        if (event->type() == QEvent::Hide)
            m_marks.push_back(monotonicNanoseconds());
        return false;
    }

private:
    std::vector<qint64>& m_marks;
};

// As a user who types a while before sending finds the window: the
// dictionary and the mail library loaded.
bool waitUntilSettled(frmMain* window)
{
    // No wait is needed when there is no spell checker or it is already ready. Otherwise the
    // function waits up to 30 s for its ready signal, and the run fails without it.
    auto* spelling = window->findChild<SpellChecking*>();
    if (spelling && !spelling->isReady() && !QSignalSpy(spelling, &SpellChecking::ready).wait(30000))
        return false;
    // Building one message here loads the mail library before the timing starts.
    MailComponent::createMailMessage();
    return true;
}

// The program itself, as a user runs it: the real start-up and window; the
// server settings are filled in, the attachments listed, then Ctrl+Enter,
// at once or once the window has settled.
int runComposer(int argc, char* argv[], bool settled)
{
    Application application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    // Runs the real start-up. The composer is then looked for among the top-level widgets, and the
    // first frmMain found is kept.
    modMain::Main();
    frmMain* window = nullptr;
    for (QWidget* candidate : QApplication::topLevelWidgets())
        window = window ? window : qobject_cast<frmMain*>(candidate);
    // A missing window, a window never exposed, or a window that does not settle ends the child
    // with status 1. The parent then counts the run as failed.
    if (!window || !QTest::qWaitForWindowExposed(window) || (settled && !waitUntilSettled(window)))
        return 1;
    MailSettings::MailFrom = QString::fromLatin1(Sender);
    MailSettings::UserName = QString::fromLatin1(User);
    MailSettings::Password = QString::fromLatin1(Password);
    MailSettings::SMTPServer = QStringLiteral("127.0.0.1");
    // The arguments are the program, the mode, the sink's port and then the attachment paths,
    // which the line further down takes as the attachments.
    MailSettings::SMTPServerPort = arguments.at(2).toInt();
    MailSettings::UseSSL = false;
    MailSettings::TempFilePrefix = false;
    window->findChild<QLineEdit*>(QStringLiteral("txtTo"))->setText(QString::fromLatin1(Recipient));
    window->findChild<QLineEdit*>(QStringLiteral("txtSubject"))->setText(QStringLiteral("Figures"));
    auto* body = window->findChild<QPlainTextEdit*>(QStringLiteral("txtMessage"));
    body->setPlainText(QStringLiteral("The figures are attached."));
    window->Attachments = arguments.mid(3);

    std::vector<qint64> marks;
    auto* indicator = window->findChild<ucAnimation*>(QStringLiteral("ucaSending"));
    // Each tick of the indicator's animation timer adds a mark. The longest gap between marks
    // shows how long the window's thread stalled while sending.
    QObject::connect(indicator->tmrAnimation, &QTimer::timeout,
                     [&marks] { marks.push_back(monotonicNanoseconds()); });
    HideWatcher hidden(marks);
    indicator->installEventFilter(&hidden);

    // A few rounds of events let pending work run before the idle memory is read.
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    const long idleKiB = statusKiB("VmRSS:");
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5"); // the peak starts again from here
    clear.close();
    const qint64 cpuBefore = ownCpuMicroseconds();
    const qint64 pressed = monotonicNanoseconds();
    // The press is the first mark, so a delay before the first tick counts as a gap.
    marks.push_back(pressed);
    // QTest delivers the click directly, so sent is read only after the window has handled
    // Ctrl+Enter. exec then runs until the application quits, and closed marks its return.
    QTest::keyClick(body, Qt::Key_Return, Qt::ControlModifier);
    const qint64 sent = monotonicNanoseconds();
    const int status = application.exec();
    const qint64 closed = monotonicNanoseconds();

    qint64 longestGap = 0;
    for (size_t i = 1; i < marks.size(); ++i)
        longestGap = std::max(longestGap, marks[i] - marks[i - 1]);
    // Each value is printed as a name and a number on a line of its own, the form valueOf reads in
    // the parent. Times are monotonic nanoseconds, memory is in kB, and ticks is the number of
    // marks less one.
    std::printf("cpu %lld\n", static_cast<long long>(ownCpuMicroseconds() - cpuBefore));
    std::printf("pressed %lld\nsent %lld\nclosed %lld\nidle %ld\npeak %ld\ngap %lld\nticks %zu\n",
                static_cast<long long>(pressed), static_cast<long long>(sent), static_cast<long long>(closed),
                idleKiB, statusKiB("VmHWM:"), static_cast<long long>(longestGap), marks.size() - 1);
    std::fflush(stdout);
    return status;
}

// What runToEnd learns of a child: its monotonic start and end, its peak resident memory from
// wait4, its user plus system CPU time, its exit status (-1 when it did not exit normally) and all
// it wrote to standard output.
struct Finished {
    qint64 started = 0;
    qint64 ended = 0;
    long peakKiB = 0;
    qint64 cpuMicroseconds = 0;
    int status = -1;
    QByteArray output;
};

// Runs a program to its end, its output kept; the peak is its own.
Finished runToEnd(const QStringList& program, const QList<QByteArray>& environment = {})
{
    std::vector<QByteArray> arguments;
    for (const QString& argument : program)
        arguments.push_back(QFile::encodeName(argument));
    std::vector<char*> argv;
    for (QByteArray& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    // Only standard output is piped. Standard error stays shared with this process.
    int output[2];
    if (pipe(output) != 0)
        return {};
    Finished finished;
    // The start is read before fork, so the time includes starting the program.
    finished.started = monotonicNanoseconds();
    const pid_t child = fork();
    if (child == 0) {
        dup2(output[1], STDOUT_FILENO);
        close(output[0]);
        close(output[1]);
        // The variables are set in the child only, after fork, so the parent's environment is
        // unchanged. execv passes the changed environment on.
        for (const QByteArray& variable : environment)
            putenv(const_cast<char*>(variable.constData()));
        execv(argv[0], argv.data());
        // Reached only when execv fails, so 127 becomes the child's status.
        _exit(127);
    }
    close(output[1]);
    char block[4096];
    ssize_t length;
    // Output is read to its end before waiting, so a child that writes a lot cannot block on a
    // full pipe.
    while ((length = read(output[0], block, sizeof block)) > 0)
        finished.output.append(block, length);
    close(output[0]);
    int status = 0;
    rusage usage{};
    // wait4 reports the child's own resource use, so the peak and the CPU time belong to the child
    // alone, not to this process.
    wait4(child, &status, 0, &usage);
    finished.ended = monotonicNanoseconds();
    finished.peakKiB = usage.ru_maxrss;
    finished.cpuMicroseconds = cpuOf(usage);
    finished.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return finished;
}

// Finds the first line that starts with the name and a space and returns the number after it, or
// -1 when there is no such line. For example, the line "gap 52000000" with the name "gap" gives
// 52000000.
qint64 valueOf(const QByteArray& output, const QByteArray& name)
{
    for (const QByteArray& line : output.split('\n')) {
        if (line.startsWith(name + ' '))
            return line.mid(name.size() + 1).toLongLong();
    }
    return -1;
}

// The sink, in a process of its own; it reads the data in large blocks.
class Sink
{
public:
    // Starts the sink script with python3 and reads its first line. "ready 2525" gives port 2525;
    // any other line leaves the port at 0, which runBenchmark treats as a failed start.
    Sink()
    {
        int output[2];
        if (pipe(output) != 0)
            return;
        m_pid = fork();
        if (m_pid == 0) {
            dup2(output[1], STDOUT_FILENO);
            close(output[0]);
            close(output[1]);
            const QByteArray script = QByteArrayLiteral(VELLUM_BENCH_SOURCE_DIR "/smtp_sink.py");
            execl("/usr/bin/python3", "python3", script.constData(), static_cast<char*>(nullptr));
            _exit(127);
        }
        close(output[1]);
        m_output = output[0];
        QByteArray line = readLine();
        if (line.startsWith("ready "))
            m_port = line.mid(6).trimmed().toInt();
    }
    // Ends the sink with SIGTERM and waits for it, so no process is left behind.
    ~Sink()
    {
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
        }
        if (m_output >= 0)
            close(m_output);
    }
    int port() const { return m_port; }

    // The size of the message the sink received last.
    qint64 lastReceived()
    {
        // Blocks until the sink writes its next line. Each call must follow exactly one send so
        // that its line belongs to that send.
        const QByteArray line = readLine();
        return line.startsWith("received ") ? line.mid(9).trimmed().toLongLong() : -1;
    }

private:
    // Reads one byte at a time, so nothing past the newline is taken from the pipe and the next
    // line waits for the next call. At end of file it returns what it has read.
    QByteArray readLine()
    {
        QByteArray line;
        char c;
        while (read(m_output, &c, 1) == 1 && c != '\n')
            line.append(c);
        return line;
    }

    pid_t m_pid = -1;
    int m_output = -1;
    int m_port = 0;
};

// Times are in seconds, worked out from the marks the child printed. peakMiB is the whole child's
// peak from wait4; idleMiB and sendPeakMiB are what the child measured itself before and after
// Ctrl+Enter.
struct ComposerRun {
    double seconds = 0;
    double cpuSeconds = 0; // from Ctrl+Enter on
    // Ctrl+Enter to the send's end, to the window's end, to the process's end.
    double sendSeconds = 0;
    double closeSeconds = 0;
    double exitSeconds = 0;
    double peakMiB = 0;
    double idleMiB = 0;
    double sendPeakMiB = 0;
    double longestGapMs = 0;
    qint64 copySize = -1;
    bool ok = false;
};

// keepCopyAs: where the local copy goes before the run's data folder does.
ComposerRun runComposerProcess(const QString& self, int port, const QStringList& attachments, bool settled,
                               const QString& keepCopyAs = QString())
{
    // Each run gets a fresh home, so it starts with empty settings and data and its local copy is
    // the only one in its folder.
    QTemporaryDir home;
    const QByteArray root = QFile::encodeName(home.path());
    Finished finished =
        runToEnd(QStringList{self, settled ? QStringLiteral("--settled") : QStringLiteral("--composer"),
                             QString::number(port)} +
                     attachments,
                 {"XDG_DATA_HOME=" + root + "/data", "XDG_CONFIG_HOME=" + root + "/config",
                  "QT_QPA_PLATFORM=offscreen"});
    ComposerRun run;
    const qint64 pressed = valueOf(finished.output, "pressed");
    // A run counts only when the child exited with 0 and printed a press time.
    run.ok = finished.status == 0 && pressed > 0;
    run.seconds = (finished.ended - pressed) / 1e9;
    run.cpuSeconds = valueOf(finished.output, "cpu") / 1e6;
    const qint64 sent = valueOf(finished.output, "sent");
    const qint64 closed = valueOf(finished.output, "closed");
    run.sendSeconds = (sent - pressed) / 1e9;
    run.closeSeconds = (closed - sent) / 1e9;
    run.exitSeconds = (finished.ended - closed) / 1e9;
    run.peakMiB = mebibytes(finished.peakKiB);
    run.idleMiB = mebibytes(valueOf(finished.output, "idle"));
    run.sendPeakMiB = mebibytes(valueOf(finished.output, "peak"));
    run.longestGapMs = valueOf(finished.output, "gap") / 1e6;
    // The composer's local copies are looked for here. Exactly one file matching *.EML must be
    // found, or copySize stays -1.
    const QDir folder(home.path() + QStringLiteral("/data/Tessaline/Vellum"));
    const QStringList copies = folder.entryList({QStringLiteral("*.EML")}, QDir::Files);
    if (copies.size() == 1) {
        const QString copy = folder.filePath(copies.first());
        run.copySize = QFileInfo(copy).size();
        if (!keepCopyAs.isEmpty())
            QFile::copy(copy, keepCopyAs);
    }
    return run;
}

int runBenchmark(const QString& self, bool withLarge)
{
    QTemporaryDir folder;
    QStringList paths;
    // A fixed seed gives the same attachment bytes on every run.
    QRandomGenerator generator(7);
    const qsizetype fileSize = 5 * 1024 * 1024;
    for (int i = 0; i < 5; ++i) {
        QByteArray data(fileSize, Qt::Uninitialized);
        // Fills the buffer 32 bits at a time. 5 MiB is a multiple of 4, so every byte is filled.
        generator.fillRange(reinterpret_cast<quint32*>(data.data()), data.size() / 4);
        QFile file(folder.filePath(QStringLiteral("attachment %1.bin").arg(i + 1)));
        if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size())
            return 1;
        paths << file.fileName();
    }
    Sink sink;
    if (sink.port() == 0) {
        std::fprintf(stderr, "the sink did not start\n");
        return 1;
    }

    // The first send makes the copy that curl then uploads: the same bytes.
    const QString prebuilt = folder.filePath(QStringLiteral("message.eml"));
    const ComposerRun first = runComposerProcess(self, sink.port(), paths, true, prebuilt);
    // The first send must succeed and leave one local copy, and the sink must report exactly that
    // many bytes. That copy is then what curl uploads.
    if (!first.ok || first.copySize <= 0 || sink.lastReceived() != first.copySize) {
        std::fprintf(stderr, "the first send failed or did not arrive whole\n");
        return 1;
    }

    const int rounds = 3;
    std::optional<Finished> bestCurl;
    std::optional<ComposerRun> bestComposer;
    std::optional<ComposerRun> bestAtOnce;
    bool arrivedWhole = true;
    // Each round runs curl once and the composer twice, settled and at once, and keeps the fastest
    // of each. Every send is followed by one lastReceived call, so the sink's lines stay paired
    // with the sends.
    for (int round = 0; round < rounds; ++round) {
        const Finished curl =
            runToEnd({QStringLiteral("/usr/bin/curl"), QStringLiteral("-sS"), QStringLiteral("--upload-file"),
                      prebuilt, QStringLiteral("--mail-from"), QString::fromLatin1(Sender),
                      QStringLiteral("--mail-rcpt"), QString::fromLatin1(Recipient), QStringLiteral("--user"),
                      QStringLiteral("%1:%2").arg(QLatin1String(User), QLatin1String(Password)),
                      QStringLiteral("smtp://127.0.0.1:%1").arg(sink.port())});
        // Any failed send or size mismatch in any round clears the flag, and the benchmark then
        // fails as a whole.
        arrivedWhole &= curl.status == 0 && sink.lastReceived() == first.copySize;
        if (!bestCurl || curl.ended - curl.started < bestCurl->ended - bestCurl->started)
            bestCurl = curl;
        for (const bool settled : {true, false}) {
            const ComposerRun composer = runComposerProcess(self, sink.port(), paths, settled);
            arrivedWhole &= composer.ok && sink.lastReceived() == composer.copySize;
            std::optional<ComposerRun>& best = settled ? bestComposer : bestAtOnce;
            if (!best || composer.seconds < best->seconds)
                best = composer;
        }
    }
    if (!arrivedWhole) {
        std::fprintf(stderr, "a send failed or did not arrive whole\n");
        return 1;
    }

    const double curlSeconds = (bestCurl->ended - bestCurl->started) / 1e9;
    std::printf("five 5 MB random attachments, a %.1f MiB message; a sink with AUTH reading in blocks on "
                "127.0.0.1; best of %d\n\n",
                mebibytes(first.copySize / 1024.0), rounds);
    std::printf("| sender | wall s | CPU s | peak MiB | x curl |\n|---|---|---|---|---|\n");
    std::printf("| curl --upload-file of the same message (the floor) | %.3f | %.3f | %.1f | 1.0 |\n",
                curlSeconds, bestCurl->cpuMicroseconds / 1e6, mebibytes(bestCurl->peakKiB));
    std::printf(
        "| Vellum, Ctrl+Enter in a settled window to the process's end | %.3f | %.3f | %.1f | %.1f |\n",
        bestComposer->seconds, bestComposer->cpuSeconds, bestComposer->peakMiB,
        bestComposer->seconds / curlSeconds);
    std::printf(
        "| Vellum, Ctrl+Enter as soon as the window shows (the dictionary still loading) | %.3f | %.3f | "
        "%.1f | %.1f |\n\n",
        bestAtOnce->seconds, bestAtOnce->cpuSeconds, bestAtOnce->peakMiB, bestAtOnce->seconds / curlSeconds);
    std::printf("Vellum's time in a settled window: send and local copy %.3f s, closing the window "
                "(settings, histories) %.3f s, "
                "the process's end %.3f s\n",
                bestComposer->sendSeconds, bestComposer->closeSeconds, bestComposer->exitSeconds);
    std::printf("memory during the send: idle %.1f MiB, peak %.1f MiB: +%.1f MiB (goal: at most +32)\n",
                bestComposer->idleMiB, bestComposer->sendPeakMiB,
                bestComposer->sendPeakMiB - bestComposer->idleMiB);
    std::printf("longest gap between two ticks of the sending indicator: %.0f ms (goal: under 100; the "
                "timer's period is 50)\n",
                bestComposer->longestGapMs);

    if (!withLarge)
        return 0;
    // A sparse file: the disk holds little of it, the message all of it.
    const QString large = folder.filePath(QStringLiteral("large.bin"));
    QFile sparse(large);
    // resize extends the empty file to 2 GiB without writing data; the file reads as zeros.
    if (!sparse.open(QIODevice::WriteOnly) || !sparse.resize(2LL * 1024 * 1024 * 1024))
        return 1;
    sparse.close();
    const ComposerRun huge = runComposerProcess(self, sink.port(), {large}, true);
    if (!huge.ok || sink.lastReceived() != huge.copySize) {
        std::fprintf(stderr, "the 2 GB send failed or did not arrive whole\n");
        return 1;
    }
    std::printf("2 GiB attachment (sparse file), a %.2f GiB message: idle %.1f MiB, peak %.1f MiB: +%.1f MiB "
                "(goal: at most +32); %.1f s; the copy holds what the sink received\n",
                huge.copySize / 1073741824.0, huge.idleMiB, huge.sendPeakMiB, huge.sendPeakMiB - huge.idleMiB,
                huge.seconds);
    std::fflush(stdout);
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    // Called with --composer or --settled and a port, this executable acts as the child. Otherwise
    // it runs the benchmark, which starts this same executable, found through /proc/self/exe, for
    // each composer run.
    if (argc >= 3 && (qstrcmp(argv[1], "--composer") == 0 || qstrcmp(argv[1], "--settled") == 0))
        return runComposer(argc, argv, qstrcmp(argv[1], "--settled") == 0);
    // --small leaves out the 2 GB send, which takes most of the time.
    return runBenchmark(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath(),
                        !(argc == 2 && qstrcmp(argv[1], "--small") == 0));
}
