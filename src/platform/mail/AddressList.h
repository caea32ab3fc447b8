#pragma once

#include "platform/interfaces/MailAddress.h"

#include <QList>
#include <QString>

// Parses a person's address list: comma or semicolon separated, display
// names allowed, groups ("friends: a@example.org, b@example.org;") giving
// their members; an empty group gives none. Raises RuntimeError naming an address that does not parse,
// for an empty list and for text holding a line break. `what` names the
// field in the error: "sender", else "recipient".
QList<MailAddress> parseAddressList(const QString& text, const QString& what);

// The same list as the header shows it: an empty group ("undisclosed-recipients:;") is kept, in its
// place, as an entry with the group's name and no address.
QList<MailAddress> parseAddressHeader(const QString& text, const QString& what);
