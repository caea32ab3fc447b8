#include "SmtpSubmission.h"

#include "SmtpFailureText.h"

#include "platform/core/RuntimeError.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QStringList>
#include <QUrl>
#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <curl/curl.h>
#include <memory>
#include <mutex>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <utility>

namespace
{

RuntimeError mailError(const QString& description)
{
    return RuntimeError(RuntimeError::MailFailure, description);
}

// One transfer's state, which curl's callbacks share: the record of what was said, the
// requests to stop, and the reader of the message.
struct Transfer {
    const SmtpSubmission& submission;
    SmtpTranscript transcript{};
    std::atomic<bool> cancelled = false; // the program is quitting: the transfer stops at once
    QString refusal{};                   // why the message was held back before the transfer
    qint64 sent = 0;                     // of the message
};

int onDebug(CURL*, curl_infotype type, char* data, size_t size, void* user)
{
    SmtpTranscript& transcript = static_cast<Transfer*>(user)->transcript;
    if (type == CURLINFO_HEADER_IN)
        transcript.received(data, size);
    else if (type == CURLINFO_HEADER_OUT)
        transcript.sent(data, size);
    else if (type == CURLINFO_SSL_DATA_OUT)
        transcript.tlsStarted = true;
    return 0;
}

// With its size declared, the transport reads no further than the last byte.
size_t onRead(char* buffer, size_t size, size_t count, void* user)
{
    auto* transfer = static_cast<Transfer*>(user);
    const qint64 done = transfer->submission.read(buffer, qint64(size * count));
    transfer->sent += qMax<qint64>(done, 0);
    transfer->transcript.dataEnded = done == 0 || transfer->sent == transfer->transcript.messageSize;
    return done < 0 ? CURL_READFUNC_ABORT : size_t(done);
}

bool isAscii(const QByteArray& text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return c > 0; });
}

// What the server is sure to refuse, found after its greeting and before the message is sent:
// the user gets a sentence of ours instead of the server's words, and waits for no upload.
int onConnected(void* user, char*, char*, int, int)
{
    auto* transfer = static_cast<Transfer*>(user);
    const SmtpSubmission& submission = transfer->submission;
    const SmtpTranscript& transcript = transfer->transcript;
    if (!transcript.capabilities.contains("SMTPUTF8")) {
        QList<QByteArray> addresses{submission.mailFrom};
        addresses += submission.recipients;
        for (const QByteArray& address : std::as_const(addresses)) {
            if (!isAscii(address)) {
                transfer->refusal = describeNonAsciiAddress(QString::fromUtf8(address));
                return CURL_PREREQFUNC_ABORT;
            }
        }
    }
    const qint64 limit = transcript.sizeLimit();
    if (limit > 0 && transcript.messageSize > limit) {
        transfer->refusal = describeTooLarge(limit, transcript.messageSize);
        return CURL_PREREQFUNC_ABORT;
    }
    return CURL_PREREQFUNC_OK;
}

// The EHLO argument: an address literal of this side of the connection (RFC 5321 4.1.4), found
// the way the connection will go. The machine's name is private, and often not a full one.
QByteArray localAddressLiteral(const QString& host, int port)
{
    const QByteArray fallback("[127.0.0.1]");
    addrinfo hints{};
    hints.ai_socktype = SOCK_DGRAM;
    hints.ai_flags = AI_ADDRCONFIG;
    addrinfo* found = nullptr;
    QString name = host;
    if (name.startsWith(QLatin1Char('[')))
        name = name.mid(1, name.size() - 2);
    if (getaddrinfo(QUrl::toAce(name).constData(), QByteArray::number(port).constData(), &hints, &found) != 0)
        return fallback;
    const std::unique_ptr<addrinfo, decltype(&freeaddrinfo)> addresses(found, freeaddrinfo);
    // Connecting a datagram socket sends nothing; it only picks the route and with it the address.
    const int probe = ::socket(found->ai_family, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (probe < 0)
        return fallback;
    sockaddr_storage local{};
    socklen_t length = sizeof local;
    const bool known = ::connect(probe, found->ai_addr, found->ai_addrlen) == 0 &&
                       ::getsockname(probe, reinterpret_cast<sockaddr*>(&local), &length) == 0;
    ::close(probe);
    if (!known)
        return fallback;
    char text[INET6_ADDRSTRLEN] = {};
    if (local.ss_family == AF_INET6) {
        const auto* address = reinterpret_cast<const sockaddr_in6*>(&local);
        if (IN6_IS_ADDR_V4MAPPED(&address->sin6_addr)) {
            inet_ntop(AF_INET, &address->sin6_addr.s6_addr[12], text, sizeof text);
            return '[' + QByteArray(text) + ']';
        }
        inet_ntop(AF_INET6, &address->sin6_addr, text, sizeof text);
        return "[IPv6:" + QByteArray(text) + ']';
    }
    inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(&local)->sin_addr, text, sizeof text);
    return '[' + QByteArray(text) + ']';
}

void initialiseCurl()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// The host part of the URL, brackets around an IPv6 address.
QString urlHost(const QString& server)
{
    const QString host = server.trimmed();
    if (host.isEmpty())
        throw mailError(QCoreApplication::translate("SmtpSubmission", "No SMTP server is set."));
    for (const QChar c : host) {
        if (c.unicode() <= 0x20 || c.unicode() == 0x7f || QStringLiteral("/\\@?#%<>\"'`{}|^").contains(c))
            throw mailError(
                QCoreApplication::translate("SmtpSubmission", "The server name \"%1\" is not valid.")
                    .arg(host));
    }
    if (host.count(QLatin1Char(':')) >= 2 && !host.startsWith(QLatin1Char('[')))
        return QLatin1Char('[') + host + QLatin1Char(']');
    if (host.count(QLatin1Char(':')) == 1)
        throw mailError(
            QCoreApplication::translate(
                "SmtpSubmission", "The server name \"%1\" is not valid: the port belongs in its own field.")
                .arg(host));
    return host;
}

template <typename Handle, void (*Free)(Handle*)> struct CurlRef {
    Handle* handle;
    explicit CurlRef(Handle* owned) : handle(owned) {}
    CurlRef(CurlRef&& other) noexcept : handle(std::exchange(other.handle, nullptr)) {}
    CurlRef(const CurlRef&) = delete;
    CurlRef& operator=(const CurlRef&) = delete;
    ~CurlRef()
    {
        if (handle)
            Free(handle);
    }
};

// What the transfer left to say about its failure.
SmtpFailure failureOf(CURLcode code, CURL* easy, const Transfer& transfer, const char* errorBuffer)
{
    SmtpFailure failure{transfer.submission, transfer.transcript};
    failure.code = code;
    failure.libraryText =
        QString::fromUtf8(errorBuffer[0] ? errorBuffer : curl_easy_strerror(code)).trimmed();
    curl_off_t connectTime = 0;
    curl_easy_getinfo(easy, CURLINFO_CONNECT_TIME_T, &connectTime);
    failure.connected = connectTime != 0;
    curl_off_t secureTime = 0;
    curl_easy_getinfo(easy, CURLINFO_APPCONNECT_TIME_T, &secureTime);
    failure.secured = secureTime != 0;
    long systemError = 0;
    curl_easy_getinfo(easy, CURLINFO_OS_ERRNO, &systemError);
    failure.systemError = int(systemError);
    curl_off_t uploaded = 0;
    curl_easy_getinfo(easy, CURLINFO_SIZE_UPLOAD_T, &uploaded);
    failure.uploadedBytes = qint64(uploaded);
    return failure;
}

// Once QUIT is out, the outcome is settled: waiting for its answer would add
// a second time-out to the one the user was told about.
int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    const auto* transfer = static_cast<const Transfer*>(user);
    const std::atomic<bool>* cancel = transfer->submission.cancel;
    return transfer->transcript.quitting || transfer->cancelled || (cancel && *cancel) ? 1 : 0;
}

using CurlList = CurlRef<curl_slist, curl_slist_free_all>;

// Kept by curl, not copied: it must outlive the transfer.
CurlList recipientList(const QList<QByteArray>& recipients)
{
    CurlList list{nullptr};
    for (const QByteArray& recipient : recipients) {
        curl_slist* appended = curl_slist_append(list.handle, ('<' + recipient + '>').constData());
        if (!appended)
            throw mailError(QCoreApplication::translate("RuntimeError", "Out of memory"));
        list.handle = appended;
    }
    return list;
}

void setLogin(CURL* easy, const SmtpSubmission& submission)
{
    if (submission.userName.isEmpty())
        return;
    curl_easy_setopt(easy, CURLOPT_USERNAME, submission.userName.toUtf8().constData());
    if (submission.accessToken.isEmpty()) {
        curl_easy_setopt(easy, CURLOPT_PASSWORD, submission.password.toUtf8().constData());
        return;
    }
    curl_easy_setopt(easy, CURLOPT_XOAUTH2_BEARER, submission.accessToken.toUtf8().constData());
    // Only the token mechanisms: with no password, curl would otherwise try PLAIN or LOGIN with an empty one.
    curl_easy_setopt(easy, CURLOPT_LOGIN_OPTIONS, "AUTH=OAUTHBEARER;AUTH=XOAUTH2");
}

bool isImplicitTls(const SmtpSubmission& submission)
{
    return submission.useSSL && submission.port == 465;
}

void setSecurity(CURL* easy, const SmtpSubmission& submission)
{
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
    curl_easy_setopt(easy, CURLOPT_USE_SSL,
                     submission.useSSL && !isImplicitTls(submission) ? long(CURLUSESSL_ALL)
                                                                     : long(CURLUSESSL_NONE));
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!submission.caCertificateFile.isEmpty())
        curl_easy_setopt(easy, CURLOPT_CAINFO, submission.caCertificateFile.toLocal8Bit().constData());
}

void setTimeOuts(CURL* easy, const SmtpSubmission& submission)
{
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, long(submission.connectTimeoutSeconds));
    curl_easy_setopt(easy, CURLOPT_SERVER_RESPONSE_TIMEOUT, long(submission.stallTimeoutSeconds));
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, long(submission.stallTimeoutSeconds));
}

void setCallbacks(CURL* easy, Transfer& transfer)
{
    curl_easy_setopt(easy, CURLOPT_READFUNCTION, onRead);
    curl_easy_setopt(easy, CURLOPT_READDATA, &transfer);
    curl_easy_setopt(easy, CURLOPT_PREREQFUNCTION, onConnected);
    curl_easy_setopt(easy, CURLOPT_PREREQDATA, &transfer);
    // Verbose output goes only to the callback, which keeps the replies for the error text.
    curl_easy_setopt(easy, CURLOPT_VERBOSE, 1L);
    curl_easy_setopt(easy, CURLOPT_DEBUGFUNCTION, onDebug);
    curl_easy_setopt(easy, CURLOPT_DEBUGDATA, &transfer);
    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, onProgress);
    curl_easy_setopt(easy, CURLOPT_XFERINFODATA, &transfer);
}

// Runs on the transfer's thread: the size may wait for the message's writer, and the name lookup
// may take a while.
CURLcode perform(CURL* easy, Transfer& transfer)
{
    const SmtpSubmission& submission = transfer.submission;
    transfer.transcript.messageSize = submission.size ? submission.size() : -1;
    if (transfer.transcript.messageSize >= 0)
        curl_easy_setopt(easy, CURLOPT_INFILESIZE_LARGE, curl_off_t(transfer.transcript.messageSize));
    // The URL's path is what EHLO names.
    const QString url = QStringLiteral("%1://%2:%3/")
                            .arg(isImplicitTls(submission) ? QStringLiteral("smtps") : QStringLiteral("smtp"),
                                 submission.server)
                            .arg(submission.port);
    const QByteArray literal = localAddressLiteral(submission.server, submission.port);
    curl_easy_setopt(easy, CURLOPT_URL,
                     (url.toUtf8() + QUrl::toPercentEncoding(QString::fromLatin1(literal))).constData());
    return curl_easy_perform(easy);
}

// libcurl waits for some replies (the one to the message data among them)
// without giving control back, so the transfer runs on a worker thread
// while this thread keeps the event loop going: the window repaints and
// timers fire until the server has answered.
CURLcode performWhileEventsRun(CURL* easy, Transfer& transfer)
{
    if (!QCoreApplication::instance())
        return perform(easy, transfer);
    CURLcode result = CURLE_OK;
    QEventLoop loop;
    std::thread worker([&] {
        result = perform(easy, transfer);
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    loop.exec();
    // The loop also returns at once when the application is quitting; the
    // transfer must not hold the quit until the server gives up.
    transfer.cancelled = true;
    worker.join();
    return result;
}

[[noreturn]] void raiseFailure(CURLcode result, CURL* easy, const Transfer& transfer, const char* errorBuffer)
{
    const SmtpTranscript& transcript = transfer.transcript;
    // The whole message went out and the server has not answered it.
    const bool unanswered = transcript.dataEnded && transcript.lastReply().startsWith(QLatin1String("354"));
    if (transfer.submission.mayHaveBeenDelivered)
        *transfer.submission.mayHaveBeenDelivered = unanswered;
    if (result == CURLE_ABORTED_BY_CALLBACK && !transcript.quitting) {
        const QString stopped = QCoreApplication::translate(
            "SmtpSubmission", "The send was stopped because the program is closing.");
        if (!unanswered)
            throw mailError(stopped);
        throw mailError(stopped + QLatin1Char(' ') +
                        QCoreApplication::translate("SmtpSubmission",
                                                    "The message may have been delivered: check with the "
                                                    "recipients or in the server's sent mail before sending "
                                                    "it again."));
    }
    throw mailError(describeSmtpFailure(failureOf(result, easy, transfer, errorBuffer)));
}

} // namespace

QString checkSmtpServer(const QString& server, int port)
{
    const QString host = urlHost(server);
    if (port < 1 || port > 65535)
        throw mailError(QCoreApplication::translate(
                            "SmtpSubmission", "The port %1 is not valid: it must be between 1 and 65535.")
                            .arg(port));
    return host;
}

void submitMail(const SmtpSubmission& submission)
{
    if (submission.recipients.isEmpty())
        throw mailError(QCoreApplication::translate("AddressList", "There is no recipient address."));
    initialiseCurl();
    CurlRef<CURL, curl_easy_cleanup> easy{curl_easy_init()};
    if (!easy.handle)
        throw mailError(
            QCoreApplication::translate("SmtpSubmission", "The mail transport can't be started."));
    CURL* e = easy.handle;
    char errorBuffer[CURL_ERROR_SIZE] = {};
    Transfer transfer{submission};
    const CurlList recipients = recipientList(submission.recipients);

    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(e, CURLOPT_UPLOAD_BUFFERSIZE, 512L * 1024L);
    curl_easy_setopt(e, CURLOPT_MAIL_FROM, ('<' + submission.mailFrom + '>').constData());
    curl_easy_setopt(e, CURLOPT_MAIL_RCPT, recipients.handle);
    setLogin(e, submission);
    setSecurity(e, submission);
    setTimeOuts(e, submission);
    setCallbacks(e, transfer);
    // The connection ends inside the transfer, where the progress check applies to its QUIT.
    curl_easy_setopt(e, CURLOPT_FORBID_REUSE, 1L);

    const CURLcode result = performWhileEventsRun(e, transfer);
    if (!transfer.refusal.isEmpty())
        throw mailError(transfer.refusal);
    if (result != CURLE_OK)
        raiseFailure(result, e, transfer, errorBuffer);
}
