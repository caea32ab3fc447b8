#include "CommandLine.h"
#include "StartupSteps.h"
#include "modMain.h"
#include "platform/core/RuntimeError.h"
#include "platform/process/CoreDumps.h"
#include "platform/process/LastResort.h"
#include "platform/process/Translations.h"

#include <QLocale>
#include <QWidget>
#include <algorithm>
#include <cstdlib>
#include <optional>
#include <thread>

int main(int argc, char* argv[])
{
    keepSecretsOutOfCoreDumps();
    // Read before the application object exists: --help needs no display.
    const CommandLine commandLine = CommandLine::parse(argc, argv);
    if (commandLine.action != CommandLine::Compose)
        return commandLine.answer();

    // Built after the font set-up has started, and gone only once its
    // thread, which uses it, has ended.
    std::optional<Application> application;
    FontSetup fonts;
    application.emplace(argc, argv);
    fonts.applicationBuilt();
    Translations::install(QLocale::system().uiLanguages());
    const std::jthread sessionBus(openSessionBus);
    try {
        modMain::Main(commandLine.mailto, commandLine.files);
    } catch (...) {
        LastResort::reportUnhandled(RuntimeError::fromCurrentException());
        return 1;
    }
    // Without a window there is nothing to wait for.
    const QWidgetList windows = QApplication::topLevelWidgets();
    if (std::none_of(windows.cbegin(), windows.cend(),
                     [](const QWidget* window) { return window->isVisible(); }))
        return 0;
    // Qt ends the process at once when the display goes away. Registered
    // once the window is loaded, so that this runs before the objects its
    // saves use are destroyed.
    std::atexit(LastResort::runRescue);
    return application->exec();
}
