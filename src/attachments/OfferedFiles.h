#pragma once

#include <QString>

// Files that a mail link names are only offered: the user confirms each one.
// A link can come from any web page, so what it proposes by default is only
// what the user plainly keeps as documents.
namespace OfferedFiles
{

enum class Offer {
    Ticked,   // a regular file of the user's, outside hidden folders
    Unticked, // attachable, but hidden or outside the home folder: the user must choose it
    Refused,  // missing, not a regular readable file, or a view of the running system
};

// The local path a link names, as a path or a file: URI.
QString localPath(const QString& named);
// How a file named by a link is offered. A link to a file is judged by
// where it leads as well as by its own name.
Offer offerFor(const QString& path, const QString& home);

} // namespace OfferedFiles
