/*
 * Reads a mail domain's autoconfig XML into submission settings for one address. read walks the
 * document as a token stream, refuses DTDs and entity references, and collects the direct text
 * children of each SMTP outgoingServer into Server records. Each record is then checked by usable,
 * which parses the port, matches TLS mode to port, fills the address into the host and user name
 * patterns and validates the host. The first usable server is kept unless a later one uses
 * implicit TLS and the kept one does not.
 */
#include "AutoconfigDocument.h"

#include <QList>
#include <QRegularExpression>
#include <QXmlStreamReader>

namespace AutoconfigDocument
{
namespace
{

constexpr int ImplicitTlsPort = 465;
constexpr int PlainSmtpPort = 25;
constexpr qsizetype MaximumHostLength = 253;

// Raw text as found in the document; nothing is checked until usable.
struct Server {
    QString hostname;
    QString port;
    QString socketType;
    QString username;
};

QString filledIn(QString pattern, const QString& address)
{
    const qsizetype at = address.lastIndexOf(QLatin1Char('@'));
    pattern.replace(QLatin1String("%EMAILADDRESS%"), address);
    pattern.replace(QLatin1String("%EMAILLOCALPART%"), address.left(at));
    pattern.replace(QLatin1String("%EMAILDOMAIN%"), address.mid(at + 1));
    return pattern;
}

bool isHostName(const QString& host)
{
    // Labels of letters, digits and hyphens that do not start or end with a hyphen, joined by
    // dots, with one trailing dot allowed.
    static const QRegularExpression name(QStringLiteral(
        "^[A-Za-z0-9](?:[A-Za-z0-9-]*[A-Za-z0-9])?(?:\\.[A-Za-z0-9](?:[A-Za-z0-9-]*[A-Za-z0-9])?)*\\.?$"));
    return !host.isEmpty() && host.size() <= MaximumHostLength && name.match(host).hasMatch();
}

std::optional<SubmissionSettings> usable(const Server& server, const QString& address)
{
    bool converted = false;
    const int port = server.port.trimmed().toInt(&converted);
    // Text that is not a number, a port out of range and port 25 are all refused.
    if (!converted || port < 1 || port > 65535 || port == PlainSmtpPort)
        return std::nullopt;
    const QString socketType = server.socketType.trimmed();
    // "SSL" means implicit TLS and "STARTTLS" means upgrading; any other socket type, including
    // plain and empty, is refused.
    bool implicitTls = false;
    if (socketType.compare(QLatin1String("SSL"), Qt::CaseInsensitive) == 0)
        implicitTls = true;
    else if (socketType.compare(QLatin1String("STARTTLS"), Qt::CaseInsensitive) != 0)
        return std::nullopt;
    // The send speaks implicit TLS exactly on port 465.
    if (implicitTls != (port == ImplicitTlsPort))
        return std::nullopt;
    const QString host = filledIn(server.hostname.trimmed(), address);
    if (!isHostName(host))
        return std::nullopt;
    return SubmissionSettings{host, port, implicitTls, filledIn(server.username.trimmed(), address)};
}

// The text of the element the reader stands at, or nothing when it has
// elements inside.
std::optional<QString> textOf(QXmlStreamReader& reader)
{
    // A child element sets a reader error, which makes read refuse the whole document.
    const QString text = reader.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
    if (reader.hasError())
        return std::nullopt;
    return text;
}

} // namespace

std::optional<SubmissionSettings> read(const QByteArray& document, const QString& address)
{
    if (document.size() > MaximumBytes)
        return std::nullopt;
    QXmlStreamReader reader(document);
    QList<Server> servers;
    bool inServer = false;
    bool sawRoot = false;
    // Depth of the element the reader stands in; the root is 1, and serverDepth holds the depth of
    // the current SMTP server.
    int depth = 0;
    int serverDepth = 0;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::DTD || token == QXmlStreamReader::EntityReference)
            return std::nullopt; // no entities from the network
        if (token == QXmlStreamReader::EndElement) {
            --depth;
            // Leaving the server element's own end brings depth below serverDepth and closes the
            // server.
            if (inServer && depth < serverDepth)
                inServer = false;
            continue;
        }
        if (token != QXmlStreamReader::StartElement)
            continue;
        ++depth;
        const QStringView name = reader.name();
        // The first start element is the root and must be clientConfig.
        if (depth == 1) {
            if (name != QLatin1String("clientConfig"))
                return std::nullopt;
            sawRoot = true;
            continue;
        }
        if (name == QLatin1String("outgoingServer")) {
            // A server nested in another server makes the document malformed.
            if (inServer)
                return std::nullopt;
            // Servers of another type leave inServer false, so their children are skipped.
            inServer = reader.attributes().value(QLatin1String("type")) == QLatin1String("smtp");
            if (inServer) {
                servers.append(Server{});
                serverDepth = depth;
            }
            continue;
        }
        // Only direct children of the server are read; deeper elements are skipped.
        if (!inServer || depth != serverDepth + 1)
            continue;
        QString* field = nullptr;
        if (name == QLatin1String("hostname"))
            field = &servers.last().hostname;
        else if (name == QLatin1String("port"))
            field = &servers.last().port;
        else if (name == QLatin1String("socketType"))
            field = &servers.last().socketType;
        else if (name == QLatin1String("username"))
            field = &servers.last().username;
        if (!field)
            continue;
        const std::optional<QString> text = textOf(reader);
        if (!text)
            return std::nullopt;
        *field = *text;
        // The end token was read by readElementText, so the decrement at the top of the loop never
        // sees it.
        --depth; // readElementText consumed the end
    }
    if (reader.hasError() || !sawRoot)
        return std::nullopt;

    std::optional<SubmissionSettings> chosen;
    for (const Server& server : std::as_const(servers)) {
        const std::optional<SubmissionSettings> settings = usable(server, address);
        // Example: STARTTLS 587, then SSL 465, then another SSL 465 keeps the second; the third
        // does not replace an implicit TLS choice.
        if (settings && (!chosen || (settings->implicitTls && !chosen->implicitTls)))
            chosen = settings;
    }
    return chosen;
}

} // namespace AutoconfigDocument
