#pragma once

#include "SubmissionSettings.h"

#include <QString>
#include <optional>

// The submission servers of well-known mail providers, kept as data in
// ProviderTable.cpp with the page each fact comes from. It answers offline.
namespace ProviderTable
{

// What the provider asks of a mail program besides the server.
enum class Requirement {
    Nothing,
    AppPassword,     // the account's own password is refused; an app password works
    NoPasswordLogin, // the provider refuses password logins from mail programs
};

struct Provider {
    const char* name; // "Gmail"
    SubmissionSettings settings;
    Requirement requirement;
};

// The provider whose mail domain this is ("gmail.com"), if known.
std::optional<Provider> forDomain(const QString& domain);
// The provider that runs this mail exchanger ("alt1.gmail-smtp-in.l.google.com"),
// for domains of their own that a provider hosts.
std::optional<Provider> forMailExchanger(const QString& host);

} // namespace ProviderTable
