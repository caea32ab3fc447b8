/*
 * Starts the composer: Main makes sure the data folder exists, then builds and shows the main
 * window, filled from a mail link or else from a saved draft. Files given on the command line are
 * attached at once, and those that can't be sent are named in one message. Files a link names are
 * attached only after the user ticks them in a confirmation dialog.
 */
#include "modMain.h"

#include "attachments/AttachmentFiles.h"
#include "attachments/frmConfirmFiles.h"
#include "composer/frmMain.h"
#include "platform/core/ApplicationIdentity.h"
#include "platform/core/Support.h"
#include "platform/process/TerminationRequests.h"
#include "platform/ui/MessageBox.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

QString modMain::DataFolder;

namespace
{

// The user named these files: no question is asked, but what can't be sent
// is named in one message and left out.
void AttachGivenFiles(frmMain* window, const QStringList& files)
{
    QStringList attachable;
    QStringList leftOut;
    // Each path goes to exactly one list. To be attachable it must be a regular file outside
    // /proc, /sys and /dev that this process can read; anything else, including a missing path, is
    // left out.
    for (const QString& path : files)
        (AttachmentFiles::isAttachable(path) && QFileInfo(path).isReadable() ? attachable : leftOut)
            .append(path);
    if (!attachable.isEmpty())
        window->AttachFiles(attachable);
    if (!leftOut.isEmpty())
        MessageBox::show(window,
                         leftOut.join(QLatin1Char('\n')) + QStringLiteral("\r\n\r\n") +
                             QCoreApplication::translate("modMain",
                                                         "Only readable regular files can be attached; "
                                                         "these were left out."),
                         MessageBox::Critical);
}

// Any web page can make a link, so what it names waits for the user's word.
void OfferLinkedFiles(frmMain* window, const QStringList& named)
{
    if (named.isEmpty())
        return;
    // The dialog is parented to the window and deleted when it closes. open() shows it
    // window-modal without blocking, so Main returns before the user answers.
    auto* confirmation = new frmConfirmFiles(named, QDir::homePath(), window);
    confirmation->setAttribute(Qt::WA_DeleteOnClose);
    // Runs on either button, but ChosenFiles gives nothing unless the dialog was accepted, so a
    // cancel attaches nothing.
    QObject::connect(confirmation, &QDialog::finished, window, [window, confirmation] {
        const QStringList chosen = confirmation->ChosenFiles();
        if (!chosen.isEmpty())
            window->AttachFiles(chosen);
    });
    confirmation->open();
}

} // namespace

void modMain::Main(const std::optional<MailtoUrl>& mailto, const QStringList& files)
{
    ksRegisterAppPath();
    if (!ksIsInIDE())
        ksSetWindowResIconAll(ksGetThunderMainHandle(), QStringLiteral("A_MAIN"));
    DataFolder = GetDataFolder();
    // No window is made here, so main finds no visible top-level widget and ends without entering
    // the event loop.
    if (DataFolder.isEmpty())
        return;
    auto* window = new frmMain();
    window->setAttribute(Qt::WA_DeleteOnClose);
    // A mail link asks for a new message; a draft left behind waits for a
    // start without one.
    if (mailto)
        window->StartMessage(mailto->recipients, mailto->subject, mailto->body);
    else
        window->RestoreDraft();
    auto* termination = new TerminationRequests(window);
    QObject::connect(termination, &TerminationRequests::requested, window, &frmMain::UnloadBySystem);
    window->show();
    AttachGivenFiles(window, files);
    if (mailto)
        OfferLinkedFiles(window, mailto->attachments);
}

QString modMain::GetDataFolder()
{
    const QString folder = dataFolderLocation();
    if (ksCreateComplexDirectory(folder))
        return folder;
    MessageBox::show(nullptr,
                     folder + QStringLiteral("\r\n\r\n") +
                         QCoreApplication::translate("modMain", "Can't create or open data folder."),
                     MessageBox::Critical);
    return QString();
}
