/*
 * Checks how GetDataFolders finds, builds or refuses the tree of data folders in the test
 * environment's home. The fixture records alerts and can queue the answer a user would give. The
 * folder record is kept between calls, so a test that wants the disk or the preference looked at
 * again recreates the context first. The outcomes covered are a complete tree, an unusable item
 * moved aside and an error that ends start-up.
 */
#include "quotes/CDataFoldersRec.h"

#include "foundation/AlertSeam.h"
#include "foundation/BException.h"
#include "foundation/BUPrefs.h"
#include "tests/foundation/StreamTestSupport.h"
#include "tests/foundation/TestEnvironment.h"

#include <gtest/gtest.h>

#include <fstream>

namespace fs = std::filesystem;

namespace {

class DataFoldersTest : public vexil::test::TestEnvironment
{
protected:
    void SetUp() override
    {
        vexil::test::TestEnvironment::SetUp();
        // The seam is given the address of a member, so TearDown must take it out again before
        // this object goes away.
        vexil::SetAlertSeam(&mAlerts);
    }
    void TearDown() override
    {
        vexil::SetAlertSeam(nullptr);
        vexil::test::TestEnvironment::TearDown();
    }
    fs::path Home() { return Environment().DataHome(); }

    vexil::RecordingAlertSeam mAlerts;
};

TEST_F(DataFoldersTest, FirstCallBuildsTheWholeTree)
{
    const CDataFoldersRec& folders = GetDataFolders();
    const fs::path root = Home() / "Vexil";
    const fs::path workspace = root / "Workspaces" / "Default";
    const std::pair<fs::path, fs::path> expected[] = {
        {folders.root, root},
        {folders.logs, root / "Logs"},
        {folders.customIndicators, root / "Custom Indicators"},
        {folders.criteria, root / "Custom Indicators" / "Criteria"},
        {folders.tradingSystems, root / "Trading Systems"},
        {folders.scans, root / "Scans"},
        {folders.utils, root / "Utils"},
        {folders.dialData, root / "Dial Data"},
        {folders.views, root / "Views"},
        {folders.templates, root / "Templates"},
        {folders.workspaces, root / "Workspaces"},
        {folders.workspace, workspace},
        {folders.quotes, workspace / "Quotes"},
        {folders.charts, workspace / "Charts"},
        {folders.portfolios, workspace / "Portfolios"},
        {folders.systemTests, workspace / "System Tests"},
    };
    // Compares the path in the record first and the disk second, so a folder that is named but not
    // made fails too.
    for (const auto& [got, want] : expected)
    {
        EXPECT_EQ(got, want);
        EXPECT_TRUE(fs::is_directory(want)) << want;
    }
    EXPECT_EQ(folders.workspaceName, BCFString("Default"));
    EXPECT_TRUE(mAlerts.GetAlerts().empty());
    // The same address means that the second call hands back the existing record and does not
    // build another.
    EXPECT_EQ(&GetDataFolders(), &folders);
}

TEST_F(DataFoldersTest, WorkspacePreference)
{
    struct Case { const char* stored; const char* used; };
    // The stored name must be one plain folder name: "Test" is taken as it is, while "..", "." and
    // "a/b" would lead to some other level of the tree and fall back to "Default".
    const Case cases[] = {{"Test", "Test"}, {"", "Default"}, {"..", "Default"}, {".", "Default"}, {"a/b", "Default"}};
    for (const Case& c : cases)
    {
        Environment().RecreateContext();
        // The preference has to be stored before the first GetDataFolders call of the new context,
        // because later calls return the record already built.
        BUPrefs::SaveString(BCFString(vexil::kCurrentWorkspacePrefKey), BCFString(c.stored));
        const CDataFoldersRec& folders = GetDataFolders();
        EXPECT_EQ(folders.workspaceName, BCFString(c.used)) << c.stored;
        EXPECT_EQ(folders.quotes, Home() / "Vexil" / "Workspaces" / c.used / "Quotes") << c.stored;
        EXPECT_TRUE(fs::is_directory(folders.quotes)) << c.stored;
    }
    EXPECT_FALSE(fs::exists(Home() / "Vexil" / "a"));
}

TEST_F(DataFoldersTest, RootWithoutWorkspacesAsks)
{
    const fs::path root = Home() / "Vexil";
    // The root exists but has no Workspaces folder, which is what makes it doubtful enough to ask
    // about.
    fs::create_directories(root);
    std::ofstream(root / "keep.txt") << "mine";

    // Quit: start-up fails and nothing is touched.
    EXPECT_EQ(vexil::test::ThrownCode([] { GetDataFolders(); }), 98763);
    ASSERT_EQ(mAlerts.GetAlerts().size(), 1u);
    EXPECT_EQ(mAlerts.GetAlerts()[0].message, BCFString("The Vexil data folder could not be found."));
    EXPECT_TRUE(mAlerts.GetAlerts()[0].informative.Contains(BCFString::FromUTF8(root.string())));
    EXPECT_TRUE(fs::exists(root / "keep.txt"));
    EXPECT_FALSE(fs::exists(root / "Workspaces"));

    // Create Database: the old folder is kept aside, a new tree is made.
    Environment().RecreateContext();
    // The cancel button stands for Create Database in this alert. The answer must be queued before
    // the call that raises it.
    mAlerts.QueueAnswer(vexil::kAlertCancelButton);
    EXPECT_EQ(GetDataFolders().root, root);
    EXPECT_TRUE(fs::exists(Home() / "Vexil (unusable 1)" / "keep.txt"));
    EXPECT_TRUE(fs::is_directory(root / "Workspaces" / "Default" / "Quotes"));
    EXPECT_FALSE(fs::exists(root / "keep.txt"));
}

TEST_F(DataFoldersTest, UnusableItemsWithoutAsking)
{
    // A plain file of the root's name goes aside silently.
    std::ofstream(Home() / "Vexil") << "not a folder";
    EXPECT_TRUE(fs::is_directory(GetDataFolders().workspace));
    EXPECT_TRUE(fs::is_regular_file(Home() / "Vexil (unusable 1)"));
    EXPECT_TRUE(mAlerts.GetAlerts().empty());

    // A link to a valid data folder elsewhere: that folder is the root.
    Environment().RecreateContext();
    const fs::path elsewhere = Environment().Root() / "elsewhere";
    // The workspaces folder is what lets this one pass as a valid data folder; without it the root
    // would be questioned as in the test above.
    fs::create_directories(elsewhere / "workspaces");
    // The tree built above gives up its name so that the link can take it.
    fs::rename(Home() / "Vexil", Home() / "old");
    fs::create_directory_symlink(elsewhere, Home() / "Vexil");
    const CDataFoldersRec& linked = GetDataFolders();
    // The record holds the resolved target, not the path through the link.
    EXPECT_EQ(linked.root, fs::canonical(elsewhere));
    // "workspaces" in another case is the same folder.
    EXPECT_EQ(linked.workspaces, fs::canonical(elsewhere) / "workspaces");
    EXPECT_TRUE(fs::is_directory(elsewhere / "workspaces" / "Default" / "Charts"));

    // A link that leads nowhere fails without an alert.
    Environment().RecreateContext();
    // Removing a symbolic link deletes the link itself, so the folder it points to stays.
    fs::remove(Home() / "Vexil");
    fs::create_directory_symlink(Environment().Root() / "gone", Home() / "Vexil");
    try {
        GetDataFolders();
        ADD_FAILURE() << "no error";
    } catch (const BException& e) {
        // The same code as when the user quits, but here no alert was raised first.
        EXPECT_EQ(e.GetCode(), 98763);
        EXPECT_EQ(e.GetSubjectName(), BCFString::FromUTF8((Home() / "Vexil").string()));   // the message names it
    }
    EXPECT_TRUE(mAlerts.GetAlerts().empty());
}

} // namespace
