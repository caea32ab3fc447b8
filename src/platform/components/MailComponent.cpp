/*
 * Loads the separate mail library at most once per process and calls into it through two resolved
 * functions. module() does the loading in a function-local static, so the first caller, whether
 * loadInBackground's thread or a real use, does the work while any other caller waits for it to
 * finish. A failed load is kept, so every later use throws the same error. loadInBackground starts
 * that first load early and has the thread joined when the application object is destroyed.
 */
#include "MailComponent.h"

#include "platform/core/RuntimeError.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QLibrary>
#include <dlfcn.h>
#include <thread>

namespace
{

struct Module {
    MailMessage* (*create)() = nullptr;
    void (*parse)(const QString&, const QString&, QList<MailAddress>*) = nullptr;
    QString error;
};

// Beside this library, wherever both were put.
QString modulePath()
{
    // dladdr on a function of this code gives the file it was loaded from; without it, the bare
    // name leaves the search to the dynamic loader.
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&modulePath), &info) == 0 || !info.dli_fname)
        return QStringLiteral("libvellummail.so");
    return QFileInfo(QFile::decodeName(info.dli_fname)).absolutePath() + QStringLiteral("/libvellummail.so");
}

const Module& module()
{
    // The lambda runs once, even with concurrent callers; its result, failure included, is never
    // retried.
    static const Module loaded = [] {
        Module module;
        QLibrary library(modulePath());
        if (!library.load()) {
            module.error = library.errorString();
            return module;
        }
        module.create = reinterpret_cast<decltype(module.create)>(library.resolve("vellumCreateMailMessage"));
        module.parse = reinterpret_cast<decltype(module.parse)>(library.resolve("vellumParseAddressList"));
        // Either missing symbol fails the whole module, with the error text QLibrary gives for it.
        if (!module.create || !module.parse)
            module.error = library.errorString();
        return module;
    }();
    if (!loaded.error.isEmpty())
        throw RuntimeError(
            RuntimeError::ComponentFailure,
            QCoreApplication::translate("MailComponent", "The mail component can't be loaded: %1")
                .arg(loaded.error));
    return loaded;
}

std::jthread& backgroundLoader()
{
    static std::jthread loader;
    return loader;
}

void joinBackgroundLoader()
{
    if (backgroundLoader().joinable())
        backgroundLoader().join();
}

} // namespace

void MailComponent::loadInBackground()
{
    std::jthread& loader = backgroundLoader();
    // Still joinable after the thread finished, since it is joined only at exit, so a second call
    // never starts another load.
    if (loader.joinable())
        return;
    loader = std::jthread([] {
        try {
            // Called only for its side effect of filling the static; any error is dropped here.
            module();
        } catch (const RuntimeError&) {
            // Said again, to the user, where the library is needed.
        }
    });
    // Registered as a Qt post routine, so the thread is joined while the application object is
    // being destroyed rather than at static destruction.
    qAddPostRoutine(joinBackgroundLoader);
}

std::unique_ptr<MailMessage> MailComponent::createMailMessage()
{
    // Takes ownership of the object the library's create function returns.
    return std::unique_ptr<MailMessage>(module().create());
}

QList<MailAddress> MailComponent::parseAddressList(const QString& text, const QString& what)
{
    QList<MailAddress> addresses;
    // The library fills the list through the pointer; on a failed load module() throws before this
    // call.
    module().parse(text, what, &addresses);
    return addresses;
}
