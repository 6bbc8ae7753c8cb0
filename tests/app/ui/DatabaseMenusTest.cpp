/*
 * Builds a small folder tree on disk, makes the path, document and folder menus from it and
 * compares their item texts with literal lists. Chosen items are turned back into paths through
 * GetMenuItemFileRef, which needs the menu and the item's index from 0. Submenus are filled on
 * demand, so the tests fill one before they read it. Each test releases the top menu when it is
 * done, and submenu pointers taken from it must not be used after that.
 */
#include "app/ui/DatabaseMenus.h"

#include "tests/foundation/TestEnvironment.h"
#include "tests/ui/WindowControllerTestSupport.h"
#include "ui/BCarbonEvent.h"
#include "ui/BMenu.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace vexil::test {
namespace {

constexpr OSType kChoose = FourCharCode("FBDi");
constexpr OSType kPortfolio = FourCharCode("VXLp");

class DatabaseMenusTest : public test::TestEnvironment
{
protected:
    void SetUp() override
    {
        test::TestEnvironment::SetUp();
        test::EnsureApplication();
        mRoot = Environment().Root() / "Portfolios";
        // B is the folder with nothing in it; c holds a subfolder, so it still counts as a parent.
        for (const char* folder : {"A/A1/A2", "B", "c/Empty"})
            fs::create_directories(mRoot / folder);
        // z is written before a, so a menu in creation order would fail. All files have the same
        // content, which leaves only the name to tell a document from note.txt.
        for (const char* file : {"z.portfolio", "a.portfolio", "A/m.portfolio", "A/note.txt"})
            std::ofstream(mRoot / file) << "x";
    }

    // Every item's text ("-" for a separator, "+" after a submenu's parent).
    static std::vector<std::string> Texts(MenuRef menu)
    {
        std::vector<std::string> texts;
        for (int32_t i = 0; i < menu->GetCount(); ++i)
        {
            const MenuItem& item = *menu->GetItem(i);
            // A separator's own text is ignored, and the "+" shows that a submenu exists without
            // filling it.
            texts.push_back(item.separator ? "-" : item.text.ToUTF8() + (item.submenu ? "+" : ""));
        }
        return texts;
    }
    static MenuRef Submenu(MenuRef menu, int32_t index)
    {
        // The parent item keeps ownership; the caller gets a borrowed pointer.
        MenuRef sub = menu->GetItem(index)->submenu.get();
        FillPendingSubmenu(sub);
        return sub;
    }

    fs::path mRoot;
};

TEST_F(DatabaseMenusTest, PathMenuListsTheRootFirstWithEachFolder)
{
    MenuRef menu = MakeFolderPathMenu(mRoot, mRoot / "A" / "A1", kChoose, false);
    EXPECT_EQ(Texts(menu), (std::vector<std::string>{"Portfolios", "A", "A1"}));
    fs::path ref;
    EXPECT_TRUE(GetMenuItemFileRef(HICommand{kChoose, menu, 0}, ref));
    EXPECT_EQ(ref, mRoot);
    // Without a menu there is nothing to look the index up in, so the answer is false.
    EXPECT_FALSE(GetMenuItemFileRef(HICommand{kChoose, nullptr, 0}, ref));
    BMenu::ReleaseMenuRef(menu);
}

TEST_F(DatabaseMenusTest, DocumentMenuListsDocumentsBeforeFoldersAndKeepsEmptySubmenus)
{
    const BCFString label("Growth"), show("Show Portfolios Database");
    MenuRef menu = MakeDocumentTreeMenu(mRoot, kPortfolio, kChoose, &label, &show, false);
    // The label and the show item each bring a separator, which puts the first document at index 4
    // and the first folder at index 6. note.txt is left out.
    EXPECT_EQ(Texts(menu), (std::vector<std::string>{"Growth", "-", "Show Portfolios Database", "-", "a.portfolio",
                                                     "z.portfolio", "A+", "B+", "c+"}));
    // BMenu counts items from 1, so 3 is "Show Portfolios Database", at index 2.
    EXPECT_EQ(BMenu(menu).GetItemRefCon(3), kChoose);
    MenuRef a = Submenu(menu, 6);
    EXPECT_EQ(Texts(a), (std::vector<std::string>{"m.portfolio", "A1+"}));
    fs::path ref;
    EXPECT_TRUE(GetMenuItemFileRef(HICommand{kChoose, a, 0}, ref));
    EXPECT_EQ(ref, mRoot / "A" / "m.portfolio");
    // B has neither documents nor folders, yet its item keeps a submenu, which stays empty once
    // filled.
    EXPECT_TRUE(Texts(Submenu(menu, 7)).empty());
    BMenu::ReleaseMenuRef(menu);
}

TEST_F(DatabaseMenusTest, FolderTreeDisablesTheCurrentLeafAndKeepsParentsChoosable)
{
    struct Case
    {
        fs::path current;
        bool rootEnabled;
        // With the root or the leaf B as current folder, that item is disabled. A is a parent, so
        // making it current disables none of the items checked here.
        bool bEnabled;
    } cases[] = {{mRoot, false, true}, {mRoot / "B", true, false}, {mRoot / "A", true, true}};
    for (const Case& c : cases)
    {
        MenuRef menu = MakeFolderTreeMenu(mRoot, c.current, kChoose, nullptr, nullptr, true);
        EXPECT_EQ(Texts(menu), (std::vector<std::string>{"Portfolios", "-", "A+", "B", "c+"}));
        EXPECT_EQ(menu->GetItem(0)->enabled, c.rootEnabled) << c.current;
        EXPECT_EQ(menu->GetItem(3)->enabled, c.bEnabled) << c.current;
        EXPECT_TRUE(menu->GetItem(2)->enabled) << c.current;
        EXPECT_TRUE(menu->UsesSmallFont());
        MenuRef a = Submenu(menu, 2);
        // A submenu starts with its own folder and a separator; this is how a folder that has
        // subfolders can still be chosen.
        EXPECT_EQ(Texts(a), (std::vector<std::string>{"A", "-", "A1+"}));
        fs::path ref;
        EXPECT_TRUE(GetMenuItemFileRef(HICommand{kChoose, a, 0}, ref));
        EXPECT_EQ(ref, mRoot / "A");
        BMenu::ReleaseMenuRef(menu);
    }
}

TEST_F(DatabaseMenusTest, SubmenusFillWhenTheirStatusIsAskedBeforeShowing)
{
    MenuRef menu = MakeDocumentTreeMenu(mRoot, kPortfolio, kChoose, nullptr, nullptr, false);
    // Without label and show item there are no headers: a.portfolio, z.portfolio, then A at index
    // 2.
    MenuRef a = menu->GetItem(2)->submenu.get();
    // An unfilled submenu holds a single placeholder item, which filling replaces.
    ASSERT_EQ(a->GetCount(), 1);
    BCarbonEvent::ProcessCommandStatus(HICommand{kFillSubmenuCommand, a, 0}, 0, 0);
    EXPECT_EQ(Texts(a), (std::vector<std::string>{"m.portfolio", "A1+"}));
    BMenu::ReleaseMenuRef(menu);
}

} // namespace
} // namespace vexil::test
