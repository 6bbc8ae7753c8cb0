#pragma once
// Test set-up shared by every test that touches process-wide objects: a fresh
// temporary folder with XDG_CONFIG_HOME and XDG_DATA_HOME pointing into it,
// and a fresh process context, both gone at the end of the test.

#include "foundation/ProcessContext.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

namespace vexil::test {

// The environment for one test, as an object for fixtures that derive from
// something else.
class ScopedTestEnvironment
{
public:
    ScopedTestEnvironment()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "vexil-test-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            throw std::runtime_error("cannot make a temporary folder");
        mRoot = pattern;
        std::filesystem::create_directories(ConfigHome());
        std::filesystem::create_directories(DataHome());
        Redirect("XDG_CONFIG_HOME", ConfigHome(), mOldConfig);
        Redirect("XDG_DATA_HOME", DataHome(), mOldData);
        RecreateContext();
    }

    ~ScopedTestEnvironment()
    {
        mContext.reset();
        Restore("XDG_CONFIG_HOME", mOldConfig);
        Restore("XDG_DATA_HOME", mOldData);
        std::error_code ec;
        std::filesystem::remove_all(mRoot, ec);
    }

    ScopedTestEnvironment(const ScopedTestEnvironment&) = delete;
    ScopedTestEnvironment& operator=(const ScopedTestEnvironment&) = delete;

    // Ends the current context (without synchronising) and starts a new one, as
    // a restart of the program would; files on disk stay.
    void RecreateContext()
    {
        mContext.reset();
        mContext = std::make_unique<ProcessContext>();
    }

    ProcessContext& Context() { return *mContext; }
    const std::filesystem::path& Root() const { return mRoot; }
    std::filesystem::path ConfigHome() const { return mRoot / "config"; }
    std::filesystem::path DataHome() const { return mRoot / "data"; }
    std::filesystem::path PreferencesFile() const { return ConfigHome() / kPreferencesFileName; }
    // Where a test puts a picture or printout made to be looked at: the folder
    // VEXIL_TEST_ARTEFACTS names when set (kept after the run), otherwise this
    // environment's own folder, removed with it.
    std::filesystem::path ArtefactFile(const std::string& name) const
    {
        const char* kept = std::getenv("VEXIL_TEST_ARTEFACTS");
        if (kept == nullptr || *kept == '\0')
            return mRoot / name;
        // A kept folder that does not exist yet is made, so a save does not fail
        // for the setting's sake.
        std::filesystem::create_directories(kept);
        return std::filesystem::path(kept) / name;
    }

private:
    static void Redirect(const char* name, const std::filesystem::path& to, std::optional<std::string>& old)
    {
        if (const char* value = std::getenv(name))
            old = value;
        ::setenv(name, to.c_str(), 1);
    }

    static void Restore(const char* name, const std::optional<std::string>& old)
    {
        if (old)
            ::setenv(name, old->c_str(), 1);
        else
            ::unsetenv(name);
    }

    std::filesystem::path mRoot;
    std::optional<std::string> mOldConfig;
    std::optional<std::string> mOldData;
    std::unique_ptr<ProcessContext> mContext;
};

// The fixture form: derive a test fixture from it, or use TEST_F(TestEnvironment, ...).
class TestEnvironment : public ::testing::Test
{
protected:
    void SetUp() override { mEnvironment = std::make_unique<ScopedTestEnvironment>(); }
    void TearDown() override { mEnvironment.reset(); }

    ScopedTestEnvironment& Environment() { return *mEnvironment; }

private:
    std::unique_ptr<ScopedTestEnvironment> mEnvironment;
};

} // namespace vexil::test
