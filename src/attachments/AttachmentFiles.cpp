/*
 * Reads file URLs from drag, drop and clipboard data, taking either the standard URL list or
 * GNOME's copied-files text. It also judges paths for the attachment lists. Only local URLs that
 * name existing regular files count as dropped files. New candidates are matched against a list by
 * its search key, and files whose real path lies under /proc, /sys or /dev are not attachable.
 */
#include "AttachmentFiles.h"

#include "modListBoxSupport.h"

#include <QFileInfo>
#include <QMimeData>
#include <QSet>
#include <QUrl>

#include <algorithm>
#include <array>

namespace
{

const std::array SystemFolders = {QLatin1String("/proc/"), QLatin1String("/sys/"), QLatin1String("/dev/")};

// GNOME's file managers copy files as this list ("copy" or "cut", then one URI a line).
const QString GnomeCopiedFiles = QStringLiteral("x-special/gnome-copied-files");

QList<QUrl> offeredUrls(const QMimeData* data)
{
    if (!data)
        return {};
    // When the standard URL list is present, it wins over the GNOME format.
    if (data->hasUrls())
        return data->urls();
    QList<QUrl> urls;
    if (!data->hasFormat(GnomeCopiedFiles))
        return urls;
    const QList<QByteArray> lines = data->data(GnomeCopiedFiles).split('\n');
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines.at(i).trimmed();
        if (!line.isEmpty())
            urls.append(QUrl::fromEncoded(line));
    }
    return urls;
}

} // namespace

bool AttachmentFiles::offersLocalFiles(const QMimeData* data)
{
    const QList<QUrl> urls = offeredUrls(data);
    return std::any_of(urls.cbegin(), urls.cend(), [](const QUrl& url) { return url.isLocalFile(); });
}

QStringList AttachmentFiles::droppedFiles(const QMimeData* data)
{
    QStringList files;
    for (const QUrl& url : offeredUrls(data)) {
        if (!url.isLocalFile())
            continue;
        const QString path = url.toLocalFile();
        if (QFileInfo(path).isFile())
            files.append(path);
    }
    return files;
}

QStringList AttachmentFiles::newFiles(const QStringList& listed, const QStringList& candidates)
{
    // One pass over the list and the candidates: the same answer as searching
    // the list for each path, without the cost of that search.
    QSet<QString> known;
    known.reserve(listed.size() + candidates.size());
    for (const QString& entry : listed)
        known.insert(modListBoxSupport::searchKey(entry));

    QStringList added;
    for (const QString& path : candidates) {
        const QString key = modListBoxSupport::searchKey(path);
        if (known.contains(key))
            continue;
        // Also added to the set, so a path repeated among the candidates is kept once, at its
        // first place.
        known.insert(key);
        added.append(path);
    }
    return added;
}

bool AttachmentFiles::isAttachable(const QString& path)
{
    const QFileInfo file(path);
    if (!file.isFile())
        return false;
    // The check uses the canonical path, so a link that leads into /proc, /sys or /dev is caught
    // even when its own name lies elsewhere.
    const QString real = file.canonicalFilePath();
    return std::none_of(SystemFolders.cbegin(), SystemFolders.cend(),
                        [&real](const QLatin1String& folder) { return real.startsWith(folder); });
}
