/*
 * Exercises the operations behind a file browser on real files in a scratch folder: listing,
 * finding, naming, renaming, duplicating, deleting and moving. Most tests build a small tree with
 * the fixture's Write and Folder, run one operation and then compare the names and contents left
 * on disk. The operations answer in two ways, with an ItemOutcome for done, refused or nothing to
 * do, and with a thrown BException for bad names and clashes. A portfolio may have a companion
 * file whose name adds " - (Suite)", and several tests check that the two stay together.
 */
#include "quotes/CFileBrowserCatalogInfoRec.h"
#include "quotes/DatabaseItemOperations.h"

#include "containers/BVectorSorted.h"
#include "foundation/BException.h"
#include "foundation/FolderWalk.h"
#include "tests/foundation/TestEnvironment.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace vexil::test {
namespace {

// A document of ours: creator 'VXLa', the type, version 1, an 8-byte fingerprint,
// then four content bytes, so that a restamp has the 24 bytes it needs.
std::string DocumentBytes(const char type[4], char fingerprintByte)
{
    std::string bytes = "VXLa";                  // creator
    // The length is given because a four-character type need not end in a null.
    bytes.append(type, 4);                       // file type
    // The explicit length matters here too: the text starts with null bytes, and without it
    // nothing would be appended.
    bytes.append("\0\0\0\1", 4);                 // version 1
    bytes.append(8, fingerprintByte);            // fingerprint
    bytes.append("data");                        // content
    return bytes;
}

class DatabaseItemsTest : public test::TestEnvironment
{
protected:
    void SetUp() override
    {
        test::TestEnvironment::SetUp();
        mRoot = Environment().Root() / "db";
        fs::create_directories(mRoot);
    }

    // Makes missing parent folders and returns the full path. The temporary stream closes at the
    // end of its statement, so the bytes are on disk before the caller goes on.
    fs::path Write(const fs::path& relative, const std::string& bytes)
    {
        const fs::path p = mRoot / relative;
        fs::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << bytes;
        return p;
    }
    fs::path Folder(const fs::path& relative)
    {
        fs::create_directories(mRoot / relative);
        return mRoot / relative;
    }
    static std::string Read(const fs::path& p)
    {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // Lists one level only, through ListFolderCatalog, so the comparisons in the tests also check
    // the catalog's sort order.
    std::vector<std::string> Names(const fs::path& folder)
    {
        BVectorSorted<CFileBrowserCatalogInfoRec> items(0);
        ListFolderCatalog(folder, items);
        std::vector<std::string> names;
        for (const auto& item : items)
            names.push_back(item.name.ToUTF8());
        return names;
    }

    fs::path mRoot;
    // Rules for the portfolio tests, with no fixed folder set. Under them the suite file follows
    // its portfolio when it is renamed, duplicated, moved or deleted.
    DatabaseItemRules mPortfolios{true, {}};
};

TEST_F(DatabaseItemsTest, ListingTypesItemsAndKeepsNameOrderIgnoringCase)
{
    Write("b.portfolio", "");                              // typed by extension
    Write("Alpha", DocumentBytes("VXLc", 1));              // typed by header
    Write("c.txt", "plain");                               // foreign: type 0
    Folder("Archive");
    // The link points to a folder, yet the table below expects it listed as a non-folder of type
    // 0, so a browser would not descend through it.
    fs::create_directory_symlink(mRoot / "Archive", mRoot / "link");
    BVectorSorted<CFileBrowserCatalogInfoRec> items(0);
    ListFolderCatalog(mRoot, items);
    struct Expected
    {
        const char* name;
        uint8_t isFolder;
        OSType type;
    } expected[] = {{"Alpha", 0, FourCharCode("VXLc")},
                    {"Archive", 1, 0},
                    {"b.portfolio", 0, FourCharCode("VXLp")},
                    {"c.txt", 0, 0},
                    {"link", 0, 0}};
    // Must be fatal, because the loop below indexes five items.
    ASSERT_EQ(items.GetCount(), 5);
    for (int32_t i = 0; i < 5; ++i)
    {
        EXPECT_EQ(items[i].name.ToUTF8(), expected[i].name);
        EXPECT_EQ(items[i].isFolder, expected[i].isFolder) << expected[i].name;
        EXPECT_EQ(items[i].fileType, expected[i].type) << expected[i].name;
    }
    BVectorSorted<CFileBrowserCatalogInfoRec> none(0);
    // A folder that does not exist gives an empty list and no error.
    ListFolderCatalog(mRoot / "missing", none);
    EXPECT_EQ(none.GetCount(), 0);
}

TEST_F(DatabaseItemsTest, FindSearchesFilesBeforeSubfoldersDepthFirstByName)
{
    const OSType portfolio = FourCharCode("VXLp");
    // The files are made in the reverse of the expected search order, so the order of creation
    // cannot produce the right answer by chance.
    Write("b/x/Growth.portfolio", "");
    Write("a/z/Growth.portfolio", "");
    Write("a/GROWTH.portfolio", "");
    Write("a/Other.chartsuite", "");
    // Links are never followed: neither a linked folder listed first nor a linked document.
    fs::create_directory_symlink(mRoot / "b", mRoot / "0 linked folder");
    fs::create_symlink(mRoot / "a" / "z" / "Growth.portfolio", mRoot / "Growth.portfolio");
    fs::path found;
    // The root has only a linked document, which is skipped, so the search enters "a" and takes
    // its own file before looking into "a/z". The match ignores case.
    ASSERT_TRUE(FindFileInFolderTree(mRoot, BCFString("growth.portfolio"), portfolio, found));
    EXPECT_EQ(found, mRoot / "a" / "GROWTH.portfolio");
    fs::remove(mRoot / "a" / "GROWTH.portfolio");
    // With that file gone, "a/z" is searched before "b": one subtree is finished before the next
    // is begun.
    ASSERT_TRUE(FindFileInFolderTree(mRoot, BCFString("Growth.portfolio"), portfolio, found));
    EXPECT_EQ(found, mRoot / "a" / "z" / "Growth.portfolio");
    // The name is there in "a", but its type is not the one asked for, and both must match.
    EXPECT_FALSE(FindFileInFolderTree(mRoot, BCFString("Other.chartsuite"), portfolio, found));
}

TEST_F(DatabaseItemsTest, ARepeatedFindSeesDocumentsAddedAndRemovedSinceTheLastOne)
{
    const OSType portfolio = FourCharCode("VXLp");
    Write("b/Growth.portfolio", "");
    Folder("a");
    // Settled folders and documents, as a database's are: their searches are remembered.
    const auto settled = fs::file_time_type::clock::now() - std::chrono::hours(1);
    // The folders' times are set back along with the document's, since a folder changed moments
    // ago would not count as settled.
    for (const fs::path& p : {mRoot / "a", mRoot / "b", mRoot / "b" / "Growth.portfolio", mRoot})
        fs::last_write_time(p, settled);
    fs::path found;
    ASSERT_TRUE(FindFileInFolderTree(mRoot, BCFString("Growth.portfolio"), portfolio, found));
    EXPECT_EQ(found, mRoot / "b" / "Growth.portfolio");
    // The second, identical search is the one that can be answered from memory, and it must give
    // the same path.
    ASSERT_TRUE(FindFileInFolderTree(mRoot, BCFString("Growth.portfolio"), portfolio, found));
    EXPECT_EQ(found, mRoot / "b" / "Growth.portfolio");

    // Adding the file changes folder "a" but neither the root nor "b", so checking just the folder
    // of the remembered answer would miss it.
    Write("a/Growth.portfolio", "");   // listed before b's: the remembered answer must not hide it
    ASSERT_TRUE(FindFileInFolderTree(mRoot, BCFString("Growth.portfolio"), portfolio, found));
    EXPECT_EQ(found, mRoot / "a" / "Growth.portfolio");

    fs::remove(mRoot / "a" / "Growth.portfolio");
    fs::remove(mRoot / "b" / "Growth.portfolio");
    // With both copies deleted, the remembered path must not be returned either.
    EXPECT_FALSE(FindFileInFolderTree(mRoot, BCFString("Growth.portfolio"), portfolio, found));
}

TEST_F(DatabaseItemsTest, NewFolderNameSkipsTakenNamesIgnoringCase)
{
    Folder("untitled");
    Write("Untitled 1", "");
    BVectorSorted<CFileBrowserCatalogInfoRec> items(0);
    ListFolderCatalog(mRoot, items);
    // "Untitled" clashes with "untitled" and "Untitled 1" is taken as well, so the first free
    // number is 2. A name without a clash comes back unchanged, as "Fresh" does below.
    EXPECT_EQ(ProposeUnusedName(BCFString("Untitled"), items).ToUTF8(), "Untitled 2");
    EXPECT_EQ(ProposeUnusedName(BCFString("Fresh"), items).ToUTF8(), "Fresh");
}

TEST_F(DatabaseItemsTest, RenameChangesCaseInPlaceAndReplacesAnExactClash)
{
    const fs::path growth = Write("Growth.portfolio", "g");
    Write("Growth.portfolio - (Suite)", "gs");
    Write("Value.portfolio", "v");
    Write("Value.portfolio - (Suite)", "vs");

    // This check is exact about case, so the new spelling is not seen as a clash with the file
    // about to be renamed.
    EXPECT_FALSE(ItemNamedExists(mRoot, BCFString("growth.portfolio")));
    std::vector<fs::path> renamed;
    EXPECT_EQ(RenameDatabaseItem(growth, BCFString("growth.portfolio"), mPortfolios, &renamed), ItemOutcome::kDone);
    // The suite was renamed along with its portfolio. "growth" still sorts before "Value", which a
    // plain byte comparison would put the other way round.
    EXPECT_EQ(Names(mRoot), (std::vector<std::string>{"growth.portfolio", "growth.portfolio - (Suite)",
                                                      "Value.portfolio", "Value.portfolio - (Suite)"}));
    // The list of renamed paths ends with the item itself.
    EXPECT_EQ(renamed.back(), mRoot / "growth.portfolio");

    ASSERT_TRUE(ItemNamedExists(mRoot, BCFString("Value.portfolio")));
    // The clash is replaced as a pair: the contents read below are "g" and "gs", so neither the
    // old "v" nor the old "vs" is left.
    EXPECT_EQ(RenameDatabaseItem(mRoot / "growth.portfolio", BCFString("Value.portfolio"), mPortfolios, nullptr),
              ItemOutcome::kDone);
    EXPECT_EQ(Names(mRoot), (std::vector<std::string>{"Value.portfolio", "Value.portfolio - (Suite)"}));
    EXPECT_EQ(Read(mRoot / "Value.portfolio"), "g");
    EXPECT_EQ(Read(mRoot / "Value.portfolio - (Suite)"), "gs");

    // Renaming to the own name must not delete the item as its own clash.
    EXPECT_EQ(RenameDatabaseItem(mRoot / "Value.portfolio", BCFString("Value.portfolio"), mPortfolios, nullptr),
              ItemOutcome::kNothingToDo);
    EXPECT_EQ(Read(mRoot / "Value.portfolio"), "g");
}

TEST_F(DatabaseItemsTest, TypedNamesThatLeaveTheFolderAreRefused)
{
    const fs::path item = Write("sub/Item.portfolio", "i");
    // The name with a null inside needs its length of 3 spelled out, or the string would end after
    // "a". The others are empty, dots, or contain a slash or a colon.
    const std::u16string bad[] = {u"", u".", u"..", u"../Item", u"a/b", std::u16string(u"a\0b", 3), u"a:b"};
    for (const std::u16string& name : bad)
    {
        try
        {
            RenameDatabaseItem(item, BCFString(name), mPortfolios, nullptr);
            ADD_FAILURE() << "accepted a bad name";
        }
        catch (const BException& e)
        {
            EXPECT_EQ(e.GetCode(), kBdNamErr);
        }
    }
    // A refusal must also leave the disk alone: no new entry beside "sub", and the item still
    // under its old name.
    EXPECT_EQ(Names(mRoot), std::vector<std::string>{"sub"});
    EXPECT_EQ(Names(mRoot / "sub"), std::vector<std::string>{"Item.portfolio"});
}

TEST_F(DatabaseItemsTest, TheFixedFolderIsNeverRenamedMovedDeletedOrReplaced)
{
    const fs::path criteria = Folder("Criteria");
    Write("Criteria/keep.custind", "k");
    const fs::path other = Folder("Other");
    const fs::path sub = Folder("Sub");
    Folder("Sub/Criteria");
    // Names one folder by its full path as fixed. "Sub/Criteria" has the same name but another
    // path, so it is an ordinary folder.
    const DatabaseItemRules rules{false, criteria};
    EXPECT_EQ(RenameDatabaseItem(criteria, BCFString("Renamed"), rules, nullptr), ItemOutcome::kRefusedFixed);
    // Here the fixed folder is the clash and not the item: carrying out the rename would replace
    // it.
    EXPECT_EQ(RenameDatabaseItem(other, BCFString("Criteria"), rules, nullptr), ItemOutcome::kRefusedFixed);
    EXPECT_EQ(DeleteDatabaseItem(criteria, rules), ItemOutcome::kRefusedFixed);
    EXPECT_EQ(MoveDatabaseItem(criteria, other, true, rules), ItemOutcome::kRefusedFixed);
    // Moving the ordinary "Criteria" to the root would replace the fixed one. This case throws,
    // even with replacing allowed, where the calls above return an outcome.
    EXPECT_THROW(MoveDatabaseItem(sub / "Criteria", mRoot, true, rules), BException);
    EXPECT_EQ(Read(criteria / "keep.custind"), "k");
    EXPECT_TRUE(fs::is_directory(other));
}

TEST_F(DatabaseItemsTest, DuplicateCopiesThePortfolioAndItsSuiteWithNewFingerprints)
{
    const fs::path growth = Write("Growth.portfolio", DocumentBytes("VXLp", 7));
    Write("Growth.portfolio - (Suite)", DocumentBytes("VXLc", 9));
    const fs::path copy = DuplicateDatabaseItem(growth, mPortfolios);
    // The number goes in front of the extension, so the copy is still typed as a portfolio by its
    // name.
    EXPECT_EQ(copy, mRoot / "Growth 1.portfolio");
    EXPECT_EQ(Names(mRoot), (std::vector<std::string>{"Growth 1.portfolio", "Growth 1.portfolio - (Suite)",
                                                      "Growth.portfolio", "Growth.portfolio - (Suite)"}));
    const std::pair<const char*, std::string> pairs[] = {
        {"Growth 1.portfolio", DocumentBytes("VXLp", 7)},
        {"Growth 1.portfolio - (Suite)", DocumentBytes("VXLc", 9)},
    };
    for (const auto& [name, original] : pairs)
    {
        const std::string bytes = Read(mRoot / name);
        // Must be fatal: on a shorter string the substr calls below could start past the end and
        // throw.
        ASSERT_EQ(bytes.size(), original.size()) << name;
        EXPECT_EQ(bytes.substr(0, 12), original.substr(0, 12)) << name;   // header kept
        EXPECT_NE(bytes.substr(12, 8), original.substr(12, 8)) << name;   // fingerprint new
        EXPECT_EQ(bytes.substr(20), original.substr(20)) << name;         // content kept
    }
}

TEST_F(DatabaseItemsTest, DeleteTakesTheSuiteAlong)
{
    const fs::path growth = Write("Growth.portfolio", "g");
    Write("Growth.portfolio - (Suite)", "gs");
    Write("Folder/inside.portfolio", "i");
    EXPECT_EQ(DeleteDatabaseItem(growth, mPortfolios), ItemOutcome::kDone);
    // The folder is not empty, so the delete has to take its contents as well.
    EXPECT_EQ(DeleteDatabaseItem(mRoot / "Folder", mPortfolios), ItemOutcome::kDone);
    EXPECT_TRUE(Names(mRoot).empty());
}

TEST_F(DatabaseItemsTest, MoveCountsClashesAndReplacesOnlyWhenAsked)
{
    const fs::path dest = Folder("Dest");
    Write("Dest/a.portfolio", "old a");
    Write("Dest/B", "old b");
    // Against "a.portfolio" and "B" in the destination, the first two items clash when case is
    // ignored and the third does not, which gives the count of 2.
    const std::vector<fs::path> items = {Write("A.portfolio", "new a"), Folder("b"), Write("c.portfolio", "c")};
    // The suite is not in the list of items; it has to travel with its portfolio.
    Write("A.portfolio - (Suite)", "new as");
    EXPECT_EQ(CountMoveConflicts(items, dest), 2);

    try
    {
        // The refusal must come before anything is moved, since the loop below moves the same item
        // again and expects it in its old place.
        MoveDatabaseItem(items[0], dest, false, mPortfolios);
        ADD_FAILURE() << "moved over a clash without replacing";
    }
    catch (const BException& e)
    {
        EXPECT_EQ(e.GetCode(), kDupFNErr);
    }
    for (const fs::path& item : items)
        EXPECT_EQ(MoveDatabaseItem(item, dest, true, mPortfolios), ItemOutcome::kDone);
    EXPECT_EQ(Names(mRoot), std::vector<std::string>{"Dest"});
    // The moved items keep their own spelling: the folder "b" has taken the place of the file "B",
    // and "A.portfolio" that of "a.portfolio".
    EXPECT_EQ(Names(dest), (std::vector<std::string>{"A.portfolio", "A.portfolio - (Suite)", "b", "c.portfolio"}));
    EXPECT_EQ(Read(dest / "A.portfolio"), "new a");
}

TEST_F(DatabaseItemsTest, MoveNeverDeletesTheItemItself)
{
    const fs::path outer = Folder("X");
    const fs::path inner = Folder("X/X");
    Write("X/X/keep.portfolio", "k");
    const fs::path file = Write("Here.portfolio", "h");
    struct Case
    {
        fs::path item;
        fs::path destination;
        OSStatus code; // 0: nothing to do
    } cases[] = {
        {inner, mRoot, kDupFNErr},                   // the clash holds the item
        {outer, inner, kDestInsideSourceErr},        // into its own tree
        {file, mRoot, 0},                            // into its own folder
    };
    for (const Case& c : cases)
    {
        if (c.code == 0)
        {
            EXPECT_EQ(MoveDatabaseItem(c.item, c.destination, true, mPortfolios), ItemOutcome::kNothingToDo);
            // An item does not count as a clash with itself, so a user would not be asked about
            // replacing it.
            EXPECT_EQ(CountMoveConflicts({c.item}, c.destination), 0);
            continue;
        }
        try
        {
            // Replacing is allowed in this call, so the error comes from the protection of the
            // item and not from a missing permission.
            MoveDatabaseItem(c.item, c.destination, true, mPortfolios);
            ADD_FAILURE() << c.item;
        }
        catch (const BException& e)
        {
            EXPECT_EQ(e.GetCode(), c.code) << c.item;
        }
    }
    // The contents survive both refused moves and the one that had nothing to do.
    EXPECT_EQ(Read(inner / "keep.portfolio"), "k");
    EXPECT_EQ(Read(file), "h");
}

} // namespace
} // namespace vexil::test
