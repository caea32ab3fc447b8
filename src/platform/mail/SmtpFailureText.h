#pragma once

#include "SmtpSubmission.h"

#include <QByteArray>
#include <QString>
#include <curl/curl.h>

// What is known of a failed submission when it is told to the user.
struct SmtpFailure {
    const SmtpSubmission& submission; // what was tried: server, port, SSL, time-outs
    CURLcode code = CURLE_OK;
    QString libraryText{}; // the transport's own words
    QString reply{};       // the server's last reply, "535 5.7.8 Authentication failed", or empty
    bool replyIsRefusal = false;
    bool greeted = false;      // the server said anything at all
    QByteArray lastCommand{};  // "EHLO", "MAIL", …; empty before the first
    QByteArray lastArgument{}; // the address of a MAIL or RCPT
    bool dataEnded = false;    // the whole message went out
    bool tlsStarted = false;   // a TLS handshake began
    bool connected = false;    // the TCP connection stood
    bool secured = false;      // the TLS connection stood
    int systemError = 0;       // errno of a failed connect, or 0
    qint64 uploadedBytes = 0;  // what the server was given of the message
    qint64 messageSize = -1;   // the whole message's, when known
    QString host{};            // as the transport was given it
};

// What went wrong and what to check, in words a person can act on.
QString describeSmtpFailure(const SmtpFailure& failure);

// A message larger than the server's SIZE limit, both in bytes.
QString describeTooLarge(qint64 limit, qint64 size);
// An address with characters outside ASCII, to a server that does not offer SMTPUTF8.
QString describeNonAsciiAddress(const QString& address);
