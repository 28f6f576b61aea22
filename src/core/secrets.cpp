/*
 * Gives Secrets::store() a backing: by default a store that runs one QtKeychain job under a fixed
 * service name per read or write, blocking in a local event loop until the job finishes;
 * setStore() swaps in another.
 */
#include "core/secrets.h"

#include <QEventLoop>
#include <qt6keychain/keychain.h>

namespace Secrets {

namespace {

constexpr const char *kService = "nurisales";

// One job of QtKeychain, waited for: the store answers at once, or says it
// is not there.
class Keychain : public Store
{
    static bool run(QKeychain::Job &job, const QString &key)
    {
        // The job is a stack object, so it must not delete itself when it finishes.
        job.setAutoDelete(false);
        job.setKey(key);
        QEventLoop loop;
        QObject::connect(&job, &QKeychain::Job::finished, &loop, &QEventLoop::quit);
        job.start();
        // User input is held back while waiting, but other queued events still run inside this
        // loop.
        loop.exec(QEventLoop::ExcludeUserInputEvents);
        // Any error, a missing entry among them, reads as failure.
        return job.error() == QKeychain::NoError;
    }

public:
    std::optional<QString> read(const QString &key) override
    {
        QKeychain::ReadPasswordJob job(QString::fromLatin1(kService));
        if (!run(job, key))
            return std::nullopt;
        return job.textData();
    }
    bool write(const QString &key, const QString &value) override
    {
        QKeychain::WritePasswordJob job(QString::fromLatin1(kService));
        job.setTextData(value);
        return run(job, key);
    }
};

std::shared_ptr<Store> &current()
{
    static std::shared_ptr<Store> s = std::make_shared<Keychain>();
    return s;
}

} // namespace

Store &store() { return *current(); }
// Passing null restores the default keychain store.
void setStore(std::shared_ptr<Store> s) { current() = s ? std::move(s) : std::make_shared<Keychain>(); }

} // namespace Secrets
