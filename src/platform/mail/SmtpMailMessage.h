/*
 * Keeps the settings and text of one mail message as the setters give them, and turns them into a
 * submission only when send() runs. send() first clears the source and the delivery flag, and
 * fills the source only once the server accepted the message. cancel() may come while send() runs,
 * so the flag it sets is atomic and is read on the transfer's thread.
 */
#pragma once

#include "MimeMessage.h"
#include "platform/interfaces/MailMessage.h"

#include <QStringList>
#include <atomic>

// The mail message: built with GMime, submitted over SMTP with libcurl.
class SmtpMailMessage : public MailMessage
{
public:
    struct Options {
        QString caCertificateFile; // empty: the system's trusted certificates
        int connectTimeoutSeconds = 30;
        // Used both as the wait for each server reply and as how long the transfer may stay under
        // one byte a second.
        int stallTimeoutSeconds = 60;
        QString spoolFolder; // empty: the data folder, else the temporary folder
    };

    SmtpMailMessage();
    explicit SmtpMailMessage(Options options);

    void send() override;
    void cancel() override { m_cancel = true; }
    bool mayHaveBeenDelivered() const override { return m_mayHaveBeenDelivered; }
    // Empty after a failed send().
    MessageSource source() const override { return m_source; }
    void setMailer(const QString& mailer) override { m_mailer = mailer; }
    void addAttachment(const QString& path) override;
    void setUseSSL(bool useSSL) override { m_useSSL = useSSL; }
    void setPort(int port) override { m_port = port; }
    void setServer(const QString& server) override { m_server = server; }
    void setBody(const QString& body) override { m_body = body; }
    void setPassword(const QString& password) override { m_password = password; }
    void setUserName(const QString& userName) override { m_userName = userName; }
    void setAccessToken(const QString& accessToken) override { m_accessToken = accessToken; }
    void setSubject(const QString& subject) override { m_subject = subject; }
    void setTo(const QString& to) override { m_to = to; }
    void setFrom(const QString& from) override { m_from = from; }

    const QStringList& attachments() const { return m_attachments; }

private:
    Options m_options;
    QString m_mailer;
    QStringList m_attachments;
    bool m_useSSL = false;
    // Zero is refused by send(), so a port must be set first.
    int m_port = 0;
    QString m_server;
    QString m_body;
    QString m_password;
    QString m_userName;
    QString m_accessToken;
    QString m_subject;
    QString m_to;
    QString m_from;
    MessageSource m_source;
    std::atomic<bool> m_cancel = false;
    bool m_mayHaveBeenDelivered = false;
};
