#pragma once

#include "platform/interfaces/MailAddress.h"
#include "platform/interfaces/MailMessage.h"

#include <memory>

// The mail component (GMime, libcurl and all they bring) is a library of its
// own, loaded once the window is up or when first needed, so none of it
// weighs on the program's start-up.
namespace MailComponent
{

// Loads the library on a thread of its own, once, so that the first send need not wait for it;
// a use meanwhile waits for that load to end. The thread ends before the application object goes.
void loadInBackground();
// Both raise RuntimeError when the library can't be loaded.
std::unique_ptr<MailMessage> createMailMessage();
QList<MailAddress> parseAddressList(const QString& text, const QString& what);

} // namespace MailComponent
