#pragma once

#include <QByteArray>
#include <QString>

// One address as the SMTP envelope needs it, with the text a person typed
// for it (used when naming it in an error).
struct MailAddress {
    QString name;
    QByteArray addrSpec; // ASCII domain (IDN converted), never holds CR or LF; blanks only quoted
    QString typed;
    QString group; // the display name of the group it was listed in, empty outside one
};
