/*
 * Turns a Draft into an indented JSON object tagged with a format name and version, and parses
 * such bytes back. The checks run in order: size, UTF-8, JSON syntax, format tag and version, then
 * field types. Each refusal returns nullopt and, when reason is non-null, a short explanation.
 * endedBy and mayHaveBeenDelivered are written only when set and may be absent on reading.
 * sameMessage compares only the message fields, ignoring those two markers.
 */
#include "DraftFile.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringDecoder>

namespace
{

const QString FormatName = QStringLiteral("Vellum draft");
constexpr int FormatVersion = 1;

std::optional<Draft> refuse(QString* reason, const QString& why)
{
    if (reason)
        *reason = why;
    return std::nullopt;
}

bool isValidUtf8(const QByteArray& bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The decoded text is not used; only hasError decides.
    const QString decoded = decoder.decode(bytes);
    return !decoder.hasError();
}

} // namespace

bool Draft::sameMessage(const Draft& other) const
{
    return to == other.to && subject == other.subject && body == other.body &&
           attachments == other.attachments && sendHotkeyOption == other.sendHotkeyOption;
}

bool Draft::addsNothingTo(const Draft& start) const
{
    // A draft holding only the recipient it started with, or none, adds nothing; a changed
    // recipient counts as content.
    return subject.isEmpty() && body.isEmpty() && attachments.isEmpty() && (to.isEmpty() || to == start.to);
}

QByteArray DraftFile::toBytes(const Draft& draft)
{
    QJsonObject object{
        {QStringLiteral("format"), FormatName},
        {QStringLiteral("version"), FormatVersion},
        {QStringLiteral("to"), draft.to},
        {QStringLiteral("subject"), draft.subject},
        {QStringLiteral("body"), draft.body},
        {QStringLiteral("attachments"), QJsonArray::fromStringList(draft.attachments)},
        {QStringLiteral("sendHotkeyOption"), draft.sendHotkeyOption},
    };
    if (!draft.endedBy.isEmpty())
        object.insert(QStringLiteral("endedBy"), draft.endedBy);
    if (draft.mayHaveBeenDelivered)
        object.insert(QStringLiteral("mayHaveBeenDelivered"), true);
    return QJsonDocument(object).toJson(QJsonDocument::Indented);
}

std::optional<Draft> DraftFile::fromBytes(const QByteArray& bytes, QString* reason)
{
    // The size test comes first, so an oversized file is refused before any decoding or parsing.
    if (bytes.size() > MaximumSize)
        return refuse(reason, QStringLiteral("too large for a draft"));
    // JSON escapes can still smuggle in what the decoder would have refused.
    if (!isValidUtf8(bytes))
        return refuse(reason, QStringLiteral("not UTF-8 text"));
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return refuse(reason, QStringLiteral("incomplete or damaged"));
    const QJsonObject object = document.object();
    if (object.value(QStringLiteral("format")).toString() != FormatName ||
        !object.value(QStringLiteral("version")).isDouble())
        return refuse(reason, QStringLiteral("not a draft"));
    // Versions up to FormatVersion are read; with FormatVersion 1, a file of version 2 is refused.
    if (object.value(QStringLiteral("version")).toInt() > FormatVersion)
        return refuse(reason, QStringLiteral("written by a newer version of Vellum"));

    const auto text = [&object](const char* key) { return object.value(QLatin1String(key)); };
    const QJsonValue attachments = text("attachments");
    if (!text("to").isString() || !text("subject").isString() || !text("body").isString() ||
        !attachments.isArray() || !text("sendHotkeyOption").isDouble())
        return refuse(reason, QStringLiteral("incomplete or damaged"));
    Draft draft;
    draft.to = text("to").toString();
    draft.subject = text("subject").toString();
    draft.body = text("body").toString();
    for (const QJsonValue& path : attachments.toArray()) {
        // One non-string entry refuses the whole draft instead of dropping that attachment.
        if (!path.isString())
            return refuse(reason, QStringLiteral("incomplete or damaged"));
        draft.attachments.append(path.toString());
    }
    draft.sendHotkeyOption = text("sendHotkeyOption").toInt();
    // An absent key is undefined and converts to an empty string or false, so older files without
    // these fields still load.
    draft.endedBy = text("endedBy").toString();
    draft.mayHaveBeenDelivered = text("mayHaveBeenDelivered").toBool();
    return draft;
}
