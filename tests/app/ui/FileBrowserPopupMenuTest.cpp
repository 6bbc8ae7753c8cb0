/*
 * Runs a pop-up menu of documents attached to a combo box in a real window. Choosing an item sends
 * a command event to the window, after which the pop-up must show the chosen name in item one and
 * hold the matching alias. TestPopup supplies the menu from a folder on disk, and an application
 * event whose kind is its database code makes the pop-up build it again. Item numbers in the tests
 * rely on the headers keeping the same layout after each rebuild.
 */
#include "app/ui/CFileBrowserPopupMenu.h"

#include "app/ui/DatabaseMenus.h"
#include "foundation/AliasRecord.h"
#include "foundation/FolderWalk.h"
#include "tests/foundation/TestEnvironment.h"
#include "tests/ui/WindowControllerTestSupport.h"
#include "ui/BCarbonEvent.h"
#include "ui/BMenu.h"
#include "ui/BNibRegistry.h"
#include "ui/BWindowController.h"

#include <gtest/gtest.h>

#include <QComboBox>

#include <fstream>

namespace fs = std::filesystem;

namespace vexil::test {
namespace {

constexpr OSType kPopupChoose = FourCharCode("PfCh");
constexpr OSType kPortfolioType = FourCharCode("VXLp");
constexpr OSType kPortfolioDatabase = FourCharCode("PtDB");

// A portfolio chooser with a "no choice" item after the headers.
class TestPopup : public CFileBrowserPopupMenu
{
public:
    explicit TestPopup(fs::path root) : mRoot(std::move(root)) {}
    OSType GetDatabaseCode() override { return kPortfolioDatabase; }
    // The shown name becomes item one of a newly built menu, and the folder is read again each
    // time, so new files appear after a rebuild.
    MenuRef MakeMenu(const BCFString& shownName) override
    {
        const BCFString show("Show Portfolios Database");
        MenuRef menu = MakeDocumentTreeMenu(mRoot, kPortfolioType, GetCommand(), &shownName, &show, false);
        // The four headers are name, separator, show item and separator. Inserting after item 4
        // makes this item 5 and moves the first document to 6.
        BMenu(menu).InsertItem(BCFString("No Portfolio"), 4, kChooseNoFileCommand, kMenuItemAttrIgnoreMeta);
        // The refCon gets the pop-up's command, since the item was not made by
        // MakeDocumentTreeMenu and has to be given it here.
        BMenu(menu).SetItemRefCon(5, GetCommand());
        return menu;
    }

private:
    fs::path mRoot;
};

class FileBrowserPopupMenuTest : public test::TestEnvironment
{
protected:
    void SetUp() override
    {
        test::TestEnvironment::SetUp();
        test::EnsureApplication();
        RegisterFrameworkNibs();
        mRoot = Environment().Root() / "Portfolios";
        fs::create_directories(mRoot);
        for (const char* file : {"a.portfolio", "b.portfolio"})
            std::ofstream(mRoot / file) << "x";
        mWindow = new BWindowController;
        mWindow->Open();
        // The combo box is a child of the window's widget and is deleted along with it, so the
        // fixture must not delete it.
        mCombo = new QComboBox(mWindow->GetWindowRef());
    }
    void TearDown() override
    {
        // The pop-up goes first, while the combo box it is attached to still exists; closing the
        // windows takes the combo box away.
        mPopup.reset();
        BWindowController::CloseAllWindows();
        test::FlushDeferredDeletes();
        test::TestEnvironment::TearDown();
    }

    // A null name attaches the pop-up without an alias, so it starts with no document chosen.
    void Attach(const char* chosen)
    {
        mPopup = std::make_unique<TestPopup>(mRoot);
        StHandleHolder alias(chosen != nullptr ? NewAliasRecordHandle(mRoot / chosen) : nullptr);
        mPopup->AttachToControl(mCombo, alias.Get(), false, kPopupChoose);
    }
    // Chooses the item (from 1) of the pop-up's menu as the toolkit would.
    void Choose(uint16_t item)
    {
        MenuRef menu = mPopup->GetPopup().GetMenuRefData();
        BCarbonEvent event(kEventClassCommand, kEventCommandProcess);
        // Tests count items from 1 as the menu shows them, while the model and the command's index
        // count from 0; item 7 is sent as index 6.
        event.SetHICommandParam(kEventParamDirectObject, HICommand{menu->GetItem(item - 1)->command, menu, item - 1});
        event.SendToTarget(mWindow->GetEventTarget());
    }
    BCFString Shown() { return mPopup->GetPopup().GetSelectedItemText(); }

    fs::path mRoot;
    BWindowController* mWindow = nullptr;
    QComboBox* mCombo = nullptr;
    std::unique_ptr<TestPopup> mPopup;
};

TEST_F(FileBrowserPopupMenuTest, ChoosingADocumentThenNoneShowsEachInItemOne)
{
    Attach("a.portfolio");
    // Name, separator, show database, separator, no choice, then the documents.
    EXPECT_EQ(mPopup->GetPopup().CountItems(), 7);
    EXPECT_EQ(Shown().ToUTF8(), "a.portfolio");
    // Five fixed items come first, so a.portfolio is 6 and b.portfolio is 7.
    Choose(7);
    EXPECT_EQ(Shown().ToUTF8(), "b.portfolio");
    EXPECT_EQ(GetAliasFileName(mPopup->GetChosenAlias()).ToUTF8(), "b.portfolio");
    Choose(5);
    // Item one shows "None", not the chosen item's own text "No Portfolio".
    EXPECT_EQ(Shown().ToUTF8(), "None");
    EXPECT_EQ(mPopup->GetChosenAlias(), nullptr);
}

TEST_F(FileBrowserPopupMenuTest, OnlyItsOwnDatabaseChangeRebuildsTheMenu)
{
    Attach(nullptr);
    EXPECT_EQ(Shown().ToUTF8(), "None");
    std::ofstream(mRoot / "c.portfolio") << "x";
    // Another database's code as the event kind: the menu must stay at 7 items although the new
    // file is already on disk.
    BCarbonEvent(kEventClassCRVN, FourCharCode("VwDB")).SendToApplication();
    EXPECT_EQ(mPopup->GetPopup().CountItems(), 7);
    BCarbonEvent(kEventClassCRVN, kPortfolioDatabase).SendToApplication();
    // The pop-up's own code makes it read the folder again, and c.portfolio becomes the eighth
    // item.
    EXPECT_EQ(mPopup->GetPopup().CountItems(), 8);
    // The rebuild keeps the current choice, here none, instead of falling to the first document.
    EXPECT_EQ(Shown().ToUTF8(), "None");
}

} // namespace
} // namespace vexil::test
