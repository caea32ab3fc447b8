#include "settings/AutoconfigDocument.h"

#include <cstdlib>

// An autoconfig document comes from whoever answers for a domain. Any bytes
// are read as nothing or as a server the send can use as it stands.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const std::optional<SubmissionSettings> settings =
        AutoconfigDocument::read(bytes, QStringLiteral("ann@example.org"));
    if (!settings)
        return 0;
    if (settings->host.isEmpty() || settings->port < 1 || settings->port > 65535 || settings->port == 25)
        std::abort();
    if (settings->implicitTls != (settings->port == 465))
        std::abort();
    for (const QChar character : settings->host) {
        if (character.unicode() > 0x7f ||
            !(character.isLetterOrNumber() || character == u'.' || character == u'-'))
            std::abort();
    }
    // Reading is a function of the bytes alone.
    if (AutoconfigDocument::read(bytes, QStringLiteral("ann@example.org")) != settings)
        std::abort();
    return 0;
}
