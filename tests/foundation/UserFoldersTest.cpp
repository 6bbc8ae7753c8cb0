/*
 * Checks which paths count as lying in the user's own folders, and which permission bits new
 * folders and copied trees get inside and outside them. The fixture points XDG_CACHE_HOME into the
 * environment's root and fixes the umask before each test body, then puts both back. Both belong
 * to the whole process, so a value left behind would reach the tests that run later.
 */
#include "foundation/UserFolders.h"

#include "foundation/FileCopy.h"
#include "tests/foundation/TestEnvironment.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <tuple>

namespace fs = std::filesystem;

namespace vexil::test {
namespace {

// Uses lstat, so a symbolic link is judged by its own mode and not by its target's. The mask drops
// the file type bits. A path that can't be read gives 0, which fails a comparison with 0700 or
// 0644 instead of passing by accident.
mode_t PermissionsOf(const fs::path& path)
{
    struct stat status{};
    return ::lstat(path.c_str(), &status) == 0 ? status.st_mode & 07777 : 0u;
}

class UserFoldersTest : public TestEnvironment
{
protected:
    void SetUp() override
    {
        TestEnvironment::SetUp();
        // The value is copied into a string because setenv below may invalidate the pointer getenv
        // returned.
        if (const char* old = std::getenv("XDG_CACHE_HOME"))
            mOldCache = old;
        ::setenv("XDG_CACHE_HOME", (Root() / "cache").c_str(), 1);
        // With 022 a plain create gives 0755 for folders, which the checks outside the data folder
        // rely on. umask returns the mask it replaces, kept for TearDown.
        mOldMask = ::umask(022);
    }

    void TearDown() override
    {
        ::umask(mOldMask);
        if (mOldCache)
            ::setenv("XDG_CACHE_HOME", mOldCache->c_str(), 1);
        else
            ::unsetenv("XDG_CACHE_HOME");
        TestEnvironment::TearDown();
    }

    fs::path Root() { return Environment().Root(); }
    fs::path Data() { return Environment().DataHome(); }

    // Empty means the variable was not set at all, so TearDown removes it instead of setting it to
    // an empty string.
    std::optional<std::string> mOldCache;
    mode_t mOldMask = 022;
};

TEST_F(UserFoldersTest, TheUsersOwnFoldersAreFoundByNameAndThroughLinks)
{
    fs::create_directories(Root() / "elsewhere");
    fs::create_directories(Root() / "outside");
    // Makes the data folder lead out to "elsewhere", so paths there count as the user's own
    // although their text doesn't lie under the data folder.
    fs::create_directory_symlink(Root() / "elsewhere", Data() / "Vexil");
    fs::create_directory_symlink(Data(), Root() / "data link");
    // A comparison of path text alone would get several rows wrong: ".." climbs back out of the
    // data folder, and "datax" merely starts with the same letters.
    const struct
    {
        fs::path path;
        bool own;
    } cases[] = {
        {Data(), true},
        {Data() / "Vexil" / "Workspaces" / "new", true},
        {Environment().ConfigHome() / "com.corvane.vexil.plist", true},
        {Root() / "cache" / "vexil", true},
        {Root() / "data" / ".." / "outside" / "x", false},
        {Root() / "outside" / "x", false},
        {Root() / "datax" / "x", false},
        // The data root a link in the data folder leads to, and the data folder by another name.
        {Root() / "elsewhere" / "Workspaces", true},
        {Root() / "data link" / "x", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsInUsersOwnFolders(c.path), c.own) << c.path;
}

TEST_F(UserFoldersTest, MadeFoldersAndCopiesAreClosedOnlyInTheUsersOwnFolders)
{
    std::error_code ec;
    // Taken before MakeFolders runs, to show that a folder which already exists keeps its mode.
    const mode_t dataHomeMode = PermissionsOf(Data());
    ASSERT_TRUE(MakeFolders(Data() / "a" / "b", ec)) << ec.message();
    EXPECT_EQ(PermissionsOf(Data() / "a"), 0700u);
    EXPECT_EQ(PermissionsOf(Data() / "a" / "b"), 0700u);
    EXPECT_EQ(PermissionsOf(Data()), dataHomeMode);   // there before: left as it was
    ASSERT_TRUE(MakeFolders(Root() / "out" / "b", ec)) << ec.message();
    EXPECT_EQ(PermissionsOf(Root() / "out" / "b"), 0755u);
    std::ofstream(Root() / "file") << "x";
    // A regular file stands where a parent folder is needed, so the call must return false and set
    // the error code.
    EXPECT_FALSE(MakeFolders(Root() / "file" / "b", ec));
    EXPECT_TRUE(ec);

    // A copy made in the data folder is closed whatever the source allowed; one made
    // elsewhere keeps the source's modes.
    fs::create_directories(Root() / "source" / "inner");
    std::ofstream(Root() / "source" / "inner" / "doc") << "x";
    ::chmod((Root() / "source" / "inner" / "doc").c_str(), 0644);
    // Both destinations were made by the MakeFolders calls above. The source is the same each
    // time, so the differing modes come from the destination alone.
    for (const auto& [folder, folderMode, fileMode] :
         {std::tuple{Data() / "a", 0700u, 0600u}, std::tuple{Root() / "out", 0755u, 0644u}})
    {
        SCOPED_TRACE(folder.native());
        ASSERT_EQ(FSCopyObject(Root() / "source", folder, 0, DuplicateAction::kRename, nullptr, nullptr), 0);
        EXPECT_EQ(PermissionsOf(folder / "source"), folderMode);
        EXPECT_EQ(PermissionsOf(folder / "source" / "inner"), folderMode);
        EXPECT_EQ(PermissionsOf(folder / "source" / "inner" / "doc"), fileMode);
    }
}

} // namespace
} // namespace vexil::test
