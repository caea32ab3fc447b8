// GLib's headers name a struct member "signals", which Qt's headers define as a macro.
#include <libsecret/secret.h>

#include "SecretServicePasswordStore.h"

#include <QByteArray>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace
{

// Built once on first use and returned by reference, so libsecret always gets the same schema
// object; the entry with a null name ends the attribute list, and the trailing fields are reserved
// slots left zero.
const SecretSchema& accountSchema()
{
    // Matched by attributes alone: items made by msmtp or secret-tool carry other schema names.
    static const SecretSchema schema = {"org.tessaline.Vellum.Password",
                                        SECRET_SCHEMA_DONT_MATCH_NAME,
                                        {{"host", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                         {"service", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                         {"user", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                         {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
                                        0,
                                        nullptr,
                                        nullptr,
                                        nullptr,
                                        nullptr,
                                        nullptr,
                                        nullptr,
                                        nullptr};
    return schema;
}

// The fixed value of the service attribute on every item this store reads, writes or clears.
const char* const Service = "smtp";

// Holds the account's host and user name as UTF-8 bytes, made on the calling thread and captured
// by value, so the worker thread reads its own copy even after the caller has returned.
struct Attributes {
    explicit Attributes(const PasswordAccount& account)
        : host(account.server.toUtf8()), user(account.userName.toUtf8())
    {
    }
    QByteArray host;
    QByteArray user;
};

// Runs a blocking libsecret call on a thread of its own and waits for it at
// most the given time; then cancels it and leaves it to end on its own, so a
// stalled bus never holds up the caller longer.
template <typename Result>
std::optional<Result> runWithin(std::chrono::milliseconds limit, std::function<Result(GCancellable*)> call)
{
    struct Shared {
        std::mutex mutex;
        std::condition_variable done;
        std::optional<Result> result;
    };
    // Shared stays alive until both the caller and the worker have let go of it, so a worker that
    // finishes after a timeout still writes into live memory.
    const auto shared = std::make_shared<Shared>();
    GCancellable* const cancellable = g_cancellable_new();
    // g_cancellable_new gives one reference and this adds a second: the worker drops one and the
    // caller the other, so the cancellable lives until both are done with it.
    g_object_ref(cancellable);
    std::thread([shared, cancellable, call = std::move(call)] {
        Result result = call(cancellable);
        g_object_unref(cancellable);
        const std::lock_guard lock(shared->mutex);
        shared->result = std::move(result);
        shared->done.notify_all();
    }).detach();
    std::unique_lock lock(shared->mutex);
    // The predicate guards against spurious wake-ups; answered is false only when the limit passed
    // with no result, and then result is empty.
    const bool answered = shared->done.wait_for(lock, limit, [&] { return shared->result.has_value(); });
    std::optional<Result> result = shared->result;
    lock.unlock();
    // Cancelling asks the blocked libsecret call to give up; any late result it still stores in
    // Shared is never read.
    if (!answered)
        g_cancellable_cancel(cancellable);
    g_object_unref(cancellable);
    return result;
}

} // namespace

PasswordStore::Lookup SecretServicePasswordStore::read(const PasswordAccount& account)
{
    const Attributes attributes(account);
    const std::optional<Lookup> lookup = runWithin<Lookup>(ReadTime, [attributes](GCancellable* cancellable) {
        GError* error = nullptr;
        gchar* const password = secret_password_lookup_sync(&accountSchema(), cancellable, &error, "host",
                                                            attributes.host.constData(), "service", Service,
                                                            "user", attributes.user.constData(), nullptr);
        Lookup result;
        // A libsecret error becomes Unavailable, no error and no password becomes NotFound, and a
        // call still running when ReadTime ends becomes NoAnswer.
        if (error) {
            g_error_free(error);
            result.status = Unavailable;
        } else if (!password) {
            result.status = NotFound;
        } else {
            result.status = Found;
            result.password = QString::fromUtf8(password);
            secret_password_free(password);
        }
        return result;
    });
    return lookup.value_or(Lookup{NoAnswer, QString()});
}

PasswordStore::Status SecretServicePasswordStore::write(const PasswordAccount& account,
                                                        const QString& password)
{
    const Attributes attributes(account);
    // The label is only what a keyring manager shows, e.g. "Vellum: me on mail.example.org";
    // lookups never match on it.
    const QByteArray label =
        QStringLiteral("Vellum: %1 on %2").arg(account.userName, account.server).toUtf8();
    const QByteArray secret = password.toUtf8();
    const std::optional<Status> status =
        runWithin<Status>(WriteTime, [attributes, label, secret](GCancellable* cancellable) {
            GError* error = nullptr;
            const gboolean stored = secret_password_store_sync(
                &accountSchema(), SECRET_COLLECTION_DEFAULT, label.constData(), secret.constData(),
                cancellable, &error, "host", attributes.host.constData(), "service", Service, "user",
                attributes.user.constData(), nullptr);
            if (error)
                g_error_free(error);
            // Found here means the item was stored; any failure libsecret reports is Unavailable.
            return stored ? Found : Unavailable;
        });
    return status.value_or(NoAnswer);
}

PasswordStore::Status SecretServicePasswordStore::remove(const PasswordAccount& account)
{
    const Attributes attributes(account);
    const std::optional<Status> status =
        runWithin<Status>(WriteTime, [attributes](GCancellable* cancellable) {
            GError* error = nullptr;
            secret_password_clear_sync(&accountSchema(), cancellable, &error, "host",
                                       attributes.host.constData(), "service", Service, "user",
                                       attributes.user.constData(), nullptr);
            // Found means the clear call reported no error, whether or not a matching item
            // existed.
            if (!error)
                return Found;
            g_error_free(error);
            return Unavailable;
        });
    return status.value_or(NoAnswer);
}
