#include "foundation/BUPrefs.h"
#include "foundation/PrefsStore.h"
#include "foundation/ProcessContext.h"
#include "tests/foundation/TestEnvironment.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <string>

namespace fs = std::filesystem;

namespace {

std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteFile(const fs::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

ino_t Inode(const fs::path& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? info.st_ino : 0;
}

class PrefsStoreTest : public vexil::test::TestEnvironment
{
};

} // namespace

TEST_F(PrefsStoreTest, ValuesSurviveSynchronizeAndRestart)
{
    BUPrefs::SaveLong("Count", 42);
    BUPrefs::SaveString("Name", BCFString(u"Caf\u00E9"));
    EXPECT_TRUE(BUPrefs::Synchronize());
    EXPECT_EQ(Environment().Context().GetPrefs().GetPath(), Environment().PreferencesFile());

    Environment().RecreateContext();
    int32_t count = 0;
    BCFString name;
    EXPECT_TRUE(BUPrefs::LoadLong("Count", count));
    EXPECT_TRUE(BUPrefs::LoadString("Name", name));
    EXPECT_EQ(count, 42);
    EXPECT_EQ(name.View(), u"Caf\u00E9");
}

TEST_F(PrefsStoreTest, ValuesNotSynchronizedAreLostOnRestart)
{
    BUPrefs::SaveLong("Count", 42);
    Environment().RecreateContext();
    int32_t count = -9999;
    EXPECT_FALSE(BUPrefs::LoadLong("Count", count));
    EXPECT_FALSE(fs::exists(Environment().PreferencesFile()));
}

TEST_F(PrefsStoreTest, SynchronizeWithoutChangeLeavesTheFileAlone)
{
    BUPrefs::SaveLong("Count", 42);
    BUPrefs::SaveBoolean("Flag", true);
    ASSERT_TRUE(BUPrefs::Synchronize());
    const std::string before = ReadFile(Environment().PreferencesFile());
    const ino_t inode = Inode(Environment().PreferencesFile());

    // The same values again, then a restart that changes nothing: no rewrite
    // (a rewrite would rename a new file, with a new inode, into place).
    BUPrefs::SaveLong("Count", 42);
    BUPrefs::SaveBoolean("Flag", true);
    EXPECT_FALSE(Environment().Context().GetPrefs().IsDirty());
    EXPECT_TRUE(BUPrefs::Synchronize());
    Environment().RecreateContext();
    EXPECT_TRUE(BUPrefs::Synchronize());

    EXPECT_EQ(ReadFile(Environment().PreferencesFile()), before);
    EXPECT_EQ(Inode(Environment().PreferencesFile()), inode);

    BUPrefs::SaveLong("Count", 43);
    EXPECT_TRUE(BUPrefs::Synchronize());
    EXPECT_NE(ReadFile(Environment().PreferencesFile()), before);
}

TEST_F(PrefsStoreTest, UnreadableFilesAreSetAsideAndTheStoreStartsEmpty)
{
    const struct
    {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"corrupt", "<?xml version=\"1.0\"?><plist><dict><key>A</key>"},
        {"foreign", "<plist><array><integer>1</integer></array></plist>"},
        {"not a plist", std::string("\x00\x01\x02", 3)},
    };
    const fs::path file = Environment().PreferencesFile();
    int n = 0;
    for (const auto& c : cases)
    {
        ++n;
        WriteFile(file, c.bytes);
        const fs::path aside = file.parent_path() / (file.filename().string() + " (damaged " + std::to_string(n) + ")");

        testing::internal::CaptureStdout();
        Environment().RecreateContext();
        const std::string log = testing::internal::GetCapturedStdout();

        EXPECT_NE(log.find(aside.filename().string()), std::string::npos) << c.name << ": " << log;
        EXPECT_FALSE(fs::exists(file)) << c.name;
        EXPECT_EQ(ReadFile(aside), c.bytes) << c.name;
        int32_t value = -9999;
        EXPECT_FALSE(BUPrefs::LoadLong("A", value)) << c.name;
        EXPECT_EQ(value, -9999) << c.name;
    }

    // The store works on: a new file is written beside the damaged ones.
    BUPrefs::SaveLong("A", 1);
    EXPECT_TRUE(BUPrefs::Synchronize());
    Environment().RecreateContext();
    int32_t value = 0;
    EXPECT_TRUE(BUPrefs::LoadLong("A", value));
    EXPECT_EQ(value, 1);
}

TEST_F(PrefsStoreTest, ContextObjectsAreMadeOnceAndEndWithTheContext)
{
    struct Counter
    {
        int value = 0;
    };
    vexil::ProcessContext& context = Environment().Context();
    context.Get<Counter>().value = 5;
    EXPECT_EQ(&context.Get<Counter>(), &context.Get<Counter>());
    EXPECT_EQ(context.Get<Counter>().value, 5);
    EXPECT_EQ(&vexil::ProcessContext::Current(), &context);
    EXPECT_EQ(context.GetConfigHome(), Environment().ConfigHome());
    EXPECT_EQ(context.GetApplicationDataFolder(), Environment().DataHome() / "Vexil");

    Environment().RecreateContext();
    EXPECT_EQ(vexil::ProcessContext::Current().Get<Counter>().value, 0);
}

TEST_F(PrefsStoreTest, AFileThatCannotBeMovedAsideIsNeverOverwritten)
{
    // The name leaves no room for " (damaged 1)", so the rename fails.
    const fs::path file = Environment().ConfigHome() / std::string(250, 'p');
    WriteFile(file, "junk");
    testing::internal::CaptureStdout();
    vexil::PrefsStore store(file);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("could not be moved aside"), std::string::npos);

    store.Set("A", vexil::PrefValue(1));
    EXPECT_FALSE(store.Synchronize());
    EXPECT_EQ(ReadFile(file), "junk");
}

TEST_F(PrefsStoreTest, AFileWeMayNotReadIsReportedAndLeftInPlace)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "root reads a file of mode 000";
    const fs::path file = Environment().PreferencesFile();
    BUPrefs::SaveLong("A", 7);
    ASSERT_TRUE(BUPrefs::Synchronize());
    const std::string saved = ReadFile(file);
    ASSERT_EQ(::chmod(file.c_str(), 0), 0);

    testing::internal::CaptureStdout();
    Environment().RecreateContext();
    testing::internal::GetCapturedStdout();
    const std::string problem = vexil::ProcessContext::Current().GetPrefs().GetLoadProblem();
    EXPECT_NE(problem.find(file.string()), std::string::npos) << problem;
    EXPECT_NE(problem.find("Permission denied"), std::string::npos) << problem;
    BUPrefs::SaveLong("A", 8);
    EXPECT_FALSE(BUPrefs::Synchronize());   // its content is unknown: never written over
    for (const fs::directory_entry& entry : fs::directory_iterator(file.parent_path()))
        EXPECT_EQ(entry.path(), file);      // nothing renamed or left beside it

    ASSERT_EQ(::chmod(file.c_str(), 0600), 0);
    EXPECT_EQ(ReadFile(file), saved);
    Environment().RecreateContext();
    int32_t value = 0;
    EXPECT_TRUE(BUPrefs::LoadLong("A", value));
    EXPECT_EQ(value, 7);
}
