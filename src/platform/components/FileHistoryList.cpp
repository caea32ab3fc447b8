/*
 * Keeps one history file per list. open() fixes the path and empties the state, load() reads the
 * file, add() puts an entry both into the shown list and into the entries of this run, and save()
 * lays those new entries over a fresh read of the file and writes it in one step. Every other
 * method throws ComponentFailure until open() has set a path. A file found unusable on load is
 * reported, shown as empty and never written.
 */
#include "FileHistoryList.h"

#include "UnusableFile.h"
#include "platform/core/ApplicationIdentity.h"
#include "platform/core/RuntimeError.h"
#include "platform/core/Support.h"
#include "platform/storage/AtomicFile.h"
#include "platform/ui/HistoryPopup.h"

#include <QFile>
#include <QLineEdit>

FileHistoryList::FileHistoryList(QString folder) : m_folder(std::move(folder)) {}

void FileHistoryList::open(const QString& fileName, const ApplicationIdentity&)
{
    // Rejects an empty name and any name with a slash, so the file always lands directly in the
    // chosen folder.
    if (fileName.isEmpty() || fileName.contains(QLatin1Char('/')))
        throw RuntimeError(RuntimeError::InvalidArgument,
                           QStringLiteral("Invalid history file name: %1").arg(fileName));
    const QString folder = m_folder.isEmpty() ? dataFolderLocation() : m_folder;
    m_filePath = ksBuildFileName(folder, fileName);
    m_entries = {};
    m_added.clear();
    m_unusable = false;
}

void FileHistoryList::load()
{
    requireOpen();
    const StoredFile file = locateStoredFile(m_filePath);
    // Any problem reported by locateStoredFile marks the list unusable, which makes save() do
    // nothing until the next open() or a clean load().
    m_unusable = !file.problem.isEmpty();
    if (m_unusable) {
        reportUnusableFile(m_filePath, file.problem);
        m_entries = {};
        m_added.clear();
        return;
    }
    m_entries = readFile();
    m_added.clear();
}

HistoryEntries FileHistoryList::readFile() const
{
    QFile file;
    // A file that can't be opened, such as one not yet written, reads as an empty history.
    if (!openRegularFileForReading(file, m_filePath))
        return {};
    return HistoryEntries::read(file, m_filePath);
}

void FileHistoryList::save()
{
    requireOpen();
    // Without anything new the file stays exactly as it is, even one this
    // list could not make full sense of.
    if (m_added.isEmpty() || m_unusable)
        return;
    // Another window may have saved since this one loaded: its entries stay,
    // and those of this run go on top.
    HistoryEntries entries = readFile();
    // Re-added in the order they were added, oldest first, over what the file holds now.
    for (const QString& entry : std::as_const(m_added))
        entries.add(entry);
    writeFileAtomically(m_filePath, entries.toBytes());
    m_entries = std::move(entries);
    m_added.clear();
}

void FileHistoryList::add(const QString& entry)
{
    requireOpen();
    // Empty text is ignored, so a blank field never becomes an entry.
    if (entry.isEmpty())
        return;
    m_entries.add(entry);
    m_added.append(entry);
}

void FileHistoryList::pick(QLineEdit* textBox)
{
    requireOpen();
    // choose returns an index into the same shown() list, or a negative value when nothing was
    // picked, in which case the box keeps its text.
    const int chosen = HistoryPopup::choose(textBox, m_entries.shown());
    if (chosen >= 0)
        textBox->setText(m_entries.shown().at(chosen));
}

void FileHistoryList::requireOpen() const
{
    if (m_filePath.isEmpty())
        throw RuntimeError(RuntimeError::ComponentFailure, QStringLiteral("The history list is not open"));
}
