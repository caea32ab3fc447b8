/*
 * Keeps one process-wide rescue callback tied to a QObject owner, a replaceable terminate action,
 * a termination counter and a reentrancy flag, each in a function-local static.
 * Application::notify catches any exception thrown while an event is delivered and hands it to
 * reportUnhandled. That shows a critical message box, runs and clears the rescue, counts the
 * termination, then calls the terminate action or tells the event loop to exit with code 1.
 */
#include "LastResort.h"

#include "platform/core/RuntimeError.h"
#include "platform/ui/MessageBox.h"

#include <QCoreApplication>
#include <QPointer>
#include <utility>

namespace
{

struct RescueEntry {
    // QPointer turns null when the owner is destroyed, so runRescue skips a rescue whose owner is
    // gone.
    QPointer<QObject> owner;
    LastResort::Rescue rescue;
};

RescueEntry& rescueEntry()
{
    static RescueEntry entry;
    return entry;
}

std::function<void()>& terminateHandler()
{
    static std::function<void()> handler;
    return handler;
}

int& terminations()
{
    static int count = 0;
    return count;
}

bool& reporting()
{
    static bool active = false;
    return active;
}

} // namespace

void LastResort::setRescue(QObject* owner, Rescue rescue)
{
    rescueEntry() = {owner, std::move(rescue)};
}

void LastResort::clearRescue(QObject* owner)
{
    // Only the owner that set the rescue clears it, so an old owner can't remove a newer owner's
    // rescue.
    if (rescueEntry().owner == owner)
        rescueEntry() = {};
}

void LastResort::runRescue()
{
    // The entry is emptied before the call, so a rescue runs at most once, even if it fails or
    // reports again.
    RescueEntry entry = std::exchange(rescueEntry(), {});
    if (entry.owner && entry.rescue) {
        try {
            entry.rescue();
        } catch (...) {
        }
    }
}

void LastResort::reportUnhandled(const RuntimeError& error)
{
    // A second failure while reporting the first must not recurse.
    if (std::exchange(reporting(), true))
        return;
    MessageBox::show(nullptr,
                     QCoreApplication::translate("LastResort", "Run-time error '%1':").arg(error.number()) +
                         QStringLiteral("\r\n\r\n") + error.description(),
                     MessageBox::Critical);
    runRescue();
    ++terminations();
    if (terminateHandler())
        terminateHandler()();
    else
        QCoreApplication::exit(1);
    // Reset so that a later error is reported again when the terminate action returns.
    reporting() = false;
}

void LastResort::setTerminate(std::function<void()> terminate)
{
    terminateHandler() = std::move(terminate);
}

int LastResort::terminationCount()
{
    return terminations();
}

void LastResort::resetTerminationCount()
{
    terminations() = 0;
}

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {}

bool Application::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        LastResort::reportUnhandled(RuntimeError::fromCurrentException());
        // The event counts as handled after the report.
        return true;
    }
}
