#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <atomic>
#include <functional>

// Everything one SMTP submission needs. The data is sent as is; the
// transport does the dot-stuffing.
struct SmtpSubmission {
    QString server; // as checkSmtpServer gives it back
    int port = 0;
    bool useSSL = false; // port 465: TLS from the start; any other port: STARTTLS required
    QString userName;
    QString password;
    // An OAuth2 bearer token that signs in in place of the password; empty: the password.
    QString accessToken;
    QByteArray mailFrom;
    QList<QByteArray> recipients;
    // The message, in order: the next bytes, 0 at the end, -1 to give up
    // without the server accepting anything. May wait for bytes still being written.
    std::function<qint64(char* buffer, qint64 maxSize)> read;
    // What read() gives in all, declared to a server that offers SIZE; -1 when not known. The
    // transfer ends after that many bytes. Called on the transfer's thread before it starts; may wait.
    std::function<qint64()> size;
    QString caCertificateFile; // empty: the system's store
    int connectTimeoutSeconds = 30;
    int stallTimeoutSeconds = 60;
    // Set (by the event loop the send runs, on the caller's thread) to stop the
    // transfer within about a second; nothing: only a quit stops it early.
    const std::atomic<bool>* cancel = nullptr;
    // Told, when the send fails, whether the server may have the whole message
    // all the same (the data went out, its answer is missing); may be nothing.
    bool* mayHaveBeenDelivered = nullptr;
};

// The server's name as a URL holds it (brackets around an IPv6 address). Raises RuntimeError
// for a server name or port that can't be used.
QString checkSmtpServer(const QString& server, int port);

// Blocks until the server accepted the message, running the Qt event loop
// meanwhile. Raises RuntimeError with what went wrong.
void submitMail(const SmtpSubmission& submission);
