#pragma once
// Passwords kept by the desktop's Secret Service (the user's keyring), reached over
// D-Bus. Every call may block until the bus answers or times out, so the store is
// chosen off the main thread at start-up (SecretStoreSelector).

#include "foundation/SecretStore.h"

#include <memory>

namespace vexil {

class SecretServiceStore : public SecretStore
{
public:
    // A store when a Secret Service answers on the session bus; nullptr otherwise.
    static std::unique_ptr<SecretStore> Connect();

    std::optional<BCFString> Get(const BCFString& key) override;
    bool Set(const BCFString& key, const BCFString& value) override;
    void Forget(const BCFString& key) override;
    bool KeepsAfterQuit() override { return true; }

private:
    SecretServiceStore() = default;
};

// Installs a selector that takes the Secret Service when one answers, else keeps
// passwords in memory for the session; the selector lives until the returned
// object is destroyed, which restores the default store.
std::shared_ptr<void> InstallDesktopSecretStore();

} // namespace vexil
