#pragma once

#include <QString>

// A submission server as a lookup proposes it. Implicit TLS means port 465
// with SSL ticked; any other port is STARTTLS, as the send does it.
struct SubmissionSettings {
    QString host;
    int port = 0;
    bool implicitTls = false;
    QString userName; // empty: the whole address

    bool operator==(const SubmissionSettings&) const = default;
};
