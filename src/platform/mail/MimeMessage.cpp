// GLib names a member "signals", which Qt's keyword macro would rewrite: GMime comes first.
#include <gmime/gmime.h>

#include "MimeMessage.h"

#include "AttachmentType.h"
#include "Base64FileStream.h"
#include "HeaderEncoding.h"
#include "MessageSpool.h"

#include "platform/core/RuntimeError.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <vector>

namespace
{

void initialiseGMime()
{
    static std::once_flag once;
    std::call_once(once, [] { g_mime_init(); });
}

// Owns one GObject reference.
template <typename T> struct GObjectRef {
    T* object = nullptr;
    explicit GObjectRef(T* o = nullptr) : object(o) {}
    ~GObjectRef()
    {
        if (object)
            g_object_unref(object);
    }
    GObjectRef(const GObjectRef&) = delete;
    GObjectRef& operator=(const GObjectRef&) = delete;
    T* get() const { return object; }
};

RuntimeError mailError(const QString& description)
{
    return RuntimeError(RuntimeError::MailFailure, description);
}

bool hasTrailingBlank(const QByteArray& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text.at(i);
        if ((c == ' ' || c == '\t') && (i + 1 == text.size() || text.at(i + 1) == '\r'))
            return true;
    }
    return false;
}

bool hasFromLine(const QByteArray& text)
{
    return text.startsWith("From ") || text.contains("\r\nFrom ");
}

// mbox delivery turns a line that starts with "From " into ">From ": its F travels encoded. A line
// that grows past 76 characters gets a soft break, never inside an "=XX".
QByteArray escapeFromLines(const QByteArray& encoded)
{
    constexpr qsizetype MaximumLine = 76;
    QByteArray result;
    result.reserve(encoded.size() + 64);
    const QList<QByteArray> lines = encoded.split('\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QByteArray line = lines.at(i);
        while (line.startsWith("From ")) {
            line = "=46" + line.mid(1);
            if (line.size() <= MaximumLine)
                break;
            qsizetype cut = 0;
            while (cut < line.size()) {
                const qsizetype step = line.at(cut) == '=' ? 3 : 1;
                if (cut + step > MaximumLine - 1)
                    break;
                cut += step;
            }
            result += line.left(cut) + "=\n";
            line = line.mid(cut);
        }
        result += line;
        if (i + 1 < lines.size())
            result += '\n';
    }
    return result;
}

GMimeObject* textPart(const QString& body)
{
    GMimePart* part = g_mime_part_new_with_type("text", "plain");
    g_mime_object_set_content_type_parameter(GMIME_OBJECT(part), "charset", "utf-8");
    const QByteArray text = canonicalText(body);
    GObjectRef<GMimeStream> stream(g_mime_stream_mem_new_with_buffer(text.constData(), size_t(text.size())));
    GObjectRef<GMimeDataWrapper> wrapper(
        g_mime_data_wrapper_new_with_stream(stream.get(), GMIME_CONTENT_ENCODING_DEFAULT));
    g_mime_part_set_content(part, wrapper.get());
    // 7bit where it fits, else quoted-printable or base64: every line stays under 998 octets.
    GMimeContentEncoding encoding =
        g_mime_part_get_best_content_encoding(part, GMIME_ENCODING_CONSTRAINT_7BIT);
    const bool lastLineOpen = !text.isEmpty() && !text.endsWith("\r\n");
    // Transports may strip blanks at line ends, and 7bit can't say that the text ends without a line break.
    if (encoding == GMIME_CONTENT_ENCODING_DEFAULT)
        encoding = GMIME_CONTENT_ENCODING_7BIT;
    if (encoding == GMIME_CONTENT_ENCODING_7BIT &&
        (lastLineOpen || hasTrailingBlank(text) || hasFromLine(text)))
        encoding = GMIME_CONTENT_ENCODING_QUOTEDPRINTABLE;
    if (encoding == GMIME_CONTENT_ENCODING_QUOTEDPRINTABLE) {
        // Encoded here, as GMime's encoder leaves "From " lines as they are and the last line open (SMTP
        // would close it with a line break the reader then sees: it ends with a soft break instead).
        GMimeEncoding state;
        g_mime_encoding_init_encode(&state, GMIME_CONTENT_ENCODING_QUOTEDPRINTABLE);
        QByteArray encoded(qsizetype(g_mime_encoding_outlen(&state, size_t(text.size()))) + 4,
                           Qt::Uninitialized);
        const size_t length =
            g_mime_encoding_flush(&state, text.constData(), size_t(text.size()), encoded.data());
        encoded.truncate(qsizetype(length));
        if (!encoded.isEmpty() && !encoded.endsWith('\n'))
            encoded.append("=\n");
        encoded = escapeFromLines(encoded);
        GObjectRef<GMimeStream> encodedStream(
            g_mime_stream_mem_new_with_buffer(encoded.constData(), size_t(encoded.size())));
        GObjectRef<GMimeDataWrapper> encodedWrapper(
            g_mime_data_wrapper_new_with_stream(encodedStream.get(), GMIME_CONTENT_ENCODING_QUOTEDPRINTABLE));
        g_mime_part_set_content(part, encodedWrapper.get());
    }
    g_mime_part_set_content_encoding(part, encoding);
    return GMIME_OBJECT(part);
}

// GMime writes a raw value as given, so the encoding made here reaches the reader unchanged.
void setRawHeader(GMimeObject* object, const char* name, const QByteArray& rawValue)
{
    g_mime_object_set_header(object, name, "", nullptr);
    GMimeHeader* header = g_mime_header_list_get_header(g_mime_object_get_header_list(object), name);
    g_mime_header_set_raw_value(header, rawValue.constData());
}

// A name as readers show it: control characters, which would end or bend the header line, become
// their visible pictures (a line break ␊, a tab ␉).
QString visibleFileName(const QString& name)
{
    QString visible;
    visible.reserve(name.size());
    for (const QChar c : name) {
        if (c.unicode() < 0x20)
            visible += QChar(0x2400 + c.unicode());
        else if (c.unicode() == 0x7f)
            visible += QChar(0x2421);
        else if (c.category() == QChar::Other_Control)
            visible += QChar(QChar::ReplacementCharacter);
        else
            visible += c;
    }
    return visible;
}

// An attached file's part, written first with a stand-in of as many octets as its last base64 line
// holds, which measures the message; then with the file.
struct AttachedFile {
    GObjectRef<GMimePart> part;
    GObjectRef<GMimeStream> file;
    GObjectRef<GMimeStream> encoded;
    qint64 size = 0;
    bool base64 = true;
};

constexpr qint64 Base64LineOctets = 57;
constexpr qint64 Base64LineLength = 76 + 2;

std::unique_ptr<AttachedFile> attachedFile(const QString& path)
{
    GError* error = nullptr;
    // The file is read once, while the message is written.
    GMimeStream* stream = g_mime_stream_fs_open(QFile::encodeName(path).constData(), O_RDONLY, 0, &error);
    const gint64 size = stream ? g_mime_stream_length(stream) : -1;
    if (!stream || size < 0) {
        const QString reason =
            error ? QString::fromUtf8(error->message) : QString::fromLocal8Bit(strerror(errno));
        g_clear_error(&error);
        if (stream)
            g_object_unref(stream);
        throw mailError(
            path + QStringLiteral("\r\n\r\n") +
            QCoreApplication::translate("MimeMessage", "This file can't be read: %1").arg(reason));
    }
    auto attached = std::make_unique<AttachedFile>();
    attached->file.object = stream;
    attached->size = qint64(size);
    // What was measured is what is sent, should the file grow meanwhile.
    g_mime_stream_set_bounds(stream, 0, size);
    const AttachmentType type = AttachmentType::of(path);
    const qsizetype slash = type.mediaType.indexOf('/');
    GMimePart* part = g_mime_part_new_with_type(type.mediaType.left(slash).constData(),
                                                type.mediaType.mid(slash + 1).constData());
    attached->part.object = part;
    // A message's lines go as they are, their ends made CRLF as the whole message's are.
    attached->base64 = type.encoding != AttachmentType::Encoding::SevenBit;
    g_mime_part_set_content_encoding(part, attached->base64 ? GMIME_CONTENT_ENCODING_BASE64
                                                            : GMIME_CONTENT_ENCODING_7BIT);
    // Written here rather than by GMime, which writes a line break in a name as it is and splits
    // a long name's characters across segments.
    const QString name = visibleFileName(QFileInfo(path).fileName());
    QByteArray contentType = type.mediaType;
    if (!type.charset.isEmpty())
        contentType += "; charset=" + type.charset;
    setRawHeader(GMIME_OBJECT(part), "Content-Type",
                 HeaderEncoding::withParameter(contentType, "name", name));
    setRawHeader(GMIME_OBJECT(part), "Content-Disposition",
                 HeaderEncoding::withParameter(GMIME_DISPOSITION_ATTACHMENT, "filename", name));
    return attached;
}

void setContent(GMimePart* part, GMimeStream* stream,
                GMimeContentEncoding encoding = GMIME_CONTENT_ENCODING_DEFAULT)
{
    g_mime_stream_reset(stream);
    GObjectRef<GMimeDataWrapper> wrapper(g_mime_data_wrapper_new_with_stream(stream, encoding));
    g_mime_part_set_content(part, wrapper.get());
}

// The file's content, encoded as it is read; GMime writes content already in the part's encoding
// as it stands.
void setFileContent(AttachedFile& attached)
{
    if (!attached.base64) {
        setContent(attached.part.get(), attached.file.get());
        return;
    }
    attached.encoded.object = newBase64FileStream(attached.file.get());
    setContent(attached.part.get(), attached.encoded.get(), GMIME_CONTENT_ENCODING_BASE64);
}

// A 7bit file's line ends change on the way, so it is measured whole; it is a short saved message.
void setStandIn(const AttachedFile& attached)
{
    if (!attached.base64) {
        setContent(attached.part.get(), attached.file.get());
        return;
    }
    const QByteArray lastLine(attached.size % Base64LineOctets, '\0');
    GObjectRef<GMimeStream> standIn(
        g_mime_stream_mem_new_with_buffer(lastLine.constData(), size_t(lastLine.size())));
    setContent(attached.part.get(), standIn.get());
}

GMimeFormatOptions* messageFormat()
{
    GMimeFormatOptions* options = g_mime_format_options_new();
    g_mime_format_options_set_newline_format(options, GMIME_NEWLINE_FORMAT_DOS);
    return options;
}

// The sender's domain, an address literal included: never the name of this machine.
QByteArray domainOf(const QByteArray& addrSpec)
{
    return addrSpec.mid(addrSpec.lastIndexOf('@') + 1);
}

} // namespace

QByteArray canonicalText(const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    QByteArray result;
    result.reserve(utf8.size() + utf8.count('\n') + utf8.count('\r') + 2);
    for (qsizetype i = 0; i < utf8.size(); ++i) {
        const char c = utf8.at(i);
        if (c == '\r') {
            result.append("\r\n", 2);
            if (i + 1 < utf8.size() && utf8.at(i + 1) == '\n')
                ++i;
        } else if (c == '\n') {
            result.append("\r\n", 2);
        } else {
            result.append(c);
        }
    }
    return result;
}

QString singleLine(const QString& text)
{
    QString result = text;
    result.replace(QLatin1String("\r\n"), QLatin1String(" "));
    result.replace(QLatin1Char('\r'), QLatin1Char(' '));
    result.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return result;
}

struct MimeMessage::Parts {
    GObjectRef<GMimeMessage> message;
    std::vector<std::unique_ptr<AttachedFile>> files;
};

MimeMessage::MimeMessage(const Content& content) : m_parts(std::make_unique<Parts>())
{
    initialiseGMime();
    m_parts->message.object = g_mime_message_new(TRUE);
    GMimeMessage* message = m_parts->message.get();
    GMimeObject* top = GMIME_OBJECT(message);

    setRawHeader(top, "From", HeaderEncoding::mailboxList("From", {content.from}));
    setRawHeader(top, "To", HeaderEncoding::mailboxList("To", content.to));
    setRawHeader(top, "Subject", HeaderEncoding::unstructured("Subject", singleLine(content.subject)));
    GDateTime* now = g_date_time_new_now_local();
    g_mime_message_set_date(message, now);
    g_date_time_unref(now);
    char* id = g_mime_utils_generate_message_id(domainOf(content.from.addrSpec).constData());
    g_mime_message_set_message_id(message, id);
    g_free(id);
    g_mime_object_set_header(top, "X-Mailer", singleLine(content.mailer).toUtf8().constData(), "utf-8");

    GObjectRef<GMimeObject> body(textPart(content.body));
    if (content.attachments.isEmpty()) {
        g_mime_message_set_mime_part(message, body.get());
    } else {
        GObjectRef<GMimeMultipart> mixed(g_mime_multipart_new_with_subtype("mixed"));
        g_mime_multipart_add(mixed.get(), body.get());
        for (const QString& path : content.attachments) {
            m_parts->files.emplace_back(attachedFile(path));
            g_mime_multipart_add(mixed.get(), GMIME_OBJECT(m_parts->files.back()->part.get()));
        }
        g_mime_message_set_mime_part(message, GMIME_OBJECT(mixed.get()));
    }

    // Writing the stand-ins also fixes the boundaries, so both writings give the same lines.
    qint64 fullLines = 0;
    for (const std::unique_ptr<AttachedFile>& attached : m_parts->files) {
        setStandIn(*attached);
        if (attached->base64)
            fullLines += attached->size / Base64LineOctets;
    }
    GObjectRef<GMimeStream> counter(g_mime_stream_null_new());
    GMimeFormatOptions* options = messageFormat();
    // The stream's count, not the call's result: that is before the line ends became CRLF.
    const bool measured = g_mime_object_write_to_stream(top, options, counter.get()) >= 0;
    g_mime_format_options_free(options);
    m_size = measured ? qint64(GMIME_STREAM_NULL(counter.get())->written) + fullLines * Base64LineLength : -1;
    for (std::unique_ptr<AttachedFile>& attached : m_parts->files)
        setFileContent(*attached);
}

MimeMessage::~MimeMessage() = default;

void MimeMessage::write(MessageSpool& spool)
{
    spool.expectSize(m_size);
    GObjectRef<GMimeStream> out(spool.newStream());
    for (const std::unique_ptr<AttachedFile>& attached : m_parts->files) {
        if (attached->encoded.get())
            setBase64Target(attached->encoded.get(), out.get());
    }
    GMimeFormatOptions* options = messageFormat();
    bool written =
        g_mime_object_write_to_stream(GMIME_OBJECT(m_parts->message.get()), options, out.get()) >= 0;
    g_mime_format_options_free(options);
    written = written && g_mime_stream_flush(out.get()) == 0;
    if (!written) {
        const QString reason = spool.writeError();
        throw mailError(
            reason.isEmpty()
                ? QCoreApplication::translate("MimeMessage",
                                              "The message can't be put together: an attached file could not "
                                              "be read.")
                : QCoreApplication::translate("MimeMessage",
                                              "The message can't be put together: it can't be written to "
                                              "disk (%1).")
                      .arg(reason));
    }
}
