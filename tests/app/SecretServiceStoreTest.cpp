/*
 * Stores, reads back and forgets a password, first on a store connected directly, then through the
 * installed one that GetSecretStore() returns.
 */
#include "app/SecretServiceStore.h"

#include <gtest/gtest.h>

namespace vexil {
namespace {

// Only where the desktop's Secret Service answers (never on build machines).
TEST(SecretServiceStoreTest, KeepsAndForgetsAPasswordWhereAServiceAnswers)
{
    std::unique_ptr<SecretStore> store = SecretServiceStore::Connect();
    if (!store)
        GTEST_SKIP() << "no Secret Service answers";
    const BCFString key("VexilTestPassword");
    // The escaped bytes are é in UTF-8, so text beyond ASCII must come back unchanged.
    ASSERT_TRUE(store->Set(key, BCFString("pw \xC3\xA9")));
    EXPECT_EQ(store->Get(key)->ToUTF8(), BCFString("pw \xC3\xA9").ToUTF8());
    store->Forget(key);
    EXPECT_FALSE(store->Get(key).has_value());
}

// Nothing skips here, so Set must succeed even where Connect() yields no store.
TEST(SecretServiceStoreTest, TheInstalledStoreServesAndIsRemovedAtTheEnd)
{
    {
        // Holding this handle spans the block; its release precedes the last check.
        const std::shared_ptr<void> installed = InstallDesktopSecretStore();
        const BCFString key("VexilTestPassword");
        ASSERT_TRUE(GetSecretStore().Set(key, BCFString("pw")));
        EXPECT_EQ(GetSecretStore().Get(key)->ToUTF8(), "pw");
        GetSecretStore().Forget(key);
    }
    EXPECT_FALSE(GetSecretStore().Get(BCFString("VexilTestPassword")).has_value());
}

} // namespace
} // namespace vexil
