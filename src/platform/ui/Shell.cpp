/*
 * Opens a folder through the desktop's URL handler unless a test has installed a handler, which
 * then answers every call in its place.
 */
#include "Shell.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace
{

std::function<bool(const QString&)>& handler()
{
    static std::function<bool(const QString&)> instance;
    return instance;
}

} // namespace

bool Shell::openFolder(const QString& path)
{
    // An installed handler decides alone: the folder's existence is not checked first.
    if (handler())
        return handler()(path);
    if (!QFileInfo(path).isDir())
        return false;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

void Shell::setOpenFolderHandler(std::function<bool(const QString&)> handler_)
{
    handler() = std::move(handler_);
}
