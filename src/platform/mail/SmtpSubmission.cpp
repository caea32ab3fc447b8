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

namespace
{

RuntimeError mailError(const QString& description)
{
    return RuntimeError(RuntimeError::MailFailure, description);
}

// What the server said last and what it was answering, for the error text.
// Outgoing lines are only looked at for their verb: an AUTH line holds the password.
struct Transcript {
    QByteArray partialLine;
    QStringList replyLines;
    bool replyComplete = true;
    QByteArray lastCommand;
    QByteArray lastArgument;
    bool quitting = false;   // what follows QUIT says nothing about the failure
    bool dataEnded = false;  // the whole message went out; only the server's answer to it is missing
    bool tlsStarted = false; // a TLS handshake began: the TCP connection stands
    std::atomic<bool> cancelled = false;       // the program is quitting: the transfer stops at once
    const std::atomic<bool>* cancel = nullptr; // the caller's request to stop, if it may make one
    QList<QByteArray> capabilities;            // the last EHLO reply's lines: "SIZE 1048576", "SMTPUTF8", …
    QString refusal;                           // why the message was held back before the transfer
    qint64 messageSize = -1;                   // as declared, -1 when not known

    void received(const char* data, size_t size)
    {
        if (quitting)
            return;
        partialLine.append(data, qsizetype(size));
        qsizetype end;
        while ((end = partialLine.indexOf('\n')) >= 0) {
            addReplyLine(partialLine.left(end));
            partialLine.remove(0, end + 1);
        }
    }

    void addReplyLine(QByteArray line)
    {
        line = line.trimmed();
        if (line.isEmpty())
            return;
        if (replyComplete) {
            replyLines.clear();
            replyComplete = false;
        }
        if (replyLines.size() < 20)
            replyLines << QString::fromUtf8(line.left(300));
        replyComplete = line.size() < 4 || line.at(3) != '-';
        if (replyComplete && lastCommand == "EHLO" && line.startsWith("250")) {
            capabilities.clear();
            for (const QString& reply : std::as_const(replyLines))
                capabilities << reply.mid(4).trimmed().toUtf8().toUpper();
        }
    }

    // The server's SIZE limit: 0 when it has none or did not say.
    qint64 sizeLimit() const
    {
        for (const QByteArray& capability : capabilities) {
            if (capability.startsWith("SIZE "))
                return capability.mid(5).trimmed().toLongLong();
        }
        return 0;
    }

    void sent(const char* data, size_t size)
    {
        const QByteArray line = QByteArray(data, qsizetype(qMin<size_t>(size, 512))).trimmed();
        const qsizetype blank = line.indexOf(' ');
        const QByteArray verb = (blank < 0 ? line : line.left(blank)).toUpper();
        static const QList<QByteArray> verbs{"EHLO", "HELO", "STARTTLS", "AUTH", "MAIL",
                                             "RCPT", "DATA", "QUIT",     "RSET"};
        if (!verbs.contains(verb))
            return;
        if (verb == "QUIT") {
            quitting = true;
            return;
        }
        lastCommand = verb;
        lastArgument.clear();
        if (verb == "MAIL" || verb == "RCPT") {
            const qsizetype open = line.indexOf('<');
            const qsizetype close = line.indexOf('>', open);
            if (open >= 0 && close > open)
                lastArgument = line.mid(open + 1, close - open - 1);
        }
    }

    // "535 5.7.8 Authentication credentials invalid", or empty.
    QString lastReply() const
    {
        if (replyLines.isEmpty())
            return QString();
        QString code = replyLines.first().left(3);
        QStringList texts;
        for (const QString& line : replyLines)
            texts << line.mid(4).trimmed();
        return (code + QLatin1Char(' ') + texts.join(QLatin1Char(' '))).trimmed();
    }

    bool lastReplyIsRefusal() const
    {
        const QString reply = lastReply();
        return !reply.isEmpty() && (reply.at(0) == QLatin1Char('4') || reply.at(0) == QLatin1Char('5'));
    }
};

int onDebug(CURL*, curl_infotype type, char* data, size_t size, void* user)
{
    auto* transcript = static_cast<Transcript*>(user);
    if (type == CURLINFO_HEADER_IN)
        transcript->received(data, size);
    else if (type == CURLINFO_HEADER_OUT)
        transcript->sent(data, size);
    else if (type == CURLINFO_SSL_DATA_OUT)
        transcript->tlsStarted = true;
    return 0;
}

size_t onRead(char* buffer, size_t size, size_t count, void* user)
{
    const auto* submission = static_cast<const SmtpSubmission*>(user);
    const qint64 done = submission->read(buffer, qint64(size * count));
    return done < 0 ? CURL_READFUNC_ABORT : size_t(done);
}

bool isAscii(const QByteArray& text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return c > 0; });
}

// What the server is sure to refuse, found after its greeting and before the message is sent:
// the user gets a sentence of ours instead of the server's words, and waits for no upload.
struct Preflight {
    const SmtpSubmission& submission;
    Transcript& transcript;
};

int onConnected(void* user, char*, char*, int, int)
{
    auto* preflight = static_cast<Preflight*>(user);
    const SmtpSubmission& submission = preflight->submission;
    Transcript& transcript = preflight->transcript;
    if (!transcript.capabilities.contains("SMTPUTF8")) {
        QList<QByteArray> addresses{submission.mailFrom};
        addresses += submission.recipients;
        for (const QByteArray& address : std::as_const(addresses)) {
            if (!isAscii(address)) {
                transcript.refusal = describeNonAsciiAddress(QString::fromUtf8(address));
                return CURL_PREREQFUNC_ABORT;
            }
        }
    }
    const qint64 limit = transcript.sizeLimit();
    if (limit > 0 && transcript.messageSize > limit) {
        transcript.refusal = describeTooLarge(limit, transcript.messageSize);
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
    ~CurlRef()
    {
        if (handle)
            Free(handle);
    }
};

// What the transfer left to say about its failure.
SmtpFailure failureOf(CURLcode code, CURL* easy, const SmtpSubmission& submission, const QString& host,
                      const Transcript& transcript, const char* errorBuffer)
{
    SmtpFailure failure{submission};
    failure.code = code;
    failure.libraryText =
        QString::fromUtf8(errorBuffer[0] ? errorBuffer : curl_easy_strerror(code)).trimmed();
    failure.reply = transcript.lastReply();
    failure.replyIsRefusal = transcript.lastReplyIsRefusal();
    failure.greeted = !transcript.replyLines.isEmpty();
    failure.lastCommand = transcript.lastCommand;
    failure.lastArgument = transcript.lastArgument;
    failure.dataEnded = transcript.dataEnded;
    failure.messageSize = transcript.messageSize;
    failure.tlsStarted = transcript.tlsStarted;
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
    failure.host = host;
    return failure;
}

// Once QUIT is out, the outcome is settled: waiting for its answer would add
// a second time-out to the one the user was told about.
int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    const auto* transcript = static_cast<const Transcript*>(user);
    return transcript->quitting || transcript->cancelled || (transcript->cancel && *transcript->cancel) ? 1
                                                                                                        : 0;
}

} // namespace

void checkSmtpServer(const QString& server, int port)
{
    urlHost(server);
    if (port < 1 || port > 65535)
        throw mailError(QCoreApplication::translate(
                            "SmtpSubmission", "The port %1 is not valid: it must be between 1 and 65535.")
                            .arg(port));
}

void submitMail(const SmtpSubmission& submission)
{
    checkSmtpServer(submission.server, submission.port);
    const QString host = urlHost(submission.server);
    if (submission.recipients.isEmpty())
        throw mailError(QCoreApplication::translate("AddressList", "There is no recipient address."));
    initialiseCurl();

    const bool implicitTls = submission.useSSL && submission.port == 465;
    // The URL's path is what EHLO names.
    const QString url = QStringLiteral("%1://%2:%3/")
                            .arg(implicitTls ? QStringLiteral("smtps") : QStringLiteral("smtp"), host)
                            .arg(submission.port);
    CurlRef<CURL, curl_easy_cleanup> easy{curl_easy_init()};
    if (!easy.handle)
        throw mailError(
            QCoreApplication::translate("SmtpSubmission", "The mail transport can't be started."));

    char errorBuffer[CURL_ERROR_SIZE] = {};
    Transcript transcript;
    transcript.cancel = submission.cancel;
    CurlRef<curl_slist, curl_slist_free_all> recipients{nullptr};
    for (const QByteArray& recipient : submission.recipients) {
        curl_slist* appended = curl_slist_append(recipients.handle, ('<' + recipient + '>').constData());
        if (!appended)
            throw mailError(QCoreApplication::translate("RuntimeError", "Out of memory"));
        recipients.handle = appended;
    }
    const QByteArray from = '<' + submission.mailFrom + '>';
    const QByteArray user = submission.userName.toUtf8();
    const QByteArray password = submission.password.toUtf8();
    const QByteArray accessToken = submission.accessToken.toUtf8();
    const QByteArray caFile = submission.caCertificateFile.toLocal8Bit();

    CURL* e = easy.handle;
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(e, CURLOPT_READFUNCTION, onRead);
    SmtpSubmission reading = submission;
    // With its size declared, the transport reads no further than the last byte.
    reading.read = [&transcript, read = submission.read, sent = qint64(0)](char* buffer,
                                                                           qint64 maxSize) mutable {
        const qint64 done = read(buffer, maxSize);
        sent += qMax<qint64>(done, 0);
        transcript.dataEnded = done == 0 || sent == transcript.messageSize;
        return done;
    };
    curl_easy_setopt(e, CURLOPT_READDATA, &reading);
    curl_easy_setopt(e, CURLOPT_UPLOAD_BUFFERSIZE, 512L * 1024L);
    Preflight preflight{submission, transcript};
    curl_easy_setopt(e, CURLOPT_PREREQFUNCTION, onConnected);
    curl_easy_setopt(e, CURLOPT_PREREQDATA, &preflight);
    curl_easy_setopt(e, CURLOPT_MAIL_FROM, from.constData());
    curl_easy_setopt(e, CURLOPT_MAIL_RCPT, recipients.handle);
    if (!user.isEmpty() && !accessToken.isEmpty()) {
        curl_easy_setopt(e, CURLOPT_USERNAME, user.constData());
        curl_easy_setopt(e, CURLOPT_XOAUTH2_BEARER, accessToken.constData());
        // Only the token mechanisms: with no password, curl would otherwise try PLAIN or LOGIN with an empty
        // one.
        curl_easy_setopt(e, CURLOPT_LOGIN_OPTIONS, "AUTH=OAUTHBEARER;AUTH=XOAUTH2");
    } else if (!user.isEmpty()) {
        curl_easy_setopt(e, CURLOPT_USERNAME, user.constData());
        curl_easy_setopt(e, CURLOPT_PASSWORD, password.constData());
    }
    curl_easy_setopt(e, CURLOPT_USE_SSL,
                     submission.useSSL && !implicitTls ? long(CURLUSESSL_ALL) : long(CURLUSESSL_NONE));
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!caFile.isEmpty())
        curl_easy_setopt(e, CURLOPT_CAINFO, caFile.constData());
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT, long(submission.connectTimeoutSeconds));
    curl_easy_setopt(e, CURLOPT_SERVER_RESPONSE_TIMEOUT, long(submission.stallTimeoutSeconds));
    curl_easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(e, CURLOPT_LOW_SPEED_TIME, long(submission.stallTimeoutSeconds));
    // Verbose output goes only to the callback, which keeps the replies for the error text.
    curl_easy_setopt(e, CURLOPT_VERBOSE, 1L);
    curl_easy_setopt(e, CURLOPT_DEBUGFUNCTION, onDebug);
    curl_easy_setopt(e, CURLOPT_DEBUGDATA, &transcript);
    // The connection ends inside the transfer, where the progress check below applies to its QUIT.
    curl_easy_setopt(e, CURLOPT_FORBID_REUSE, 1L);
    curl_easy_setopt(e, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(e, CURLOPT_XFERINFOFUNCTION, onProgress);
    curl_easy_setopt(e, CURLOPT_XFERINFODATA, &transcript);

    // libcurl waits for some replies (the one to the message data among them)
    // without giving control back, so the transfer runs on a worker thread
    // while this thread keeps the event loop going: the window repaints and
    // timers fire until the server has answered.
    // The name lookup may take a while: it runs where the transfer does.
    const auto perform = [&] {
        transcript.messageSize = submission.size ? submission.size() : -1;
        if (transcript.messageSize >= 0)
            curl_easy_setopt(e, CURLOPT_INFILESIZE_LARGE, curl_off_t(transcript.messageSize));
        const QByteArray literal = localAddressLiteral(host, submission.port);
        curl_easy_setopt(e, CURLOPT_URL,
                         (url.toUtf8() + QUrl::toPercentEncoding(QString::fromLatin1(literal))).constData());
        return curl_easy_perform(e);
    };
    CURLcode result = CURLE_OK;
    if (QCoreApplication::instance()) {
        QEventLoop loop;
        std::thread worker([&] {
            result = perform();
            QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
        });
        loop.exec();
        // The loop also returns at once when the application is quitting; the
        // transfer must not hold the quit until the server gives up.
        transcript.cancelled = true;
        worker.join();
    } else {
        result = perform();
    }
    if (!transcript.refusal.isEmpty())
        throw mailError(transcript.refusal);
    if (result == CURLE_OK)
        return;
    // The whole message went out and the server has not answered it.
    const bool unanswered = transcript.dataEnded && transcript.lastReply().startsWith(QLatin1String("354"));
    if (submission.mayHaveBeenDelivered)
        *submission.mayHaveBeenDelivered = unanswered;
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
    throw mailError(describeSmtpFailure(failureOf(result, e, submission, host, transcript, errorBuffer)));
}
