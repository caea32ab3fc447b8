#pragma once

#include "SmtpSubmission.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <curl/curl.h>

// What the server said last and what it was answering: the one record of a
// submission, kept while it runs and told when it fails. Outgoing lines are
// only looked at for their verb: an AUTH line holds the password.
struct SmtpTranscript {
    QByteArray partialLine;
    QStringList replyLines;
    bool replyComplete = true;
    QByteArray lastCommand;         // "EHLO", "MAIL", …; empty before the first
    QByteArray lastArgument;        // the address of a MAIL or RCPT
    bool quitting = false;          // what follows QUIT says nothing about the failure
    bool dataEnded = false;         // the whole message went out; only the server's answer to it is missing
    bool tlsStarted = false;        // a TLS handshake began: the TCP connection stands
    QList<QByteArray> capabilities; // the last EHLO reply's lines: "SIZE 1048576", "SMTPUTF8", …
    qint64 messageSize = -1;        // as declared, -1 when not known

    void received(const char* data, size_t size);
    void sent(const char* data, size_t size);
    // The server's SIZE limit: 0 when it has none or did not say.
    qint64 sizeLimit() const;
    // "535 5.7.8 Authentication credentials invalid", or empty.
    QString lastReply() const;
    bool lastReplyIsRefusal() const;
    bool greeted() const { return !replyLines.isEmpty(); } // the server said anything at all

private:
    void addReplyLine(QByteArray line);
};

// What is known of a failed submission when it is told to the user.
struct SmtpFailure {
    const SmtpSubmission& submission; // what was tried: server, port, SSL, time-outs
    const SmtpTranscript& transcript; // what was said
    CURLcode code = CURLE_OK;
    QString libraryText{};    // the transport's own words
    bool connected = false;   // the TCP connection stood
    bool secured = false;     // the TLS connection stood
    int systemError = 0;      // errno of a failed connect, or 0
    qint64 uploadedBytes = 0; // what the server was given of the message
};

// What went wrong and what to check, in words a person can act on.
QString describeSmtpFailure(const SmtpFailure& failure);

// A message larger than the server's SIZE limit, both in bytes.
QString describeTooLarge(qint64 limit, qint64 size);
// An address with characters outside ASCII, to a server that does not offer SMTPUTF8.
QString describeNonAsciiAddress(const QString& address);
