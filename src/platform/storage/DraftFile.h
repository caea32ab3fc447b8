#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

// The message in progress as the composer holds it, kept so that an end
// the user did not choose loses none of it.
struct Draft {
    QString to;
    QString subject;
    QString body;
    QStringList attachments;
    int sendHotkeyOption = 0;
    // Set by an end the system asked for (logout, a termination signal);
    // empty when the program ended without a word.
    QString endedBy;
    // A send of it failed after the server had the whole message, without
    // the server's answer: it may have been delivered.
    bool mayHaveBeenDelivered = false;

    bool operator==(const Draft&) const = default;
    // The same message, however the run ended.
    bool sameMessage(const Draft& other) const;
    // Holds nothing the user made beside the message a window starts with:
    // no subject, body or attachment, and the start's recipients.
    bool addsNothingTo(const Draft& start) const;
};

// The bytes of a draft file: a small JSON document, UTF-8.
namespace DraftFile
{

// The largest draft, on both sides: a larger message is refused when it is
// written (the window says so at once), and a larger file is no draft.
constexpr qint64 MaximumSize = 64 * 1024 * 1024;

QByteArray toBytes(const Draft& draft);
// Nothing when the bytes are not a whole draft of this or an older version;
// the reason then says why.
std::optional<Draft> fromBytes(const QByteArray& bytes, QString* reason);

} // namespace DraftFile
