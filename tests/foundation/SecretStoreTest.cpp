#include "foundation/SecretStore.h"

#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>
#include <thread>

namespace vexil {
namespace {

TEST(SecretStoreTest, TheMemoryStoreKeepsReplacesAndForgets)
{
    MemorySecretStore store;
    EXPECT_FALSE(store.Get(BCFString("k")).has_value());
    EXPECT_TRUE(store.Set(BCFString("k"), BCFString("one")));
    EXPECT_TRUE(store.Set(BCFString("k"), BCFString("two")));
    EXPECT_FALSE(store.Get(BCFString("K")).has_value());   // keys are case-sensitive
    EXPECT_EQ(store.Get(BCFString("k"))->ToUTF8(), "two");
    store.Forget(BCFString("k"));
    store.Forget(BCFString("k"));
    EXPECT_FALSE(store.Get(BCFString("k")).has_value());
}

// Answers only what the test put in, so the test sees which store served.
class CannedStore : public SecretStore
{
public:
    std::optional<BCFString> Get(const BCFString&) override { return BCFString("from service"); }
    bool Set(const BCFString&, const BCFString&) override { return false; }
    void Forget(const BCFString&) override {}
};

TEST(SecretStoreTest, TheSelectorFallsBackToMemoryWhenNoServiceAnswers)
{
    struct Case
    {
        const char* name;
        SecretStoreSelector::Factory factory;
    };
    const Case cases[] = {
        {"no service", [] { return std::unique_ptr<SecretStore>(); }},
        {"service fails", []() -> std::unique_ptr<SecretStore> { throw std::runtime_error("no bus"); }},
        {"no factory", nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SecretStoreSelector selector(c.factory);
        EXPECT_FALSE(selector.UsesPreferredStore());
        EXPECT_FALSE(selector.Get(BCFString("k")).has_value());
        EXPECT_TRUE(selector.Set(BCFString("k"), BCFString("v")));
        EXPECT_EQ(selector.Get(BCFString("k"))->ToUTF8(), "v");
    }
}

TEST(SecretStoreTest, TheSelectorWaitsForASlowServiceAndThenUsesIt)
{
    SecretStoreSelector selector([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        return std::unique_ptr<SecretStore>(new CannedStore);
    });
    EXPECT_EQ(selector.Get(BCFString("k"))->ToUTF8(), "from service");
    EXPECT_FALSE(selector.Set(BCFString("k"), BCFString("v")));
    EXPECT_TRUE(selector.UsesPreferredStore());
}

TEST(SecretStoreTest, TheInstalledStoreServesUntilRemoved)
{
    MemorySecretStore mine;
    SetSecretStore(&mine);
    GetSecretStore().Set(BCFString("k"), BCFString("v"));
    SetSecretStore(nullptr);
    EXPECT_EQ(mine.Get(BCFString("k"))->ToUTF8(), "v");
    EXPECT_FALSE(GetSecretStore().Get(BCFString("k")).has_value());
}

} // namespace
} // namespace vexil
