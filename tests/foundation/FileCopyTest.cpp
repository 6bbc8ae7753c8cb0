/*
 * Checks copying, deleting and walking of folder trees on real files below a temporary root. The
 * tests lay out files, links and locked files, call one function and then look at both the
 * returned code and what is on disk, because a refusal must also leave the disk as it was. Most
 * functions report by a number, 0 for success; MakeSubfolderRef throws instead.
 */
#include "foundation/FileCopy.h"

#include "FileTestTools.h"
#include "foundation/BCFString.h"
#include "foundation/BException.h"
#include "foundation/FolderWalk.h"

#include <sstream>
#include <sys/stat.h>

namespace fs = std::filesystem;
using vexil::test::Bytes;

namespace
{
class FileCopyTest : public vexil::test::FileTest
{
};

size_t CountEntries(const fs::path& folder)
{
    size_t n = 0;
    for (auto it = fs::recursive_directory_iterator(folder); it != fs::recursive_directory_iterator(); ++it)
        ++n;
    return n;
}
} // namespace

TEST_F(FileCopyTest, RefusedDestinations)
{
    const fs::path top = Folder("top/sub");
    const fs::path file = Put("file");
    const size_t before = CountEntries(Root());
    // Three refusals: a folder copied into its own subfolder, which would otherwise keep growing
    // as it is copied, a destination that is a file, and an empty source path. The entry count
    // below shows that none left a partial copy.
    EXPECT_EQ(FSCopyObject(Root() / "top", top, 0, vexil::DuplicateAction::kRename, nullptr, nullptr), -1234);
    EXPECT_EQ(FSCopyObject(Root() / "top", file, 0, vexil::DuplicateAction::kRename, nullptr, nullptr), -1407);
    EXPECT_EQ(FSCopyObject({}, Root(), 0, vexil::DuplicateAction::kRename, nullptr, nullptr), -50);
    EXPECT_EQ(CountEntries(Root()), before);
}

TEST_F(FileCopyTest, NameConflictNumbering)
{
    // The copy goes into the folder that already holds the original, so the name is taken. The
    // number goes before the last extension, "a.b.c" giving "a.b 1.c"; a leading dot starts no
    // extension, so ".profile" is numbered at its end.
    const struct
    {
        const char* name;
        const char* copy;
    } cases[] = {{"Notes.txt", "Notes 1.txt"}, {".profile", ".profile 1"}, {"Data", "Data 1"},
                 {"a.b.c", "a.b 1.c"}};
    for (const auto& c : cases)
    {
        const fs::path p = Put(c.name, {1});
        fs::path copy;
        ASSERT_EQ(FSCopyObject(p, Root(), 0, vexil::DuplicateAction::kRename, &copy, nullptr), 0) << c.name;
        EXPECT_EQ(copy, Root() / c.copy);
        EXPECT_EQ(Get(copy), Bytes{1});
    }
}

TEST_F(FileCopyTest, TreeIsCopiedDepthFirstWithoutFollowingLinks)
{
    Put("src/a/deep/f1", {1});
    Put("src/b/f2", {2, 2});
    const fs::path locked = Put("src/locked", {3});
    // Locked only after Put has written the content. The copy must be filled first and locked last
    // for the same reason.
    fs::permissions(locked, fs::perms::owner_write, fs::perm_options::remove);
    Put("secret/s", {9});
    fs::create_directory_symlink(Root() / "secret", Root() / "src/link");
    Folder("dst");
    std::ostringstream trace;
    fs::path copy;
    ASSERT_EQ(FSCopyObject(Root() / "src", Root() / "dst", 0, vexil::DuplicateAction::kRename, &copy, &trace), 0);
    EXPECT_EQ(copy, Root() / "dst/src");
    EXPECT_EQ(Get(copy / "a/deep/f1"), Bytes{1});
    EXPECT_EQ(Get(copy / "b/f2"), (Bytes{2, 2}));
    EXPECT_TRUE(vexil::IsLockedPath(copy / "locked"));
    EXPECT_TRUE(fs::is_symlink(copy / "link"));
    const std::string t = trace.str();
    const size_t a = t.find("src/a\n"), deep = t.find("src/a/deep\n"), b = t.find("src/b\n");
    // The line break in the searched text keeps "src/a" from matching "src/a/deep". Depth first
    // means that deep comes before its parent's sibling b.
    EXPECT_TRUE(a < deep && deep < b) << t;
    // The four are src, a, deep and b; the link to a folder is not counted.
    EXPECT_NE(t.find("FSCopyFolder -- 4 folders were found"), std::string::npos) << t;
}

TEST_F(FileCopyTest, DeleteFolderTree)
{
    const fs::path locked = Put("tree/sub/locked", {1});
    fs::permissions(locked, fs::perms::owner_write, fs::perm_options::remove);
    const fs::path kept = Put("kept/file", {1});
    fs::create_directory_symlink(Root() / "kept", Root() / "tree/link");
    // The locked file inside does not stop the deletion.
    EXPECT_EQ(FSDeleteFolderTree(Root() / "tree"), 0);
    EXPECT_FALSE(fs::exists(Root() / "tree"));
    EXPECT_TRUE(fs::exists(kept)); // the link went, not what it pointed to
    EXPECT_EQ(FSDeleteFolderTree(kept), -120);
    EXPECT_TRUE(fs::exists(kept));
}

TEST_F(FileCopyTest, WalksCountAndStop)
{
    Put("w/1");
    Put("w/2");
    Put("w/sub/3");
    Put("w/sub/x.portfolio");
    // The third argument limits the depth: 0 stays in w itself and finds 2 files, 99 also reaches
    // sub and finds 4. Type 0 takes all files. The empty x.portfolio has no header, so its
    // extension gives it the type.
    EXPECT_EQ(CountFilesInFolder(Root() / "w", 0, 0, 0), 2);
    EXPECT_EQ(CountFilesInFolder(Root() / "w", 0, 99, 0), 4);
    EXPECT_EQ(CountFilesInFolder(Root() / "w", FourCharCode("VXLp"), 99, 0), 1);
    int visited = 0;
    // A nonzero result from the callback ends the walk and is returned: the third file gives 5, so
    // the fourth is not visited.
    EXPECT_EQ(ForEachFileInFolder(Root() / "w", [&](const fs::path&) { return ++visited == 3 ? 5 : 0; }, 0, 99, 0), 5);
    EXPECT_EQ(visited, 3);
    // The walk needs a folder. Given a file it fails without calling back, so visited stays 3.
    EXPECT_EQ(ForEachFileInFolder(Root() / "w/1", [&](const fs::path&) { return ++visited; }, 0, 99, 0), -9999);
    EXPECT_EQ(visited, 3);
}

TEST_F(FileCopyTest, CatalogEdges)
{
    Put("taken");
    // A file of that name is an error whether or not creating is allowed.
    for (bool create : {false, true})
    {
        try
        {
            MakeSubfolderRef(Root(), BCFString("taken"), create);
            ADD_FAILURE();
        }
        catch (const BException& e)
        {
            EXPECT_EQ(e.code, -48);
        }
    }
    EXPECT_EQ(MakeSubfolderRef(Root(), BCFString("made"), true), Root() / "made");
    EXPECT_EQ(GetFSRefName({}).GetLength(), 0);
    EXPECT_EQ(SetFileCreatorAndType(Root() / "made", 0, FourCharCode("VXLq")), -1302);

    struct stat first, second;
    ASSERT_EQ(FSBumpContentModDate(Root() / "made"), 0);
    ::stat((Root() / "made").c_str(), &first);
    ASSERT_EQ(FSBumpContentModDate(Root() / "made"), 0);
    ::stat((Root() / "made").c_str(), &second);
    // Within the same second the second bump moves one second ahead; in the
    // next second it lands there anyway.
    EXPECT_EQ(second.st_mtim.tv_sec, first.st_mtim.tv_sec + 1);
}
