/*
 * Turns a failed SMTP submission into a sentence a person can act on. SmtpTranscript is fed every
 * chunk the transport sends and receives. sent() keeps the last command verb and its MAIL or RCPT
 * address, while received() and addReplyLine() rebuild the last multi-line reply and keep the EHLO
 * capabilities. describeSmtpFailure first checks for a message that may already be delivered and
 * for a server that wants TLS. It then takes a sentence from the transport-code table, the
 * time-out cases or the refusal table, adds provider advice to a refused reply, and adds the
 * library's text as details unless the sentence already holds it.
 */
#include "SmtpFailureText.h"

#include "platform/core/Support.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <cstring>

namespace
{

// The tables' texts; elsewhere the calls are spelled out for lupdate to find.
QString translated(const char* text)
{
    // The context must match the one given to QT_TRANSLATE_NOOP in the tables, or no translation
    // is found and the English text comes back.
    return QCoreApplication::translate("SmtpSubmission", text);
}

// What fills %1 of a sentence about a transport failure.
enum class Filling {
    Nothing,
    // Host fills %1 with the configured server name alone, without the port.
    Host,
    LibraryText, // the sentence then says all the transport said
};

// Only the first row whose code equals the failure's code is used; codes with no row fall through
// to the switch in describeSentence.
struct TransportText {
    CURLcode code;
    const char* text;
    Filling filling;
};

const TransportText TransportTexts[] = {
    {CURLE_COULDNT_RESOLVE_HOST,
     QT_TRANSLATE_NOOP("SmtpSubmission", "Can't find the server \"%1\". Check the server name."),
     Filling::Host},
    {CURLE_PEER_FAILED_VERIFICATION,
     QT_TRANSLATE_NOOP("SmtpSubmission", "The server's certificate is not trusted: %1"),
     Filling::LibraryText},
    {CURLE_SSL_CACERT_BADFILE,
     QT_TRANSLATE_NOOP("SmtpSubmission", "The trusted certificates can't be read: %1"), Filling::LibraryText},
    {CURLE_SSL_CRL_BADFILE, QT_TRANSLATE_NOOP("SmtpSubmission", "The trusted certificates can't be read: %1"),
     Filling::LibraryText},
    {CURLE_USE_SSL_FAILED,
     QT_TRANSLATE_NOOP("SmtpSubmission",
                       "The server does not offer STARTTLS, so the connection can't be secured. "
                       "Check the port and the SSL setting."),
     Filling::Nothing},
    {CURLE_SSL_CONNECT_ERROR,
     QT_TRANSLATE_NOOP("SmtpSubmission",
                       "The secure connection to the server failed: %1. Check the port and the SSL setting."),
     Filling::LibraryText},
};

// What the refused command's sentence names besides the server's reply.
enum class Subject {
    None,
    Address,
    MessageSize,
};

// The first row that matches the refused command and the reply's code (any,
// for an empty one) gives the sentence; the server's reply is its last argument.
struct RefusalText {
    const char* command;
    const char* replyCode;
    const char* text;
    Subject subject;
};

// The first matching row wins, and a row with an empty reply code matches every reply to its
// command. For example, "550 no such user" after RCPT gives "The server refused the recipient
// <x@y>: 550 no such user".
const RefusalText RefusalTexts[] = {
    {"MAIL", "530",
     QT_TRANSLATE_NOOP("SmtpSubmission",
                       "The server wants a login before it takes mail, and it offered no way "
                       "to log in on this connection: check the port and the SSL setting. "
                       "(%1)"),
     Subject::None},
    {"MAIL", "", QT_TRANSLATE_NOOP("SmtpSubmission", "The server refused the sender address <%1>: %2"),
     Subject::Address},
    {"RCPT", "", QT_TRANSLATE_NOOP("SmtpSubmission", "The server refused the recipient <%1>: %2"),
     Subject::Address},
    // Refused for its declared size, before any of it was sent.
    {"MAIL", "552",
     QT_TRANSLATE_NOOP("SmtpSubmission", "The server refused the message of %1 as too large: %2. Send fewer "
                                         "or smaller attachments."),
     Subject::MessageSize},
    {"DATA", "552",
     QT_TRANSLATE_NOOP("SmtpSubmission", "The server refused the message of %1 as too large: %2. Send fewer "
                                         "or smaller attachments."),
     Subject::MessageSize},
    {"DATA", "", QT_TRANSLATE_NOOP("SmtpSubmission", "The server refused the message: %1"), Subject::None},
};

// This is reached only when the last reply is a 4xx or 5xx refusal, so lastReply() is never empty
// here.
QString describeRefusal(const SmtpFailure& failure)
{
    for (const RefusalText& row : RefusalTexts) {
        // startsWith of an empty code is always true, which is how the catch-all rows match.
        if (failure.transcript.lastCommand != row.command ||
            !failure.transcript.lastReply().startsWith(QLatin1String(row.replyCode)))
            continue;
        switch (row.subject) {
        case Subject::None:
            return translated(row.text).arg(failure.transcript.lastReply());
        case Subject::Address:
            return translated(row.text).arg(QString::fromUtf8(failure.transcript.lastArgument),
                                            failure.transcript.lastReply());
        case Subject::MessageSize:
            // messageSize below zero means the size was not known, so the bytes uploaded so far
            // are named instead.
            return translated(row.text).arg(
                ksFormatByteSizeEx(double(failure.transcript.messageSize >= 0 ? failure.transcript.messageSize
                                                                              : failure.uploadedBytes)),
                failure.transcript.lastReply());
        }
    }
    // This covers a refusal to a command without a row, such as EHLO or STARTTLS.
    return QCoreApplication::translate("SmtpSubmission", "The server refused to go on: %1")
        .arg(failure.transcript.lastReply());
}

// How long the user waited when the server stopped answering: the whole
// greeting, STARTTLS and login share the connect time-out; each later command
// has the stall time-out of its own.
int waitedSeconds(const SmtpFailure& failure)
{
    // An empty verb means no command was sent yet, so the wait was for the greeting.
    static const QList<QByteArray> connecting{"", "EHLO", "HELO", "STARTTLS", "AUTH"};
    return connecting.contains(failure.transcript.lastCommand) ? failure.submission.connectTimeoutSeconds
                                                               : failure.submission.stallTimeoutSeconds;
}

QString describeTimeOut(const SmtpFailure& failure, const QString& where)
{
    // SSL on port 465 starts TLS at once, before any greeting, so a stall there is a handshake
    // stall.
    const bool implicitTls = failure.submission.useSSL && failure.submission.port == 465;
    const int connectSeconds = failure.submission.connectTimeoutSeconds;
    // The handshake began but never finished.
    if (implicitTls && !failure.secured && failure.transcript.tlsStarted)
        return QCoreApplication::translate("SmtpSubmission",
                                           "The server at %1 accepted the connection but did not set up the "
                                           "secure connection within %n seconds. Check the port and the SSL "
                                           "setting.",
                                           nullptr, connectSeconds)
            .arg(where);
    // There is neither a connection nor a greeting, so nothing answered at all.
    if (!failure.connected && !failure.transcript.greeted())
        return QCoreApplication::translate("SmtpSubmission",
                                           "Can't connect to %1: no answer within %n seconds.", nullptr,
                                           connectSeconds)
            .arg(where);
    // The connection stands, but no greeting came.
    if (!failure.transcript.greeted())
        return QCoreApplication::translate("SmtpSubmission",
                                           "The server at %1 accepted the connection but did not greet "
                                           "within %n seconds. Check the server name, the port and the "
                                           "SSL setting.",
                                           nullptr, connectSeconds)
            .arg(where);
    if (failure.transcript.lastCommand == "STARTTLS")
        return QCoreApplication::translate("SmtpSubmission",
                                           "The server did not set up the secure connection (STARTTLS) "
                                           "within %n seconds. Check the port and the SSL setting.",
                                           nullptr, connectSeconds);
    // A later command uses the stall time-out, unless waitedSeconds finds it among the connecting
    // steps.
    return QCoreApplication::translate("SmtpSubmission", "The server did not answer within %n seconds.",
                                       nullptr, waitedSeconds(failure));
}

// The sentence, and whether it already says all the transport said.
std::pair<QString, bool> describeSentence(const SmtpFailure& failure, const QString& where)
{
    // The table is searched first; the switch below handles the codes whose wording depends on
    // more than one field.
    for (const TransportText& row : TransportTexts) {
        if (row.code != failure.code)
            continue;
        switch (row.filling) {
        case Filling::Nothing:
            return {translated(row.text), false};
        case Filling::Host:
            return {translated(row.text).arg(failure.submission.server), false};
        case Filling::LibraryText:
            return {translated(row.text).arg(failure.libraryText), true};
        }
    }
    switch (failure.code) {
    case CURLE_COULDNT_CONNECT:
        // systemError holds an errno value. With it, the sentence leaves out the library text, so
        // that text is then added as details.
        if (failure.systemError != 0)
            return {QCoreApplication::translate("SmtpSubmission", "Can't connect to %1: %2")
                        .arg(where, QString::fromLocal8Bit(strerror(failure.systemError))),
                    false};
        return {QCoreApplication::translate("SmtpSubmission", "Can't connect to %1: %2")
                    .arg(where, failure.libraryText),
                true};
    case CURLE_OPERATION_TIMEDOUT:
        // The transport's text says no more than the sentence.
        return {describeTimeOut(failure, where), true};
    // The server's own refusal of AUTH is quoted when there is one; otherwise the library's text
    // is quoted.
    case CURLE_LOGIN_DENIED:
        return {QCoreApplication::translate("SmtpSubmission", "The server refused the login: %1")
                    .arg(failure.transcript.lastCommand == "AUTH" && failure.transcript.lastReplyIsRefusal()
                             ? failure.transcript.lastReply()
                             : failure.libraryText),
                true};
    default:
        break;
    }
    // The server's own words say it; the library's code name adds nothing.
    if (failure.transcript.lastReplyIsRefusal())
        return {describeRefusal(failure), true};
    // "errno: 104" tells a person nothing more.
    if (failure.code == CURLE_RECV_ERROR || failure.code == CURLE_SEND_ERROR ||
        failure.code == CURLE_GOT_NOTHING)
        return {
            QCoreApplication::translate("SmtpSubmission", "The server closed the connection unexpectedly."),
            true};
    // This is the last resort, which quotes the library's text in the sentence itself.
    return {QCoreApplication::translate("SmtpSubmission", "The connection to the server failed: %1")
                .arg(failure.libraryText),
            true};
}

// Big providers refuse a login with replies of their own; what each wants
// instead is told after the server's words. The enhanced status codes 5.7.30
// and 5.7.139 are Microsoft's; Google's 5.7.8 and 5.7.9 are told apart from
// other servers' by the help page they name or their "gsmtp" tag.
struct ProviderAdvice {
    // The reply code and enhanced status code are joined as "535 5.7.8" and matched at the start
    // of the reply.
    const char* replyCode;
    const char* statusCode;
    bool google;
    const char* text;
};

const char* const GoogleAppPassword = QT_TRANSLATE_NOOP(
    "SmtpSubmission", "Gmail takes an app password here, not the account's password: turn on 2-Step "
                      "Verification for the Google account, make an app password at "
                      "https://myaccount.google.com/apppasswords and type it into the settings as the "
                      "password.");
const char* const MicrosoftNoPassword = QT_TRANSLATE_NOOP(
    "SmtpSubmission", "Microsoft no longer accepts the account's password from mail programs here (or the "
                      "organisation has turned password logins off). The account needs a sign-in through "
                      "Microsoft, which this program does not offer yet; an organisation's administrator "
                      "can allow SMTP AUTH for the mailbox.");

// The first row that matches gives the advice. Rows flagged google apply only when isGoogle()
// holds.
const ProviderAdvice ProviderAdvices[] = {
    {"535", "5.7.8", true, GoogleAppPassword},
    {"534", "5.7.9", true, GoogleAppPassword},
    {"550", "5.7.30", false, MicrosoftNoPassword},
    {"535", "5.7.139", false, MicrosoftNoPassword},
};

bool isGoogle(const SmtpFailure& failure)
{
    // This matches a server name that is or ends in gmail.com, googlemail.com or google.com, with
    // an optional final dot. For example, it matches "smtp.gmail.com" but not "notgmail.com".
    static const QRegularExpression googleHost(QStringLiteral("(^|\\.)(gmail|googlemail|google)\\.com\\.?$"),
                                               QRegularExpression::CaseInsensitiveOption);
    // Any one sign is enough: the help site or the gsmtp tag in the reply, or the configured
    // server name.
    return failure.transcript.lastReply().contains(QLatin1String("support.google.com"),
                                                   Qt::CaseInsensitive) ||
           failure.transcript.lastReply().contains(QLatin1String(" gsmtp"), Qt::CaseInsensitive) ||
           googleHost.match(failure.submission.server).hasMatch();
}

// What the provider that sent this reply wants instead, or empty.
QString providerAdvice(const SmtpFailure& failure)
{
    for (const ProviderAdvice& row : ProviderAdvices) {
        const QString prefix =
            QLatin1String(row.replyCode) + QLatin1Char(' ') + QLatin1String(row.statusCode);
        // The status must not go on with a digit, so "535 5.7.8" does not match "535 5.7.80". A
        // reply that is exactly the prefix matches.
        const bool matches = failure.transcript.lastReply().startsWith(prefix) &&
                             (failure.transcript.lastReply().size() == prefix.size() ||
                              !failure.transcript.lastReply().at(prefix.size()).isDigit());
        if (matches && (!row.google || isGoogle(failure)))
            return translated(row.text);
    }
    return QString();
}

} // namespace

// Bytes arrive in arbitrary chunks, and a line may be split across calls.
void SmtpTranscript::received(const char* data, size_t size)
{
    // The reply to QUIT is ignored, so lastReply keeps the reply that explains the failure.
    if (quitting)
        return;
    // Bytes after the last LF stay in partialLine until a later chunk completes the line.
    partialLine.append(data, qsizetype(size));
    qsizetype end;
    while ((end = partialLine.indexOf('\n')) >= 0) {
        addReplyLine(partialLine.left(end));
        partialLine.remove(0, end + 1);
    }
}

void SmtpTranscript::addReplyLine(QByteArray line)
{
    // trimmed() also drops the CR of the CRLF.
    line = line.trimmed();
    if (line.isEmpty())
        return;
    // The first line after a completed reply starts a new reply. The lines of a multi-line reply
    // build up until its final line.
    if (replyComplete) {
        replyLines.clear();
        replyComplete = false;
    }
    // At most 20 lines of 300 bytes each are kept, but later lines still decide whether the reply
    // is complete.
    if (replyLines.size() < 20)
        replyLines << QString::fromUtf8(line.left(300));
    // A hyphen after the three-digit code marks a continuation. "250-SIZE 100" goes on, "250 OK"
    // ends the reply, and a line shorter than four characters also ends it.
    replyComplete = line.size() < 4 || line.at(3) != '-';
    // Each kept line's text after the code becomes a capability in upper case, the first line's
    // greeting text included.
    if (replyComplete && lastCommand == "EHLO" && line.startsWith("250")) {
        capabilities.clear();
        for (const QString& reply : std::as_const(replyLines))
            capabilities << reply.mid(4).trimmed().toUtf8().toUpper();
    }
}

qint64 SmtpTranscript::sizeLimit() const
{
    // "SIZE 35882577" gives 35882577. A server with no SIZE capability, or a bare or unparsable
    // value, gives 0.
    for (const QByteArray& capability : capabilities) {
        if (capability.startsWith("SIZE "))
            return capability.mid(5).trimmed().toLongLong();
    }
    return 0;
}

void SmtpTranscript::sent(const char* data, size_t size)
{
    // Only the first 512 bytes are inspected. Data that does not start with a known verb, such as
    // message content, leaves the state unchanged.
    const QByteArray line = QByteArray(data, qsizetype(qMin<size_t>(size, 512))).trimmed();
    const qsizetype blank = line.indexOf(' ');
    const QByteArray verb = (blank < 0 ? line : line.left(blank)).toUpper();
    static const QList<QByteArray> verbs{"EHLO", "HELO", "STARTTLS", "AUTH", "MAIL",
                                         "RCPT", "DATA", "QUIT",     "RSET"};
    if (!verbs.contains(verb))
        return;
    // QUIT does not become lastCommand, so lastCommand still names the step that failed.
    if (verb == "QUIT") {
        quitting = true;
        return;
    }
    lastCommand = verb;
    // The argument is cleared for every command, so an address from an earlier MAIL or RCPT is
    // never reported for a later one.
    lastArgument.clear();
    if (verb == "MAIL" || verb == "RCPT") {
        const qsizetype open = line.indexOf('<');
        const qsizetype close = line.indexOf('>', open);
        if (open >= 0 && close > open)
            lastArgument = line.mid(open + 1, close - open - 1);
    }
}

// The code comes from the first line and the texts are joined with blanks. For example, "550-No
// such user" and "550 Rejected" give "550 No such user Rejected".
QString SmtpTranscript::lastReply() const
{
    if (replyLines.isEmpty())
        return QString();
    QString code = replyLines.first().left(3);
    QStringList texts;
    for (const QString& line : replyLines)
        texts << line.mid(4).trimmed();
    return (code + QLatin1Char(' ') + texts.join(QLatin1Char(' '))).trimmed();
}

// A reply starting with 4 (temporary) or 5 (permanent) counts as a refusal; an empty reply does
// not.
bool SmtpTranscript::lastReplyIsRefusal() const
{
    const QString reply = lastReply();
    return !reply.isEmpty() && (reply.at(0) == QLatin1Char('4') || reply.at(0) == QLatin1Char('5'));
}

QString describeSmtpFailure(const SmtpFailure& failure)
{
    // The server has the whole message and has not said whether it took it:
    // it may well be delivered, so a second send could be a duplicate.
    if (failure.transcript.dataEnded && failure.transcript.lastReply().startsWith(QLatin1String("354"))) {
        // This is used when the message data ended and the last reply is the 354 that invited it,
        // so no final reply was seen.
        const QString check = QCoreApplication::translate(
            "SmtpSubmission", "The message may have been delivered: check with the recipients or in "
                              "the server's sent mail before sending it again.");
        // A time-out here waited for the final reply under the stall time-out.
        if (failure.code == CURLE_OPERATION_TIMEDOUT)
            return QCoreApplication::translate("SmtpSubmission",
                                               "The server received the whole message but did not confirm it "
                                               "within %n seconds. ",
                                               nullptr, failure.submission.stallTimeoutSeconds) +
                   check;
        return QCoreApplication::translate(
                   "SmtpSubmission",
                   "The server received the whole message but closed the connection without "
                   "confirming it. ") +
               check;
    }
    // A 530 that mentions TLS while SSL is off means the fix is to turn SSL on, so this case comes
    // before the generic sentences.
    if (!failure.submission.useSSL && failure.transcript.lastReply().startsWith(QLatin1String("530")) &&
        failure.transcript.lastReply().contains(QLatin1String("TLS"), Qt::CaseInsensitive))
        return QCoreApplication::translate(
                   "SmtpSubmission",
                   "The server accepts mail only over a secure connection: turn on SSL in the "
                   "server settings. (%1)")
            .arg(failure.transcript.lastReply());

    // For example, "smtp.example.org port 587", used by the connect and time-out sentences.
    const QString where = QCoreApplication::translate("SmtpSubmission", "%1 port %2")
                              .arg(failure.submission.server)
                              .arg(failure.submission.port);
    const auto [said, saysAll] = describeSentence(failure, where);
    QString sentence = said;
    // Advice is sought only for a refusal, because the provider rows match reply codes.
    if (failure.transcript.lastReplyIsRefusal()) {
        const QString advice = providerAdvice(failure);
        if (!advice.isEmpty())
            sentence += QStringLiteral("\r\n\r\n") + advice;
    }
    // Details are added only when the sentence left out the library's text and that text is not
    // empty.
    if (saysAll || failure.libraryText.isEmpty())
        return sentence;
    return sentence + QStringLiteral("\r\n\r\n") +
           QCoreApplication::translate("SmtpSubmission", "Details: %1").arg(failure.libraryText);
}

QString describeTooLarge(qint64 limit, qint64 size)
{
    // %1 and %2 are formatted byte sizes.
    return QCoreApplication::translate("SmtpSubmission",
                                       "The server takes messages of up to %1; this one is %2, attached "
                                       "files growing by a third on the way. Send fewer or smaller "
                                       "attachments.")
        .arg(ksFormatByteSizeEx(double(limit)), ksFormatByteSizeEx(double(size)));
}

QString describeNonAsciiAddress(const QString& address)
{
    // SMTPUTF8 is the extension that lets a server take addresses outside ASCII.
    return QCoreApplication::translate("SmtpSubmission",
                                       "The address <%1> contains characters outside ASCII, and the server "
                                       "does not take such addresses (it does not offer SMTPUTF8). Use "
                                       "another address or another server.")
        .arg(address);
}
