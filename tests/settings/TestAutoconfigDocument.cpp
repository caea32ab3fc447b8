/*
 * Checks that AutoconfigDocument::read turns a domain's autoconfig XML into submission settings
 * only for servers it accepts. It also checks that ProviderTable answers for known providers.
 * document() wraps an outgoing-server fragment in a client config that also lists an IMAP incoming
 * server, smtp() builds one SMTP outgoing server, and settings() builds the expected result. Each
 * row pairs the bytes with those settings or with an empty optional.
 */
#include "settings/AutoconfigDocument.h"
#include "settings/ProviderTable.h"

#include <QTest>

// Declared so the optional can be a data column.
Q_DECLARE_METATYPE(std::optional<SubmissionSettings>)

namespace
{

// Every row reads with this address, so %EMAILADDRESS% becomes it, %EMAILLOCALPART% becomes "ann"
// and %EMAILDOMAIN% becomes "example.org".
const QString Address = QStringLiteral("ann@example.org");

QByteArray document(const QByteArray& outgoing)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<clientConfig version=\"1.1\">\n"
           " <emailProvider id=\"example.org\">\n"
           "  <domain>example.org</domain>\n"
           "  <incomingServer type=\"imap\">\n"
           "   <hostname>imap.example.org</hostname><port>993</port><socketType>SSL</socketType>\n"
           "   <username>%EMAILADDRESS%</username>\n"
           "  </incomingServer>\n" +
           outgoing +
           " </emailProvider>\n"
           "</clientConfig>\n";
}

QByteArray smtp(const char* host, const char* port, const char* socketType,
                const char* userName = "%EMAILADDRESS%")
{
    return QByteArray("  <outgoingServer type=\"smtp\">\n   <hostname>") + host + "</hostname>\n   <port>" +
           port + "</port>\n   <socketType>" + socketType +
           "</socketType>\n   <authentication>password-cleartext"
           "</authentication>\n   <username>" +
           userName + "</username>\n  </outgoingServer>\n";
}

SubmissionSettings settings(const char* host, int port, bool implicitTls, const QString& userName = Address)
{
    return {QLatin1String(host), port, implicitTls, userName};
}

} // namespace

// A domain's autoconfig document comes from the network: what it proposes is
// taken only when the send can use it as it stands.
class TestAutoconfigDocument : public QObject
{
    Q_OBJECT

private slots:
    void read_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<std::optional<SubmissionSettings>>("expected");
        const std::optional<SubmissionSettings> nothing;

        // In the accepted rows the placeholders are expanded, and blanks around the port and the
        // case of the socket type don't matter. An implicit-TLS server wins over an earlier
        // STARTTLS one, and an unusable server is passed over for a later usable one. An empty
        // user name stays empty, and a character reference resolves to the plain address.
        QTest::newRow("implicit TLS") << document(smtp("smtp.example.org", "465", "SSL"))
                                      << std::optional(settings("smtp.example.org", 465, true));
        QTest::newRow("STARTTLS, local part as user name")
            << document(smtp("smtp.example.org", "587", "STARTTLS", "%EMAILLOCALPART%"))
            << std::optional(settings("smtp.example.org", 587, false, QStringLiteral("ann")));
        QTest::newRow("host from the domain pattern")
            << document(smtp("mail.%EMAILDOMAIN%", " 587 ", "starttls"))
            << std::optional(settings("mail.example.org", 587, false));
        QTest::newRow("implicit TLS wins over STARTTLS")
            << document(smtp("a.example.org", "587", "STARTTLS") + smtp("b.example.org", "465", "SSL"))
            << std::optional(settings("b.example.org", 465, true));
        QTest::newRow("the first usable server")
            << document(smtp("a.example.org", "25", "plain") + smtp("b.example.org", "587", "STARTTLS"))
            << std::optional(settings("b.example.org", 587, false));
        QTest::newRow("no user name pattern")
            << document(smtp("smtp.example.org", "465", "SSL", ""))
            << std::optional(settings("smtp.example.org", 465, true, QString()));
        QTest::newRow("entities resolved")
            << document(smtp("smtp.example.org", "465", "SSL", "ann&#64;example.org"))
            << std::optional(settings("smtp.example.org", 465, true));

        // Implicit TLS is refused off 465, STARTTLS on 465 or 25, and plain text always. The port
        // must be present and in range, the host a bare name, and only an smtp outgoing server
        // whose values hold text alone counts.
        QTest::newRow("plain text") << document(smtp("smtp.example.org", "587", "plain")) << nothing;
        QTest::newRow("port 25") << document(smtp("smtp.example.org", "25", "STARTTLS")) << nothing;
        QTest::newRow("SSL off 465") << document(smtp("smtp.example.org", "993", "SSL")) << nothing;
        QTest::newRow("STARTTLS on 465") << document(smtp("smtp.example.org", "465", "STARTTLS")) << nothing;
        QTest::newRow("port out of range") << document(smtp("smtp.example.org", "70000", "SSL")) << nothing;
        QTest::newRow("no port") << document(smtp("smtp.example.org", "", "SSL")) << nothing;
        QTest::newRow("host with a blank") << document(smtp("smtp example.org", "465", "SSL")) << nothing;
        QTest::newRow("host with a path") << document(smtp("smtp.example.org/x", "465", "SSL")) << nothing;
        QTest::newRow("no server") << document("") << nothing;
        QTest::newRow("only IMAP")
            << document("<outgoingServer type=\"imap\"><hostname>x.example.org</hostname><port>465</port>"
                        "<socketType>SSL</socketType></outgoingServer>")
            << nothing;
        QTest::newRow("elements inside a value")
            << document("<outgoingServer type=\"smtp\"><hostname><b>x</b></hostname><port>465</port>"
                        "<socketType>SSL</socketType></outgoingServer>")
            << nothing;
        // A cut-off document, a page with another root element and no bytes at all each give
        // nothing.
        QTest::newRow("cut short") << document(smtp("smtp.example.org", "465", "SSL")).left(400) << nothing;
        QTest::newRow("another root") << QByteArray("<html><body>Not found</body></html>") << nothing;
        QTest::newRow("empty") << QByteArray() << nothing;
        // mid(39) drops the 39-byte XML declaration so the DOCTYPE takes its place. The document
        // is refused even though its entity would give a good host.
        QTest::newRow("entity declarations")
            << QByteArray(
                   "<?xml version=\"1.0\"?><!DOCTYPE clientConfig [<!ENTITY h \"smtp.example.org\">]>") +
                   document(smtp("&h;", "465", "SSL")).mid(39)
            << nothing;
        // The comment of MaximumBytes filler pushes the document past the size limit, so it is
        // refused although its server is usable.
        QTest::newRow("over a megabyte")
            << document(smtp("smtp.example.org", "465", "SSL") + "<!--" +
                        QByteArray(AutoconfigDocument::MaximumBytes, 'x') + "-->")
            << nothing;
    }
    void read()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(std::optional<SubmissionSettings>, expected);
        // found is dereferenced only when a value is expected and has_value already matched.
        const std::optional<SubmissionSettings> found = AutoconfigDocument::read(bytes, Address);
        QCOMPARE(found.has_value(), expected.has_value());
        if (expected) {
            QCOMPARE(found->host, expected->host);
            QCOMPARE(found->port, expected->port);
            QCOMPARE(found->implicitTls, expected->implicitTls);
            QCOMPARE(found->userName, expected->userName);
        }
    }

    // The table answers for its providers' own domains and for domains whose
    // mail a provider handles, and never proposes port 25.
    void providerTable_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("exchanger");
        QTest::addColumn<QString>("server");
        // forDomain ignores case and a final root dot, and maps GoogleMail.COM to smtp.gmail.com,
        // but a subdomain such as mail.gmail.com gets nothing. forMailExchanger does not take a
        // name that merely ends like a provider's, such as mail.notgoogle.com.
        QTest::newRow("own domain") << "gmail.com" << false << "smtp.gmail.com";
        QTest::newRow("case and root dot") << "GoogleMail.COM." << false << "smtp.gmail.com";
        QTest::newRow("Workspace exchanger") << "aspmx.l.google.com." << true << "smtp.gmail.com";
        QTest::newRow("Microsoft 365 exchanger")
            << "example-org.mail.protection.outlook.com" << true << "smtp.office365.com";
        QTest::newRow("a look-alike is no exchanger") << "mail.notgoogle.com" << true << "";
        QTest::newRow("a subdomain is no provider's domain") << "mail.gmail.com" << false << "";
        QTest::newRow("unknown") << "example.org" << false << "";
    }
    void providerTable()
    {
        QFETCH(QString, name);
        QFETCH(bool, exchanger);
        QFETCH(QString, server);
        const auto provider =
            exchanger ? ProviderTable::forMailExchanger(name) : ProviderTable::forDomain(name);
        QCOMPARE(provider ? provider->settings.host : QString(), server);
        if (provider) {
            // Port and TLS mode must agree: 465 with implicit TLS, 587 with STARTTLS.
            QVERIFY(provider->settings.port == 465 || provider->settings.port == 587);
            QCOMPARE(provider->settings.implicitTls, provider->settings.port == 465);
        }
    }
};

QTEST_MAIN(TestAutoconfigDocument)
#include "TestAutoconfigDocument.moc"
