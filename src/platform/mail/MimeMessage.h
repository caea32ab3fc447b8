#pragma once

#include "AddressList.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

class MessageSpool;

// The message, CRLF line ends, ready to submit as is.
class MimeMessage
{
public:
    struct Content {
        MailAddress from;
        QList<MailAddress> to;
        QString subject;
        QString body;
        QString mailer;
        QStringList attachments;
    };

    // Puts the message together: the attached files are opened and typed, their bytes not yet read.
    // Raises RuntimeError when an attachment can't be opened.
    explicit MimeMessage(const Content& content);
    ~MimeMessage();
    MimeMessage(const MimeMessage&) = delete;
    MimeMessage& operator=(const MimeMessage&) = delete;

    // The exact size write() gives, known without encoding the attached files: base64 turns each
    // 57 octets into a line of 76 characters and a line break.
    qint64 size() const { return m_size; }

    // Writes the message into the spool, attachments read from disk as it goes.
    // Raises RuntimeError when an attachment can't be read or the spool can't be written.
    void write(MessageSpool& spool);

private:
    struct Parts;
    std::unique_ptr<Parts> m_parts;
    qint64 m_size = 0;
};

// Mail text holds no bare CR or LF: every line break becomes CRLF.
QByteArray canonicalText(const QString& text);
// Header texts stay one line: each line break becomes one blank.
QString singleLine(const QString& text);
