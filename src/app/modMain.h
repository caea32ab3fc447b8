#pragma once

#include "MailtoUrl.h"

#include <QStringList>
#include <optional>

namespace modMain
{

// Full path of the per-user data folder, without a trailing separator; set
// once by Main.
extern QString DataFolder;

// A mail link given on the command line starts the message; the files given
// beside it are attached, those the link names are offered to the user.
void Main(const std::optional<MailtoUrl>& mailto = std::nullopt, const QStringList& files = {});
// The data folder when it exists after the call, else the empty text after
// telling the user.
QString GetDataFolder();

} // namespace modMain
