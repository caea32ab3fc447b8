/*
 * Sets up and tears down one test's process-wide state. The constructor points the XDG variables
 * at a temporary root, creates the folders, sets the program's data folder and scripts the modal
 * and termination hooks. The destructor resets those hooks and restores the previous variables.
 * The file also holds a scoped file-size limit and a symlink helper.
 */
#include "TestEnvironment.h"

#include "app/modMain.h"
#include "platform/components/ComponentFactory.h"
#include "platform/ui/HistoryPopup.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Shell.h"

#include <QDir>
#include <QFile>

#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

TestEnvironment::TestEnvironment()
    : m_previousDataHome(qgetenv("XDG_DATA_HOME")), m_previousConfigHome(qgetenv("XDG_CONFIG_HOME"))
{
    // These are set before any folder is created, so code that derives its paths from them stays
    // inside the temporary root.
    qputenv("XDG_DATA_HOME", QFile::encodeName(dataHome()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(configHome()));
    QDir().mkpath(dataFolder());
    QDir().mkpath(configHome());
    modMain::DataFolder = dataFolder();

    ComponentFactory::install(nullptr);
    MessageBox::setScripted(true);
    MessageBox::clearShown();
    HistoryPopup::setScripted(true);
    HistoryPopup::setNextChoice(-1);
    LastResort::resetTerminationCount();
    LastResort::setTerminate([] {});
    // The handler captures this, which is why the destructor clears it first.
    Shell::setOpenFolderHandler([this](const QString& path) {
        m_openedFolders.append(path);
        return m_openFolderResult;
    });
}

TestEnvironment::~TestEnvironment()
{
    Shell::setOpenFolderHandler(nullptr);
    ComponentFactory::install(nullptr);
    MessageBox::clearShown();
    modMain::DataFolder.clear();
    qputenv("XDG_DATA_HOME", m_previousDataHome);
    qputenv("XDG_CONFIG_HOME", m_previousConfigHome);
}

QString TestEnvironment::dataHome() const
{
    return m_root.filePath(QStringLiteral("data"));
}

QString TestEnvironment::configHome() const
{
    return m_root.filePath(QStringLiteral("config"));
}

QString TestEnvironment::dataFolder() const
{
    return dataHome() + QStringLiteral("/Tessaline/Vellum");
}

QString TestEnvironment::settingsFile() const
{
    return configHome() + QStringLiteral("/Tessaline/Vellum.ini");
}

FileSizeLimit::FileSizeLimit(long long bytes)
{
    // With SIGXFSZ ignored, a write past the limit fails with an error instead of killing the test
    // process.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    m_previousSoft = limit.rlim_cur;
    // Only the soft limit changes, so the destructor can raise it back.
    limit.rlim_cur = static_cast<rlim_t>(bytes);
    setrlimit(RLIMIT_FSIZE, &limit);
}

FileSizeLimit::~FileSizeLimit()
{
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = static_cast<rlim_t>(m_previousSoft);
    setrlimit(RLIMIT_FSIZE, &limit);
}

bool linkToAnotherUsersFile(const QString& target, const QString& link)
{
    // For an unprivileged user, /etc/passwd already belongs to someone else. As root, the target
    // is handed to Nobody first.
    if (::geteuid() != 0)
        return QFile::link(QStringLiteral("/etc/passwd"), link);
    constexpr uid_t Nobody = 65534;
    return ::chown(QFile::encodeName(target).constData(), Nobody, Nobody) == 0 && QFile::link(target, link);
}
