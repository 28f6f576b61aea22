#pragma once
#include <QString>
#include <memory>
#include <optional>

// The passwords of the settings (database server, notice server) kept in the
// operating system's credential store (the Secret Service on Linux, the
// credential manager on Windows) instead of the settings file.
namespace Secrets {

class Store
{
public:
    virtual ~Store() = default;
    // nullopt: no such entry, or no store to ask
    virtual std::optional<QString> read(const QString &key) = 0;
    // false: no store to keep it (a headless machine)
    virtual bool write(const QString &key, const QString &value) = 0;
};

// The system's store (through QtKeychain) unless replaced (tests).
Store &store();
void setStore(std::shared_ptr<Store> s);

} // namespace Secrets
