#pragma once
// Where passwords live. Engines keep a password only through GetSecretStore(),
// never in the preferences, a log or a report. The application installs the
// desktop's secret service when one answers, else a store that keeps values in
// memory for the session; tests install recording stores.

#include "foundation/BCFString.h"

#include <functional>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace vexil {

class SecretStore
{
public:
    virtual ~SecretStore();
    // The value kept under key (case-sensitive); nothing when none is kept or the
    // store cannot answer. Any thread.
    virtual std::optional<BCFString> Get(const BCFString& key) = 0;
    // Keeps value under key, replacing an older one; false when the store refused.
    virtual bool Set(const BCFString& key, const BCFString& value) = 0;
    // Forgets what key holds; nothing when it holds nothing.
    virtual void Forget(const BCFString& key) = 0;
    // Whether what it keeps is still there after the program quits (a keyring's
    // is; memory's is not), so a user can be told when a password will be asked again.
    virtual bool KeepsAfterQuit() { return false; }
};

// Values in memory only, lost when the program ends. Thread-safe.
class MemorySecretStore : public SecretStore
{
public:
    std::optional<BCFString> Get(const BCFString& key) override;
    bool Set(const BCFString& key, const BCFString& value) override;
    void Forget(const BCFString& key) override;

private:
    std::mutex mMutex;
    std::map<std::u16string, BCFString> mValues;
};

// A store chosen once, off the calling thread: the factory runs on a thread of its
// own and answers the preferred store, or nullptr when none answers (it may block
// for as long as its service takes to time out). Until the choice is made, every
// call waits for it; a factory that answers nullptr or throws leaves the memory store.
class SecretStoreSelector : public SecretStore
{
public:
    using Factory = std::function<std::unique_ptr<SecretStore>()>;

    explicit SecretStoreSelector(Factory factory);
    // Waits for the choice.
    ~SecretStoreSelector() override;
    SecretStoreSelector(const SecretStoreSelector&) = delete;
    SecretStoreSelector& operator=(const SecretStoreSelector&) = delete;

    std::optional<BCFString> Get(const BCFString& key) override;
    bool Set(const BCFString& key, const BCFString& value) override;
    void Forget(const BCFString& key) override;
    // Waits for the choice.
    bool KeepsAfterQuit() override;

    // Waits for the choice; true when the preferred store was taken.
    bool UsesPreferredStore();

private:
    SecretStore& Chosen();

    MemorySecretStore mMemory;
    std::unique_ptr<SecretStore> mPreferred;
    std::shared_future<void> mChoice;
    std::thread mChooser;
};

// The installed store; by default a process-wide memory store. Any thread.
SecretStore& GetSecretStore();
// Installs a store the caller keeps alive until it is replaced; nullptr restores the default.
void SetSecretStore(SecretStore* store);

} // namespace vexil
