// Start-up: the time from starting the program to its window's first map on
// an X server of the benchmark's own (with a session bus), and the resident
// memory then, beside a bare Qt window of the same size in the same run; also
// with an account whose password a keyring on that bus holds. The program to
// start may be given, another build of it to compare with.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QList>
#include <QTemporaryDir>
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <memory>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>
#include <xcb/xcb.h>

namespace
{

// CLOCK_MONOTONIC is not moved by changes to the wall clock. The result is in nanoseconds.
qint64 monotonicNanoseconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// In the child, stderr optionally goes to /dev/null and the variables are added to the child's own
// environment only. execvp then searches PATH; if the exec fails, the child exits with 127. The
// parent gets the pid, or -1 if fork failed.
pid_t spawn(const std::vector<QByteArray>& program, const QList<QByteArray>& environment, bool quiet = false)
{
    const pid_t child = fork();
    if (child == 0) {
        if (quiet)
            dup2(open("/dev/null", O_WRONLY), STDERR_FILENO);
        for (const QByteArray& variable : environment)
            putenv(const_cast<char*>(variable.constData()));
        std::vector<char*> argv;
        for (const QByteArray& argument : program)
            argv.push_back(const_cast<char*>(argument.constData()));
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    return child;
}

// Ignores pids of 0 or less, so a helper whose spawn failed (-1) is skipped. Waits after SIGTERM
// so the child is reaped.
void stop(pid_t child)
{
    if (child > 0) {
        kill(child, SIGTERM);
        waitpid(child, nullptr, 0);
    }
}

// Starts a helper that prints one line (a display number, a bus address) on the descriptor it is given.
QByteArray startHelper(std::vector<QByteArray> program, pid_t* pid)
{
    // The write end's descriptor number replaces @FD@ in the arguments, so the helper is told
    // where to print.
    int output[2];
    if (pipe(output) != 0)
        return {};
    for (QByteArray& argument : program)
        argument.replace("@FD@", QByteArray::number(output[1]));
    *pid = spawn(program, {}, true);
    // The parent closes its copy of the write end. Only then does read() see end of file if the
    // helper exits without writing a line.
    close(output[1]);
    QByteArray line;
    char c;
    // Reads byte by byte up to the first newline or end of file. An empty result means the helper
    // gave nothing, which callers treat as not started.
    while (read(output[0], &c, 1) == 1 && c != '\n')
        line.append(c);
    close(output[0]);
    return line.trimmed();
}

long residentKiB(pid_t pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        // A line such as "VmRSS:   51234 kB" yields 51234. The function returns -1 when the file
        // cannot be read or has no such line.
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    }
    return -1;
}

struct Mapped {
    // -1 in milliseconds or residentMiB marks a start that produced no measurement.
    double milliseconds = -1;
    double residentMiB = -1;
    int width = 0;
    int height = 0;
};

// Starts the program and waits for the first top-level window it maps.
// The settings of an account whose password is not in the file.
const QByteArray AccountSettings = "[Server%20settings]\nUser%20name=bench\nPassword=\n"
                                   "SMTP%20server=smtp.example.org\n";

// Listens for map events of the root's children, meaning top-level windows. It starts the program
// and records the time, memory and size at the first top-level map not marked override-redirect,
// then stops the program.
Mapped timeToFirstMap(const QByteArray& display, const QList<QByteArray>& environment,
                      const std::vector<QByteArray>& program, const QByteArray& settings = QByteArray())
{
    Mapped mapped;
    xcb_connection_t* connection = xcb_connect(display.constData(), nullptr);
    if (xcb_connection_has_error(connection))
        return mapped;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes_checked(connection, root, XCB_CW_EVENT_MASK, &mask);
    // A round trip: the server has the mask before the program starts.
    free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));

    // Each start gets a fresh home, so no settings from a previous start carry over. Given
    // settings are written where the program finds them through XDG_CONFIG_HOME.
    QTemporaryDir home;
    const QByteArray folder = QFile::encodeName(home.path());
    if (!settings.isEmpty()) {
        QDir(home.path()).mkpath(QStringLiteral("config/Tessaline"));
        QFile file(home.path() + QStringLiteral("/config/Tessaline/Vellum.ini"));
        if (file.open(QIODevice::WriteOnly))
            file.write(settings);
    }
    QList<QByteArray> variables = environment;
    variables << "DISPLAY=" + display << "QT_QPA_PLATFORM=xcb"
              << "XDG_DATA_HOME=" + folder + "/data"
              << "XDG_CONFIG_HOME=" + folder + "/config"
              << "XDG_RUNTIME_DIR=" + folder;
    // The clock starts before fork, so the figure includes fork and exec.
    const qint64 started = monotonicNanoseconds();
    const pid_t child = spawn(program, variables);
    // A null event means the connection failed. The loop then ends and the -1 values stay.
    while (xcb_generic_event_t* event = xcb_wait_for_event(connection)) {
        // Masking the top bit (0x80), which marks events sent with SendEvent, lets those count as
        // well.
        const bool isMap = (event->response_type & ~0x80) == XCB_MAP_NOTIFY;
        const auto* map = reinterpret_cast<xcb_map_notify_event_t*>(event);
        if (isMap && !map->override_redirect) {
            mapped.milliseconds = (monotonicNanoseconds() - started) / 1e6;
            // Memory is read at the moment of the map. KiB divided by 1024 gives MiB, and a -1
            // reading becomes about -0.001.
            mapped.residentMiB = residentKiB(child) / 1024.0;
            if (xcb_get_geometry_reply_t* geometry =
                    xcb_get_geometry_reply(connection, xcb_get_geometry(connection, map->window), nullptr)) {
                mapped.width = geometry->width;
                mapped.height = geometry->height;
                free(geometry);
            }
            free(event);
            break;
        }
        free(event);
    }
    stop(child);
    xcb_disconnect(connection);
    return mapped;
}

// For an even count this takes the upper middle value; for 21 values it takes index 10, the 11th
// smallest. Failed starts (-1) are sorted in like any other value. An empty list gives -1.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? -1 : values[values.size() / 2];
}

} // namespace

// A keyring on the bus, in a home of its own, holding the account's password.
bool startKeyring(const QList<QByteArray>& environment, const QByteArray& home)
{
    // The keyring lives in its own folder. The shell unlocks the daemon and stores a secret under
    // host, service and user attributes that match the server and user name in AccountSettings.
    // The function succeeds only if the shell exits with 0.
    QList<QByteArray> variables = environment;
    variables << "HOME=" + home << "XDG_DATA_HOME=" + home << "XDG_RUNTIME_DIR=" + home;
    const pid_t child = spawn(
        {"sh", "-c",
         "printf %s keyring | gnome-keyring-daemon --unlock --components=secrets >/dev/null && "
         "printf %s secret | secret-tool store --label=bench host smtp.example.org service smtp user bench"},
        variables, true);
    int status = 0;
    return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

int main(int argc, char** argv)
{
    // With no argument, the build-time VELLUM_BINARY path is used.
    const QByteArray vellum = argc > 1 ? QByteArray(argv[1]) : QByteArray(VELLUM_BINARY);
    pid_t server = -1;
    // With -displayfd, Xvfb chooses a free display itself and writes its number to the descriptor.
    const QByteArray number = startHelper(
        {"Xvfb", "-displayfd", "@FD@", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"}, &server);
    if (number.isEmpty()) {
        std::fprintf(stderr, "Xvfb did not start\n");
        return 1;
    }
    const QByteArray display = ':' + number;
    pid_t bus = -1;
    const QByteArray address =
        startHelper({"dbus-daemon", "--session", "--nofork", "--print-address=@FD@"}, &bus);
    QList<QByteArray> environment;
    // Without a bus address the run goes on without a bus, and so without the keyring case.
    if (!address.isEmpty())
        environment << "DBUS_SESSION_BUS_ADDRESS=" + address;

    QTemporaryDir keyringHome;
    const bool keyring =
        !address.isEmpty() && startKeyring(environment, QFile::encodeName(keyringHome.path()));

    // An odd count, so median() returns the true middle value.
    const int rounds = 21;
    std::vector<double> programTimes, programMemory, bareTimes, bareMemory, labelTimes, labelMemory;
    std::vector<double> accountTimes, accountMemory;
    // The program's window first, for its size.
    Mapped first = timeToFirstMap(display, environment, {vellum});
    const QByteArray width = QByteArray::number(first.width);
    const QByteArray height = QByteArray::number(first.height);
    // Each round starts each kind once, so every median draws on starts spread over the same
    // stretch of the run.
    for (int round = 0; round < rounds; ++round) {
        const Mapped bare = timeToFirstMap(display, environment, {BARE_WINDOW_BINARY, width, height});
        const Mapped program = timeToFirstMap(display, environment, {vellum});
        bareTimes.push_back(bare.milliseconds);
        bareMemory.push_back(bare.residentMiB);
        const Mapped label =
            timeToFirstMap(display, environment, {BARE_WINDOW_BINARY, width, height, "--label"});
        labelTimes.push_back(label.milliseconds);
        labelMemory.push_back(label.residentMiB);
        programTimes.push_back(program.milliseconds);
        programMemory.push_back(program.residentMiB);
        if (keyring) {
            const Mapped account = timeToFirstMap(display, environment, {vellum}, AccountSettings);
            accountTimes.push_back(account.milliseconds);
            accountMemory.push_back(account.residentMiB);
        }
    }
    // The bus and server stay up across all rounds and are stopped only at the end.
    stop(bus);
    stop(server);

    const double programTime = median(programTimes), bareTime = median(bareTimes);
    const double programResident = median(programMemory), bareResident = median(bareMemory);
    std::printf("start to the window's first map, Xvfb%s, %dx%d window, median of %d\n\n",
                address.isEmpty() ? " without a session bus" : " and a session bus", first.width,
                first.height, rounds);
    std::printf("| program | ms | resident MiB |\n|---|---|---|\n");
    std::printf("| bare Qt window | %.1f | %.1f |\n", bareTime, bareResident);
    std::printf("| bare Qt window with one line of text (fonts set up) | %.1f | %.1f |\n", median(labelTimes),
                median(labelMemory));
    std::printf("| Vellum | %.1f | %.1f |\n", programTime, programResident);
    if (keyring)
        std::printf("| Vellum, an account whose password the keyring holds | %.1f | %.1f |\n",
                    median(accountTimes), median(accountMemory));
    std::printf("\n");
    // The goals are printed for comparison only; the exit status is 0 either way.
    std::printf("Vellum: %.2fx the bare window's time (goal: at most 1.3x), %+.1f MiB (goal: at most +8)\n",
                programTime / bareTime, programResident - bareResident);
    return 0;
}
