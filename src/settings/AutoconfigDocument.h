#pragma once

#include "SubmissionSettings.h"

#include <QByteArray>
#include <QString>
#include <optional>

// A mail domain's autoconfig document (clientConfig, version 1.1), as a
// domain publishes it for mail programs.
namespace AutoconfigDocument
{

// Larger documents are refused unread.
constexpr qsizetype MaximumBytes = 1024 * 1024;

// The document's SMTP server, with its user name pattern filled in for the
// address; nothing for a document that is malformed, too large or names no
// server this program can use (plain text, port 25, a TLS mode and port that
// do not go together). Of several servers, implicit TLS wins.
std::optional<SubmissionSettings> read(const QByteArray& document, const QString& address);

} // namespace AutoconfigDocument
