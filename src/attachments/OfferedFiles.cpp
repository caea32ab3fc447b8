#include "OfferedFiles.h"

#include "AttachmentFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>
#include <QUrl>

#include <algorithm>

namespace
{

// Inside home and below no folder (or file) whose name starts with a dot.
bool isPlainHomeFile(const QString& path, const QString& home)
{
    const QString root = QDir::cleanPath(home);
    if (root.isEmpty() || root == QLatin1String("/"))
        return false;
    const QString cleaned = QDir::cleanPath(path);
    if (!cleaned.startsWith(root + QLatin1Char('/')))
        return false;
    const QStringList names = cleaned.mid(root.size() + 1).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    return std::none_of(names.cbegin(), names.cend(),
                        [](const QString& name) { return name.startsWith(QLatin1Char('.')); });
}

} // namespace

QString OfferedFiles::localPath(const QString& named)
{
    if (!named.startsWith(QLatin1String("file:"), Qt::CaseInsensitive))
        return named;
    // Tolerant: a link may hold the URI with its blanks and percent signs unescaped.
    const QUrl url(named, QUrl::TolerantMode);
    // A file on another machine is none of this one's.
    if (!url.isLocalFile() || !(url.host().isEmpty() || url.host() == QLatin1String("localhost")))
        return QString();
    return url.path();
}

OfferedFiles::Offer OfferedFiles::offerFor(const QString& path, const QString& home)
{
    const QFileInfo file(path);
    if (path.isEmpty() || !file.isAbsolute() || !AttachmentFiles::isAttachable(path) || !file.isReadable())
        return Offer::Refused;
    const QString realHome = QFileInfo(home).canonicalFilePath();
    const bool plain = isPlainHomeFile(file.absoluteFilePath(), home) &&
                       isPlainHomeFile(file.canonicalFilePath(), realHome.isEmpty() ? home : realHome);
    return plain ? Offer::Ticked : Offer::Unticked;
}
