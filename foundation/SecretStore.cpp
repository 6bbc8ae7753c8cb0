/*
 * Keeps values by key behind a process-wide seam, either in a mutex-guarded map or in a store
 * picked on a background thread. The selector's constructor starts that thread and returns at
 * once. Later calls wait on one shared future, then go to the preferred store or, without one, to
 * memory.
 */
#include "foundation/SecretStore.h"

#include "foundation/InstalledSeam.h"

namespace vexil {

namespace {
InstalledSeam<SecretStore, MemorySecretStore> gSecretStore;

std::u16string KeyOf(const BCFString& key)
{
    return std::u16string(key.View());
}
} // namespace

SecretStore::~SecretStore() = default;

std::optional<BCFString> MemorySecretStore::Get(const BCFString& key)
{
    std::lock_guard lock(mMutex);
    auto found = mValues.find(KeyOf(key));
    if (found == mValues.end())
        return std::nullopt;
    return found->second;
}

bool MemorySecretStore::Set(const BCFString& key, const BCFString& value)
{
    std::lock_guard lock(mMutex);
    mValues[KeyOf(key)] = value;
    return true;
}

void MemorySecretStore::Forget(const BCFString& key)
{
    std::lock_guard lock(mMutex);
    mValues.erase(KeyOf(key));
}

SecretStoreSelector::SecretStoreSelector(Factory factory)
{
    auto done = std::make_shared<std::promise<void>>();
    mChoice = done->get_future().share();
    mChooser = std::thread([this, factory = std::move(factory), done] {
        try
        {
            if (factory)
                mPreferred = factory();
        }
        catch (...)
        {
            mPreferred.reset();
        }
        // Reached on success, on a null answer and after a throw alike, so waiters wake in each
        // case. It follows the last write to mPreferred, which is what lets other threads read
        // that pointer without a lock.
        done->set_value();
    });
}

SecretStoreSelector::~SecretStoreSelector()
{
    // The thread writes through this, so it must end before the members go; destroying a joinable
    // std::thread would also end the program.
    if (mChooser.joinable())
        mChooser.join();
}

SecretStore& SecretStoreSelector::Chosen()
{
    mChoice.wait();
    return mPreferred ? *mPreferred : static_cast<SecretStore&>(mMemory);
}

std::optional<BCFString> SecretStoreSelector::Get(const BCFString& key)
{
    return Chosen().Get(key);
}

bool SecretStoreSelector::Set(const BCFString& key, const BCFString& value)
{
    return Chosen().Set(key, value);
}

void SecretStoreSelector::Forget(const BCFString& key)
{
    Chosen().Forget(key);
}

bool SecretStoreSelector::KeepsAfterQuit()
{
    return UsesPreferredStore() && mPreferred->KeepsAfterQuit();
}

bool SecretStoreSelector::UsesPreferredStore()
{
    mChoice.wait();
    return mPreferred != nullptr;
}

SecretStore& GetSecretStore()
{
    return gSecretStore.Get();
}

void SetSecretStore(SecretStore* store)
{
    gSecretStore.Set(store);
}

} // namespace vexil
