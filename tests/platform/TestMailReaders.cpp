// GLib names a member "signals", which Qt's keyword macro would rewrite: GMime comes first.
#include <gmime/gmime.h>

#include "SmtpTestServer.h"
#include "TestEnvironment.h"
#include "platform/core/RuntimeError.h"
#include "platform/mail/SmtpMailMessage.h"

#include <QCryptographicHash>
#include <QFile>
#include <QJsonArray>
#include <QRegularExpression>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <algorithm>

// Each message the mail component builds is read by two independent parsers,
// Python's email package (strict policy) and Perl's MIME-tools: both must show
// every text as typed and every attached file's bytes unchanged.

namespace
{

// One file the test writes to disk and attaches, together with what each reader must report for
// it; Python and Perl parts are compared field by field against it, and the GMime view uses only
// its shown name.
struct Attachment {
    QString name;
    QByteArray content;
    QString type;    // as readers see it
    QString charset; // empty: none
    QString text;    // texts only: what readers show
    QString shown;   // the name as readers show it, when not as on disk
    // Falls back to the on-disk name when shown is empty, so most rows leave it empty. For
    // example, "tab\there.txt" must come back as "tab␉here.txt", while the right-to-left override
    // name must come back exactly as typed.
    QString shownName() const { return shown.isEmpty() ? name : shown; }
};
using Attachments = QList<Attachment>;

// The shown name stays the on-disk name. Charset and text default to empty, and the checks then
// require readers to report an empty charset, as octets parts do.
Attachment file(const QString& name, const QByteArray& content, const QString& type,
                const QString& charset = QString(), const QString& text = QString())
{
    // The sixth field, shown, stays empty, so shownName() returns name.
    return Attachment{name, content, type, charset, text, QString()};
}

// A file whose name holds control characters, which readers show as their pictures.
Attachment named(const QString& name, const QString& shown)
{
    // Every such file holds "x\n" as us-ascii text/plain, so rows differ only in the name. An
    // empty shown means the name must come back unchanged.
    return Attachment{
        name, "x\n", QStringLiteral("text/plain"), QStringLiteral("us-ascii"), QStringLiteral("x\n"), shown};
}

// The text with its byte-order mark, as editors save UTF-16 and UTF-32.
QByteArray withByteOrderMark(const QString& text, QStringConverter::Encoding encoding)
{
    // With WriteBom the encoder writes the byte-order mark first, in the byte order the given
    // encoding fixes, so each wide row starts with a different mark.
    QStringEncoder encoder(encoding, QStringEncoder::Flag::WriteBom);
    return encoder.encode(text);
}

// The envelope and header addresses of every data row. The GMime expectations in
// everyReaderShowsWhatWasTyped spell both out literally, so changing either means changing those
// strings too.
const QByteArray senderAddress("sender@example.com");
const QByteArray recipientAddress("rcpt@example.com");

// A saved message travels with CRLF line ends; readers may give it back with LF.
QByteArray lineEndsUnified(QByteArray bytes)
{
    // Only CR LF pairs collapse; a bare CR with no LF after it stays. The argument is taken by
    // value, so the caller's bytes are untouched.
    return bytes.replace("\r\n", "\n");
}

// Only message/rfc822 parts have their line ends unified, on both sides, because such a part may
// come back with LF. For example, the attached "See you.\r\n" compares as "See you.\n". Every
// other type must match byte for byte.
QByteArray comparable(const Attachment& attachment, const QByteArray& bytes)
{
    return attachment.type == QLatin1String("message/rfc822") ? lineEndsUnified(bytes) : bytes;
}

// Both parsers report a part's content as base64 under "base64". If the field is missing, the
// result is empty bytes, which matches only the empty attachment.
QByteArray bytesOf(const QJsonObject& part)
{
    return QByteArray::fromBase64(part.value(QStringLiteral("base64")).toString().toLatin1());
}

// With no name the result is the bare address, otherwise "name <address>"; "Anna" gives "Anna
// <…>". The same form is handed to setFrom/setTo and expected back from the Perl reader.
QString displayed(const QString& name, const QByteArray& address)
{
    return name.isEmpty() ? QString::fromLatin1(address) : name + QStringLiteral(" <%1>").arg(address);
}

// In every header: encoded-words within 75 characters, lines within 78, and no padded B-word that
// another encoded-word continues (GMime-based readers stop decoding there).
QString headerProblem(const QByteArray& raw)
{
    // The message's header and each part's, which start after a boundary line.
    QByteArray head;
    // Starts true because the raw message opens with its own header.
    bool inHeader = true;
    // Splitting on LF leaves each line of a CRLF message ending in CR, hence the test against "\r"
    // and the size() - 1 below.
    for (const QByteArray& line : raw.split('\n')) {
        // Any line outside a header that starts with "--" is taken as a boundary, without matching
        // the declared boundary string, and starts a part header.
        if (!inHeader && line.startsWith("--")) {
            inHeader = true;
        } else if (inHeader && line == "\r") {
            inHeader = false;
        } else if (inHeader) {
            // size() - 1 leaves out the CR. A line of 80 octets plus CR gives 80, which exceeds 78
            // and is reported with its text.
            if (line.size() - 1 > 78)
                return QStringLiteral("header line of %1 octets: %2").arg(line.size() - 1).arg(line);
            // Lines are joined back with LF, so a folded continuation keeps its leading blank and
            // the \s+ in the pattern can reach across a fold to the next word.
            head += line + '\n';
        }
    }
    // Group 1 is the encoding letter and group 2 the encoded text. Group 3 is captured only when
    // blanks and the "=?" of another word follow directly.
    static const QRegularExpression word(
        QStringLiteral("=\\?[^?\\s]+\\?([bBqQ])\\?([^?\\s]*)\\?=(\\s+=\\?)?"));
    for (auto match = word.globalMatch(QString::fromLatin1(head)); match.hasNext();) {
        const QRegularExpressionMatch found = match.next();
        // captured(0) may end in blanks and "=?". Cutting at the first "?=" and putting it back
        // leaves the word alone: "=?utf-8?b?eA==?= =?" becomes "=?utf-8?b?eA==?=", 16 characters.
        const QString encoded = found.captured(0).section(QLatin1String("?="), 0, 0) + QStringLiteral("?=");
        // 75 characters is the encoded-word limit of RFC 2047.
        if (encoded.size() > 75)
            return QStringLiteral("encoded-word of %1 characters").arg(encoded.size());
        // Only a B-word whose text ends in '=' padding and that another word follows is reported.
        // A Q-word, or a padded word last on its line, passes.
        if (found.captured(1).compare(QLatin1String("b"), Qt::CaseInsensitive) == 0 &&
            found.captured(2).endsWith(QLatin1Char('=')) && found.hasCaptured(3))
            return QStringLiteral("padded word followed by another: ") + encoded;
    }
    // An empty string means no problem was found; the test compares against QString().
    return QString();
}

// Renders one GMime address the way gmimeView lists it. Groups recurse over their members. A
// mailbox with no name gives " <address>" with a leading blank, matching the expectation built
// from an empty fromName.
QString gmimeAddress(InternetAddress* address)
{
    const QString name = QString::fromUtf8(internet_address_get_name(address));
    if (INTERNET_ADDRESS_IS_GROUP(address)) {
        InternetAddressList* members = internet_address_group_get_members(INTERNET_ADDRESS_GROUP(address));
        QStringList shown;
        for (int i = 0; i < internet_address_list_length(members); ++i)
            shown << gmimeAddress(internet_address_list_get_address(members, i));
        // Members are joined by ", " between name and ';', so a group with no members gives
        // "undisclosed-recipients:;".
        return name + QLatin1Char(':') + shown.join(QStringLiteral(", ")) + QLatin1Char(';');
    }
    return name + QStringLiteral(" <") +
           QString::fromUtf8(internet_address_mailbox_get_addr(INTERNET_ADDRESS_MAILBOX(address))) +
           QLatin1Char('>');
}

// What a reader built on GMime shows: subject, then each mailbox of From and To as "name <address>"
// (a group as "name:members;"), then each attachment's name.
QStringList gmimeView(const QByteArray& raw)
{
    // Runs on every call, before the stream and parser below are created.
    g_mime_init();
    GMimeStream* stream = g_mime_stream_mem_new_with_buffer(raw.constData(), size_t(raw.size()));
    GMimeParser* parser = g_mime_parser_new_with_stream(stream);
    // On a failed parse, message is null and the view stays empty, so the caller's comparison
    // fails rather than crashing.
    GMimeMessage* message = g_mime_parser_construct_message(parser, nullptr);
    QStringList view;
    if (message) {
        view << QString::fromUtf8(g_mime_message_get_subject(message));
        // From entries come before To entries. emptyGroupStaysBesideAMailbox relies on this when
        // it drops the first two entries, subject and From.
        for (InternetAddressList* list : {g_mime_message_get_from(message), g_mime_message_get_to(message)}) {
            for (int i = 0; i < internet_address_list_length(list); ++i)
                view << gmimeAddress(internet_address_list_get_address(list, i));
        }
        GMimeObject* top = g_mime_message_get_mime_part(message);
        if (GMIME_IS_MULTIPART(top)) {
            // Index 0 is the body part, so the names of attached files start at 1, in order. A top
            // part that isn't multipart adds no names, matching rows without attachments.
            for (int i = 1; i < g_mime_multipart_get_count(GMIME_MULTIPART(top)); ++i) {
                GMimeObject* part = g_mime_multipart_get_part(GMIME_MULTIPART(top), i);
                // Only the Content-Disposition filename is read, not a Content-Type name
                // parameter.
                view << QString::fromUtf8(g_mime_object_get_content_disposition_parameter(part, "filename"));
            }
        }
        // The message is released only when it was built. The parser and stream follow in reverse
        // order of creation.
        g_object_unref(message);
    }
    g_object_unref(parser);
    g_object_unref(stream);
    return view;
}

// Windows-1251 for "Привет, это проверка кодировки.": no reader can take it for UTF-8.
const QByteArray Cp1251Text =
    QByteArray::fromHex("cff0e8e2e5f22c20fdf2ee20eff0eee2e5f0eae020eaeee4e8f0eee2eae82e0a");

} // namespace

// Lets QTest::addColumn<Attachments> and QFETCH carry the list. The macro has to stand at global
// scope, outside the anonymous namespace.
Q_DECLARE_METATYPE(Attachments)

class TestMailReaders : public QObject
{
    Q_OBJECT
    std::unique_ptr<SmtpTestServer> server;
    // server lives for the whole class; environment is rebuilt around each test function by init()
    // and cleanup().
    std::unique_ptr<TestEnvironment> environment;

private slots:
    // A failure in initTestCase stops every test in the class, so a server that can't start is
    // reported once.
    void initTestCase()
    {
        server = std::make_unique<SmtpTestServer>();
        QVERIFY2(server->isRunning(), qPrintable(server->errorText()));
    }
    void cleanupTestCase() { server.reset(); }
    void init() { environment = std::make_unique<TestEnvironment>(); }
    void cleanup() { environment.reset(); }

    // Each row gives the subject, the two display names (empty means a bare address), the body,
    // and the attachments with what readers must show for them.
    void everyReaderShowsWhatWasTyped_data()
    {
        QTest::addColumn<QString>("subject");
        QTest::addColumn<QString>("fromName");
        QTest::addColumn<QString>("toName");
        QTest::addColumn<QString>("body");
        QTest::addColumn<Attachments>("attachments");

        const QString hello = QStringLiteral("Hello");
        // LF line ends and an 8-bit UTF-8 body keep this saved message from going as
        // message/rfc822, so readers must see it as octets.
        const QByteArray savedMessage = "From: Anna <anna@example.com>\n"
                                        "To: bob@example.com\n"
                                        "Subject: Minutes\n"
                                        "Date: Mon, 4 May 2026 10:00:00 +0200\n"
                                        "Message-ID: <minutes@example.com>\n"
                                        "MIME-Version: 1.0\n"
                                        "Content-Type: text/plain; charset=utf-8\n"
                                        "Content-Transfer-Encoding: 8bit\n"
                                        "\n"
                                        "Протокол встречи\n"
                                        "From the chair: all agreed.\n";
        // Seven-bit with CR LF line ends, so it may go as message/rfc822. Its bytes are checked
        // through comparable().
        const QByteArray asciiMessage = "From: anna@example.com\r\nSubject: Notes\r\n\r\nSee you.\r\n";

        const QString plain = QStringLiteral("text/plain");
        const QString octets = QStringLiteral("application/octet-stream");
        const QString ascii = QStringLiteral("us-ascii");
        const QString utf8 = QStringLiteral("utf-8");
        // Without a way to declare 8-bit data to the server, it goes as octets, unchanged.
        QTest::newRow("attached .eml, 8bit")
            << QStringLiteral("Minutes") << QString() << QString() << hello
            << Attachments{file(QStringLiteral("Minutes.eml"), savedMessage, octets)};
        // The second file also ends in .eml but has no header, so it must still arrive as octets.
        QTest::newRow("attached .eml, 7bit, and one that is not a message")
            << QStringLiteral("Notes") << QString() << QString() << hello
            << Attachments{file(QStringLiteral("Notes.eml"), asciiMessage, QStringLiteral("message/rfc822")),
                           file(QStringLiteral("not a message.eml"), "just a note\n", octets)};
        // Each file breaks one thing a message part needs: a 1200-octet line, a raw 8-bit header,
        // CR-only line ends, or no header at all. Every one is expected as octets.
        QTest::newRow("attached .eml that can't go as a message")
            << QStringLiteral("Not messages") << QString() << QString() << hello
            << Attachments{
                   file(QStringLiteral("long line.eml"),
                        "From: a@example.com\n\n" + QByteArray(1200, 'x') + '\n', octets),
                   file(QStringLiteral("raw UTF-8 header.eml"),
                        QStringLiteral("From: a@example.com\nSubject: Привет\n\nbody\n").toUtf8(), octets),
                   file(QStringLiteral("carriage returns.eml"), "From: a@example.com\r\rbody\r", octets),
                   file(QStringLiteral("no header.eml"), "Dear Bob,\n\nsee you.\n", octets)};
        // Mixes 2-, 3- and 4-octet UTF-8 characters, ending in LF.
        const QString mixed = QStringLiteral("Привет, мир: 你好 😀\n");
        const QString page = QStringLiteral("<p>Страница</p>\n");
        // plain.txt appears twice. Both copies write one path with the same content, and two parts
        // with that name are expected.
        QTest::newRow("text attachments in UTF-8, Windows-1251, HTML, ASCII")
            << QStringLiteral("Texts") << QString() << QString() << hello
            << Attachments{
                   file(QStringLiteral("utf8.txt"), mixed.toUtf8(), plain, utf8, mixed),
                   file(QStringLiteral("cp1251.txt"), Cp1251Text, plain, QStringLiteral("windows-1251"),
                        QStringLiteral("Привет, это проверка кодировки.\n")),
                   file(QStringLiteral("page.html"), page.toUtf8(), QStringLiteral("text/html"), utf8, page),
                   file(QStringLiteral("plain.txt"), "ASCII only\n", plain, ascii,
                        QStringLiteral("ASCII only\n")),
                   file(QStringLiteral("plain.txt"), "ASCII only\n", plain, ascii,
                        QStringLiteral("ASCII only\n"))};
        // A text part writes its line breaks as the octets CR LF, which these can't: they go as octets.
        QTest::newRow("UTF-16LE, UTF-16BE and UTF-32 texts with a byte-order mark")
            << QStringLiteral("Wide texts") << QString() << QString() << hello
            << Attachments{file(QStringLiteral("utf16le.txt"),
                                withByteOrderMark(mixed, QStringConverter::Utf16LE), octets),
                           file(QStringLiteral("utf16be.txt"),
                                withByteOrderMark(mixed, QStringConverter::Utf16BE), octets),
                           file(QStringLiteral("utf32le.txt"),
                                withByteOrderMark(mixed, QStringConverter::Utf32LE), octets)};
        // The first name's LF must show up as its picture inside the name, not as a line break in
        // the header. The override and the quote and backslash names must come back unchanged.
        QTest::newRow("file names with control characters and a right-to-left override")
            << QStringLiteral("Odd names") << QString() << QString() << hello
            << Attachments{
                   named(QStringLiteral("a\nX-Injected: yes.txt"), QStringLiteral("a␊X-Injected: yes.txt")),
                   named(QStringLiteral("tab\there.txt"), QStringLiteral("tab␉here.txt")),
                   named(QStringLiteral("bell\a and escape\x1b.txt"),
                         QStringLiteral("bell␇ and escape␛.txt")),
                   named(QStringLiteral("return\r.txt"), QStringLiteral("return␍.txt")),
                   named(QStringLiteral("invoice\u202Egnp.txt"), QString()),
                   named(QStringLiteral("quote \" and backslash \\.txt"), QString())};
        // Names too long for one header line. The last is 30 copies of "a😀" plus ".bin": 60
        // characters before the extension, 150 octets in UTF-8.
        QTest::newRow("long non-ASCII file names")
            << QStringLiteral("Long names") << QString() << QString() << hello
            << Attachments{
                   file(QStringLiteral("Отчёт за март 2026 года по всем отделам компании и филиалам в "
                                       "регионах страны.txt"),
                        "a\n", plain, ascii, QStringLiteral("a\n")),
                   file(
                       QStringLiteral("会議の議事録と来月の予定表、関係部署への連絡事項と確認事項の一覧.txt"),
                       "b\n", plain, ascii, QStringLiteral("b\n")),
                   file(QStringLiteral("a😀").repeated(30) + QStringLiteral(".bin"), QByteArray("\0\1", 2),
                        octets)};
        // 70000 octets of (i * 7919) % 251, so values run 0 to 250. For example, i = 1 gives 7919
        // - 31 * 251 = 138. The product stays far inside qsizetype.
        QByteArray binary(70000, Qt::Uninitialized);
        for (qsizetype i = 0; i < binary.size(); ++i)
            binary[i] = char((i * 7919) % 251);
        // The empty file still expects us-ascii and an empty decoded text.
        QTest::newRow("binary and empty attachments")
            << QStringLiteral("Files") << QString() << QString() << hello
            << Attachments{file(QStringLiteral("data.bin"), binary, octets),
                           file(QStringLiteral("empty.txt"), QByteArray(), plain, ascii, QString())};
        QTest::newRow("file names in four scripts")
            << QStringLiteral("Names") << QString() << QString() << hello
            << Attachments{
                   file(QStringLiteral("Отчёт за март 2026 года по всем отделам.txt"), "a\n", plain, ascii,
                        QStringLiteral("a\n")),
                   file(QStringLiteral("会議の議事録と来月の予定表.txt"), "b\n", plain, ascii,
                        QStringLiteral("b\n")),
                   file(QStringLiteral("تقرير المبيعات.txt"), "c\n", plain, ascii, QStringLiteral("c\n")),
                   file(QStringLiteral("🎉 party 🎂.bin"), QByteArray("\0\1\2", 3), octets)};

        // 120 copies of one two-octet Cyrillic letter, 240 octets in UTF-8, with no blank at which
        // to fold.
        QTest::newRow("long Cyrillic subject without blanks")
            << QString(120, QChar(0x0416)) << QString() << QString() << hello << Attachments{};
        // 150 characters with no blank cannot fit a 78-octet line as they stand.
        QTest::newRow("long ASCII subject without blanks")
            << QString(150, QLatin1Char('x')) << QString() << QString() << hello << Attachments{};
        // 40 four-octet characters, 160 octets in UTF-8.
        QTest::newRow("long emoji subject without blanks")
            << QStringLiteral("🎉").repeated(40) << QString() << QString() << hello << Attachments{};
        // 72 three-octet characters, 216 octets in UTF-8.
        QTest::newRow("long CJK subject without blanks") << QStringLiteral("日本語の件名").repeated(12)
                                                         << QString() << QString() << hello << Attachments{};
        // Characters of 1 and 2 octets in this order never end on a 3-octet boundary.
        QTest::newRow("long subject that can't split on 3 octets")
            << QStringLiteral("a") + QStringLiteral("aЯ").repeated(50) << QString() << QString() << hello
            << Attachments{};
        // Blanks are available for folding, and readers must join the folded pieces back with
        // single spaces as typed.
        QTest::newRow("long subject of words")
            << QStringLiteral("Отчёт о работе отдела продаж за первый квартал, итоги и планы на второй")
            << QString() << QString() << hello << Attachments{};

        // Text that merely looks like encoded-words must come back literally, not decoded:
        // "=?utf-8?q?The_Boss?=" must read as exactly that.
        QTest::newRow("encoded-word look-alike in subject and names")
            << QStringLiteral("Price =?utf-8?q?100=25?= off") << QStringLiteral("=?utf-8?q?The_Boss?=")
            << QStringLiteral("Mr =?utf-8?b?QWRtaW4=?=") << hello << Attachments{};
        // Leading, trailing and doubled blanks must all survive.
        QTest::newRow("blanks at the ends of the subject")
            << QStringLiteral("  Re:   spaced   out  ") << QString() << QString() << hello << Attachments{};
        // A tab and a literal encoded-word look-alike sit between real non-ASCII words, next to
        // doubled and trailing blanks.
        QTest::newRow("plain and encoded words mixed, with a tab")
            << QStringLiteral("Re: Отчёт\t=?utf-8?b?eA==?= 😀 and  more  ") << QStringLiteral("Anna")
            << QStringLiteral("Bob") << hello << Attachments{};
        QTest::newRow("subject of blanks only")
            << QStringLiteral("   ") << QString() << QString() << hello << Attachments{};
        // Body lines starting "From " are checked below. The last one, with 90 x's, is long.
        QTest::newRow("From lines in the body")
            << QStringLiteral("Quote") << QString() << QString()
            << QStringLiteral("From the start\nline\nFrom here on, trailing blank \nFrom ") + QString(90, 'x')
            << Attachments{};

        // These rows put each script into all four typed fields.
        QTest::newRow("Cyrillic") << QStringLiteral("Привет из Москвы") << QStringLiteral("Иван Петров")
                                  << QStringLiteral("Мария Сидорова") << QStringLiteral("Текст письма.")
                                  << Attachments{};
        QTest::newRow("CJK") << QStringLiteral("会議の議事録について") << QStringLiteral("山田太郎")
                             << QStringLiteral("李小龙") << QStringLiteral("本文です。") << Attachments{};
        QTest::newRow("Arabic") << QStringLiteral("تقرير المبيعات الشهري") << QStringLiteral("محمد علي")
                                << QStringLiteral("فاطمة الزهراء") << QStringLiteral("نص الرسالة.")
                                << Attachments{};
        QTest::newRow("emoji") << QStringLiteral("Party 🎉 tonight 🎂!") << QStringLiteral("Anna 😀")
                               << QStringLiteral("🐱 Cat") << QStringLiteral("See you 👋") << Attachments{};
    }

    // Builds and sends one message per row through the shared server, checks its raw header, then
    // has Python, GMime and Perl read it back and compares each view with the row.
    void everyReaderShowsWhatWasTyped()
    {
        QFETCH(QString, subject);
        QFETCH(QString, fromName);
        QFETCH(QString, toName);
        QFETCH(QString, body);
        QFETCH(Attachments, attachments);

        SmtpMailMessage::Options options;
        options.caCertificateFile = SmtpTestServer::caCertificateFile();
        SmtpMailMessage message(options);
        // An empty name sends the bare address, so readers must report an empty name.
        message.setFrom(fromName.isEmpty() ? QString::fromLatin1(senderAddress)
                                           : displayed(fromName, senderAddress));
        message.setTo(toName.isEmpty() ? QString::fromLatin1(recipientAddress)
                                       : displayed(toName, recipientAddress));
        message.setSubject(subject);
        message.setBody(body);
        message.setUserName(QStringLiteral("user"));
        message.setPassword(QStringLiteral("secret"));
        message.setServer(QStringLiteral("127.0.0.1"));
        message.setPort(server->port());
        message.setMailer(QStringLiteral("Kestrel - Vellum 1.02.0018"));
        // The folder and its files last until this function returns, after send() has read them.
        QTemporaryDir folder;
        for (const Attachment& attachment : attachments) {
            QFile file(folder.filePath(attachment.name));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(attachment.content);
            file.close();
            message.addAttachment(file.fileName());
        }
        // The server is shared across rows and keeps earlier messages, so exactly one more must
        // arrive.
        const qsizetype before = server->receivedMessages().size();
        try {
            // A RuntimeError becomes a test failure carrying its description.
            message.send();
        } catch (const RuntimeError& error) {
            QFAIL(qPrintable(error.description()));
        }
        const QList<SmtpTestServer::Received> received = server->receivedMessages();
        QCOMPARE(received.size(), before + 1);
        const QByteArray raw = received.last().raw;
        QCOMPARE(headerProblem(raw), QString());
        // mbox delivery would turn such a line into ">From "; an attached message's lines go as they are.
        if (std::none_of(attachments.begin(), attachments.end(), [](const Attachment& attachment) {
                return attachment.type == QLatin1String("message/rfc822");
            }))
            QVERIFY2(!raw.contains("\r\nFrom "), "a line starts with \"From \"");
        // Data rows use LF bodies, so this usually leaves the body as typed; it makes both reader
        // bodies comparable after their own unification.
        const QString typedBody = QString(body).replace(QLatin1String("\r\n"), QLatin1String("\n"));

        const QJsonObject python = SmtpTestServer::parseMessage(raw);
        // Python is checked first: no parse error and no defects under the strict policy.
        QVERIFY2(!python.contains(QStringLiteral("error")), qPrintable(python.value("error").toString()));
        const QJsonArray defects = python.value(QStringLiteral("defects")).toArray();
        QVERIFY2(defects.isEmpty(), qPrintable(defects.first().toString()));
        QCOMPARE(SmtpTestServer::header(python, QStringLiteral("Subject")), subject);
        const QJsonObject addresses = python.value(QStringLiteral("addresses")).toObject();
        // Exactly one [name, address] pair. An empty fromName must come back as an empty name.
        QCOMPARE(addresses.value(QStringLiteral("From")).toArray(),
                 QJsonArray({QJsonArray({fromName, QString::fromLatin1(senderAddress)})}));
        QCOMPARE(addresses.value(QStringLiteral("To")).toArray(),
                 QJsonArray({QJsonArray({toName, QString::fromLatin1(recipientAddress)})}));
        QCOMPARE(python.value(QStringLiteral("body"))
                     .toString()
                     .replace(QLatin1String("\r\n"), QLatin1String("\n")),
                 typedBody);
        const QJsonArray pythonParts = python.value(QStringLiteral("attachments")).toArray();
        // Python lists only attached files; Perl below also counts the body as part 0.
        QCOMPARE(pythonParts.size(), attachments.size());
        for (qsizetype i = 0; i < attachments.size(); ++i) {
            const Attachment& expected = attachments.at(i);
            const QJsonObject part = pythonParts.at(i).toObject();
            QCOMPARE(part.value(QStringLiteral("filename")).toString(), expected.shownName());
            QCOMPARE(part.value(QStringLiteral("content_type")).toString(), expected.type);
            QCOMPARE(part.value(QStringLiteral("charset")).toString(), expected.charset);
            // comparable() runs on both sides, so only message parts ignore line-end differences.
            QCOMPARE(comparable(expected, bytesOf(part)), comparable(expected, expected.content));
            // The decoded text is compared only for text/ types; octets rows never have their
            // empty text read.
            if (expected.type.startsWith(QLatin1String("text/")))
                QCOMPARE(part.value(QStringLiteral("text")).toString(), expected.text);
        }

        // GMime-based readers stop decoding after a padded B-word that another continues.
        QStringList gmimeExpected{subject, fromName + QStringLiteral(" <sender@example.com>"),
                                  toName + QStringLiteral(" <rcpt@example.com>")};
        // Same order as gmimeView's output: subject, From, To, then each file name.
        for (const Attachment& attachment : attachments)
            gmimeExpected << attachment.shownName();
        QCOMPARE(gmimeView(raw), gmimeExpected);

        // Perl's MIME-tools reports From and To as single strings, compared with the same
        // displayed() form sent.
        const QJsonObject perl = SmtpTestServer::parseWithMimeTools(raw);
        QVERIFY2(!perl.contains(QStringLiteral("error")), qPrintable(perl.value("error").toString()));
        const QJsonArray warnings = perl.value(QStringLiteral("warnings")).toArray();
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.first().toString()));
        QCOMPARE(perl.value(QStringLiteral("subject")).toString(), subject);
        QCOMPARE(perl.value(QStringLiteral("from")).toString(), displayed(fromName, senderAddress));
        QCOMPARE(perl.value(QStringLiteral("to")).toString(), displayed(toName, recipientAddress));
        const QJsonArray perlParts = perl.value(QStringLiteral("parts")).toArray();
        QCOMPARE(perlParts.size(), attachments.size() + 1);
        // Part 0 is the body, decoded as UTF-8 after line-end unification.
        QCOMPARE(QString::fromUtf8(lineEndsUnified(bytesOf(perlParts.at(0).toObject()))), typedBody);
        for (qsizetype i = 0; i < attachments.size(); ++i) {
            const Attachment& expected = attachments.at(i);
            // i + 1 skips the body part.
            const QJsonObject part = perlParts.at(i + 1).toObject();
            QCOMPARE(part.value(QStringLiteral("filename")).toString(), expected.shownName());
            QCOMPARE(part.value(QStringLiteral("type")).toString(), expected.type);
            QCOMPARE(part.value(QStringLiteral("charset")).toString(), expected.charset);
            QCOMPARE(comparable(expected, bytesOf(part)), comparable(expected, expected.content));
        }
    }

    // The group the user typed stays in the header; it adds no recipient.
    void emptyGroupStaysBesideAMailbox()
    {
        SmtpMailMessage::Options options;
        options.caCertificateFile = SmtpTestServer::caCertificateFile();
        SmtpMailMessage message(options);
        message.setFrom(QString::fromLatin1(senderAddress));
        // A group with no members comes first, then one mailbox.
        message.setTo(QStringLiteral("undisclosed-recipients:;, Bob <bob@example.com>"));
        message.setSubject(QStringLiteral("Minutes"));
        message.setBody(QStringLiteral("Hello"));
        message.setUserName(QStringLiteral("user"));
        message.setPassword(QStringLiteral("secret"));
        message.setServer(QStringLiteral("127.0.0.1"));
        message.setPort(server->port());
        try {
            message.send();
        } catch (const RuntimeError& error) {
            QFAIL(qPrintable(error.description()));
        }
        const SmtpTestServer::Received received = server->receivedMessages().last();
        // Only the mailbox becomes an envelope recipient; the group adds none.
        QCOMPARE(received.recipients, QStringList{QStringLiteral("bob@example.com")});
        const QString typed = QStringLiteral("undisclosed-recipients:;, Bob <bob@example.com>");

        const QJsonObject python = SmtpTestServer::parseMessage(received.raw);
        QVERIFY2(!python.contains(QStringLiteral("error")), qPrintable(python.value("error").toString()));
        const QJsonArray defects = python.value(QStringLiteral("defects")).toArray();
        QVERIFY2(defects.isEmpty(), qPrintable(defects.first().toString()));
        // The raw To header must read exactly as typed.
        QCOMPARE(SmtpTestServer::header(python, QStringLiteral("To")), typed);
        // Python's address list drops the empty group and keeps only Bob.
        QCOMPARE(python.value(QStringLiteral("addresses")).toObject().value(QStringLiteral("To")).toArray(),
                 QJsonArray({QJsonArray({QStringLiteral("Bob"), QStringLiteral("bob@example.com")})}));
        const QJsonObject perl = SmtpTestServer::parseWithMimeTools(received.raw);
        QCOMPARE(perl.value(QStringLiteral("to")).toString(), typed);
        // mid(2) drops subject and From, leaving the To entries as gmimeAddress renders them.
        QCOMPARE(gmimeView(received.raw).mid(2), (QStringList{QStringLiteral("undisclosed-recipients:;"),
                                                              QStringLiteral("Bob <bob@example.com>")}));
    }

    // The transport can't say BODY=8BITMIME, so a message goes 7-bit whatever the server offers.
    void eightBitMessageEnvelope_data()
    {
        QTest::addColumn<bool>("offered");
        QTest::newRow("8BITMIME offered") << true;
        QTest::newRow("8BITMIME not offered") << false;
    }
    void eightBitMessageEnvelope()
    {
        QFETCH(bool, offered);
        SmtpTestServer::Options serverOptions;
        serverOptions.offerEightBitMime = offered;
        // Each row gets its own relay with the option set, so the shared server's settings don't
        // matter.
        SmtpTestServer relay(serverOptions);
        QVERIFY2(relay.isRunning(), qPrintable(relay.errorText()));

        SmtpMailMessage::Options options;
        options.caCertificateFile = SmtpTestServer::caCertificateFile();
        SmtpMailMessage message(options);
        message.setFrom(QString::fromLatin1(senderAddress));
        message.setTo(QString::fromLatin1(recipientAddress));
        message.setSubject(QStringLiteral("Minutes"));
        // A non-ASCII body, so something in the message needs more than 7 bits as typed.
        message.setBody(QStringLiteral("Протокол"));
        message.setUserName(QStringLiteral("user"));
        message.setPassword(QStringLiteral("secret"));
        message.setServer(QStringLiteral("127.0.0.1"));
        message.setPort(relay.port());
        QTemporaryDir folder;
        // An 8-bit saved message with LF line ends, like savedMessage above.
        const QByteArray saved = "From: anna@example.com\nSubject: Minutes\nContent-Type: text/plain; "
                                 "charset=utf-8\nContent-Transfer-Encoding: 8bit\n\n" +
                                 QStringLiteral("Протокол встречи\n").toUtf8();
        QFile file(folder.filePath(QStringLiteral("Minutes.eml")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(saved);
        file.close();
        message.addAttachment(file.fileName());
        try {
            message.send();
        } catch (const RuntimeError& error) {
            QFAIL(qPrintable(error.description()));
        }

        const QList<SmtpTestServer::Received> received = relay.receivedMessages();
        QCOMPARE(received.size(), 1);
        QCOMPARE(received.first().mailFrom, QString::fromLatin1(senderAddress));
        // Neither row may put a BODY= parameter on MAIL FROM.
        QVERIFY2(received.first().mailOptions.filter(QStringLiteral("BODY=")).isEmpty(),
                 qPrintable(received.first().mailOptions.join(QLatin1Char(' '))));
        const QByteArray raw = received.first().raw;
        // Where char is signed, octets above 127 are negative, so this asks for 7-bit data with no
        // NUL.
        QVERIFY(std::all_of(raw.begin(), raw.end(), [](char c) { return c > 0; }));
        const QJsonArray parts =
            SmtpTestServer::parseMessage(raw).value(QStringLiteral("attachments")).toArray();
        QCOMPARE(parts.size(), 1);
        QCOMPARE(parts.first().toObject().value(QStringLiteral("content_type")).toString(),
                 QStringLiteral("application/octet-stream"));
        // As octets, the saved message must come back byte for byte, LF line ends included.
        QCOMPARE(bytesOf(parts.first().toObject()), saved);
    }
};

VELLUM_TEST_MAIN(TestMailReaders)
#include "TestMailReaders.moc"
