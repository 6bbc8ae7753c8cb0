/*
 * Checks the database pop-up menus, both as pop-up objects and through the free functions that
 * build a document menu, against real folders on disk. A test fills the folders it needs with
 * Populate, builds a menu and compares it, flattened by TextsOf to one string per item, with a
 * literal list, so a moved separator or heading fails as surely as a missing file. The fixture
 * registers a browser shower that just records the mode it is given. The last test attaches a
 * pop-up to a combo box in a live window and sends it a command event.
 */
#include "app/ui/FileBrowserPopupSubclasses.h"

#include "app/ui/DatabaseMenus.h"
#include "app/ui/DocumentOpeners.h"
#include "foundation/AliasRecord.h"
#include "quotes/CDataFoldersRec.h"
#include "tests/foundation/TestEnvironment.h"
#include "tests/ui/WindowControllerTestSupport.h"
#include "ui/BCarbonEvent.h"
#include "ui/BMenu.h"
#include "ui/BNibRegistry.h"
#include "ui/BWindowController.h"

#include <gtest/gtest.h>

#include <QComboBox>

#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace vexil::test {
namespace {

constexpr OSType kSubclassChoose = FourCharCode("PpCh");
using Texts = std::vector<std::string>;

// Every item's text ("-" for a separator, "+" after a submenu's parent).
Texts TextsOf(MenuRef menu)
{
    Texts texts;
    for (int32_t i = 0; i < menu->GetCount(); ++i)
    {
        const MenuItem& item = *menu->GetItem(i);
        // The plus belongs to the else branch, so a separator is always the bare dash and its own
        // text is ignored. A folder Sub that opens a submenu gives Sub+, a plain item gives Sub.
        texts.push_back(item.separator ? "-" : item.text.ToUTF8() + (item.submenu ? "+" : ""));
    }
    return texts;
}

// Owns a built menu for the length of a check.
struct OwnedMenu
{
    explicit OwnedMenu(MenuRef m) : menu(m) {}
    // A copy would release the same menu a second time, so each menu gets one holder, which also
    // frees it when a check leaves the scope early.
    ~OwnedMenu() { BMenu::ReleaseMenuRef(menu); }
    MenuRef menu;
};

class FileBrowserPopupSubclassesTest : public test::TestEnvironment
{
protected:
    void SetUp() override
    {
        test::TestEnvironment::SetUp();
        test::EnsureApplication();
        RegisterFrameworkNibs();
        RegisterFileBrowserShower([this](OSType mode) { mShown.push_back(mode); });
    }
    void TearDown() override
    {
        BWindowController::CloseAllWindows();
        test::FlushDeferredDeletes();
        test::TestEnvironment::TearDown();
    }

    // A document of the database's type, one of another type and a subfolder.
    static fs::path Populate(DocumentDatabase database, const char* extension)
    {
        const fs::path folder = GetDocumentDatabaseFolder(database);
        // Makes the database folder along with Sub if it is absent. The streams below create files
        // but no folders, and would fail silently without it.
        fs::create_directories(folder / "Sub");
        std::ofstream(folder / (std::string("Doc.") + extension)) << "x";
        // The foreign file must differ in type from the database's own: it is a dbscan file,
        // except in the scans folder, where it becomes a systest file. No expected list names it,
        // so it shows up as an extra item if the filter lets it through.
        std::ofstream(folder / (std::string(extension) == "dbscan" ? "Other.systest" : "Other.dbscan")) << "x";
        return folder;
    }

    std::vector<OSType> mShown;
};

TEST_F(FileBrowserPopupSubclassesTest, EachPopupShowsItsOwnDatabase)
{
    struct Case
    {
        std::function<std::unique_ptr<DatabaseBrowserPopupMenu>()> make;
        DocumentDatabase database;
        const char* extension;
        // The mode is what ShowDatabase hands to the shower, the code what GetDatabaseCode
        // returns. Codes compare with case: FBTM is system tests and FBtM templates.
        OSType mode;
        OSType code;
        const char* folderName;
        const char* show;
        const char* label;
        // The custom indicators row also expects Criteria, a folder Populate does not make.
        Texts documentItems;   // after the label and show-database headers
        Texts folderItems;     // after the headers, the root and its separator
    } const cases[] = {
        {[] { return std::make_unique<CChartBrowserPopupMenu>(); }, DocumentDatabase::kCharts, "chartsuite", FourCharCode("FBCM"),
         FourCharCode("ChDB"), "Charts", "Show Charts Database", "None", {"Doc.chartsuite", "Sub+"}, {"Sub"}},
        {[] { return std::make_unique<CCustomIndicatorBrowserPopupMenu>(); }, DocumentDatabase::kCustomIndicators,
         "custind", FourCharCode("FBIM"), FourCharCode("InDB"), "Custom Indicators", "Show Custom Indicators Database", "None",
         {"Doc.custind", "Criteria+", "Sub+"}, {"Criteria", "Sub"}},
        {[] { return std::make_unique<CPortfolioBrowserPopupMenu>(); }, DocumentDatabase::kPortfolios, "portfolio",
         FourCharCode("FBPM"), FourCharCode("PtDB"), "Portfolios", "Show Portfolios Database", "None", {"Doc.portfolio", "Sub+"}, {"Sub"}},
        {[] { return std::make_unique<CSystemTestsBrowserPopupMenu>(); }, DocumentDatabase::kSystemTests, "systest",
         FourCharCode("FBTM"), FourCharCode("TsDB"), "System Tests", "Show System Tests Database", "None", {"Doc.systest", "Sub+"}, {"Sub"}},
        {[] { return std::make_unique<CTemplatesBrowserPopupMenu>(); }, DocumentDatabase::kTemplates,
         "charttemplate", FourCharCode("FBtM"), FourCharCode("TpDB"), "Templates", "Show Templates Database", "Factory Default",
         {"Revert to Factory Default", "-", "Doc.charttemplate", "Sub+"}, {"Sub"}},
        {[] { return std::make_unique<CTradingSystemsBrowserPopupMenu>(); }, DocumentDatabase::kTradingSystems,
         "tradingsystem", FourCharCode("FBSY"), FourCharCode("SyDB"), "Trading Systems", "Show Trading Systems Database", "None",
         {"Doc.tradingsystem", "Sub+"}, {"Sub"}},
        {[] { return std::make_unique<CViewsBrowserPopupMenu>(); }, DocumentDatabase::kViews, "portfolioview",
         FourCharCode("FBvM"), FourCharCode("VwDB"), "Views", "Show Views Database", "Factory Default",
         {"Revert to Factory Default", "-", "Doc.portfolioview", "Sub+"}, {"Sub"}},
        {[] { return std::make_unique<CScansBrowserPopupMenu>(); }, DocumentDatabase::kScans, "dbscan",
         FourCharCode("FBSM"), FourCharCode("ScDB"), "Scans", "Show Scans Database", "None", {"Doc.dbscan", "Sub+"}, {"Sub"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.folderName);
        const fs::path folder = Populate(c.database, c.extension);
        EXPECT_EQ(folder.filename(), c.folderName);
        std::unique_ptr<DatabaseBrowserPopupMenu> popup = c.make();
        // Without a control or an alias no file is chosen, so the label checked below is the text
        // for that state: Factory Default for templates and views, None for the others.
        popup->AttachToControl(nullptr, nullptr, false, kSubclassChoose);
        EXPECT_EQ(popup->GetDatabaseCode(), c.code);
        EXPECT_EQ(popup->GetLabel().ToUTF8(), c.label);

        // The four fixed items take indexes 0 to 3, which puts the show item at 2. For charts the
        // whole list is Name, -, Show Charts Database, -, Doc.chartsuite, Sub+.
        Texts expected{"Name", "-", c.show, "-"};
        expected.insert(expected.end(), c.documentItems.begin(), c.documentItems.end());
        OwnedMenu documents(popup->MakeMenu(BCFString("Name")));
        EXPECT_EQ(TextsOf(documents.menu), expected);
        // The show item answers only the pop-up that built it.
        EXPECT_EQ(documents.menu->GetItem(2)->command, kShowDatabaseCommand);
        EXPECT_EQ(documents.menu->GetItem(2)->refCon, kSubclassChoose);

        // The folder menu adds the database's root at index 4 and a separator, then lists folders
        // only: the Doc file is absent and Sub has no submenu.
        expected = {"Name", "-", c.show, "-", c.folderName, "-"};
        expected.insert(expected.end(), c.folderItems.begin(), c.folderItems.end());
        const fs::path disabled = folder / "Sub";
        OwnedMenu folders(popup->FillMenu(BCFString("Name"), &disabled));
        EXPECT_EQ(TextsOf(folders.menu), expected);
        EXPECT_FALSE(folders.menu->GetItem(folders.menu->GetCount() - 1)->enabled);

        mShown.clear();
        popup->ShowDatabase();
        EXPECT_EQ(mShown, std::vector<OSType>{c.mode});
    }
}

TEST_F(FileBrowserPopupSubclassesTest, DocumentMenuExtrasStandInTheirPlaces)
{
    Populate(DocumentDatabase::kTemplates, "charttemplate");
    Populate(DocumentDatabase::kViews, "portfolioview");
    Populate(DocumentDatabase::kPortfolios, "portfolio");
    const BCFString label("Chosen");
    struct Case
    {
        const char* name;
        std::function<MenuRef()> build;
        // Templates put the revert item above their heading, views below it. With a null label and
        // only the third flag set, the templates menu shrinks to its heading and the folder's
        // contents.
        Texts expected;
    } const cases[] = {
        {"templates, all options",
         [&] { return MakeTemplatesDatabaseMenu(kSubclassChoose, &label, true, true, true, true, true); },
         {"Save Current Chart Settings as a Template...", "-", "Chosen", "-", "Show Templates Database", "-",
          "Revert to Factory Default", "-", "Apply Template:", "Doc.charttemplate", "Sub+"}},
        {"templates, header without revert",
         [&] { return MakeTemplatesDatabaseMenu(kSubclassChoose, nullptr, false, false, true, false, false); },
         {"Apply Template:", "Doc.charttemplate", "Sub+"}},
        {"views, all options",
         [&] { return MakeViewsDatabaseMenu(kSubclassChoose, &label, true, true, true, false, true); },
         {"Save Current View As...", "-", "Chosen", "-", "Show Views Database", "-", "Change View To:",
          "Revert to Factory Default", "-", "Doc.portfolioview", "Sub+"}},
        {"replace menu", [&] { return MakePortfoliosDatabaseMenu(FourCharCode("SvAR"), nullptr, false, true); },
         {"Doc.portfolio", "Sub+"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        OwnedMenu menu(c.build());
        EXPECT_EQ(TextsOf(menu.menu), c.expected);
    }
    // The loop has released its menus, so the full views menu is built again. The save item is 0
    // and the separators are 1, 3 and 5, which puts the heading at 6 and the revert item at 7.
    OwnedMenu views(MakeViewsDatabaseMenu(kSubclassChoose, &label, true, true, true, false, true));
    const MenuItem& header = *views.menu->GetItem(6);
    const MenuItem& revert = *views.menu->GetItem(7);
    EXPECT_FALSE(header.enabled);
    EXPECT_EQ(revert.command, kChooseNoFileCommand);
    EXPECT_EQ(revert.refCon, kSubclassChoose);
    EXPECT_EQ(views.menu->GetItem(0)->command, FourCharCode("SvVw"));
}

TEST_F(FileBrowserPopupSubclassesTest, RevertingATemplateShowsFactoryDefaultAgain)
{
    const fs::path folder = Populate(DocumentDatabase::kTemplates, "charttemplate");
    auto* window = new BWindowController;
    window->Open();
    auto* combo = new QComboBox(window->GetWindowRef());
    CTemplatesBrowserPopupMenu popup;
    StHandleHolder alias(NewAliasRecordHandle(folder / "Doc.charttemplate"));
    popup.AttachToControl(combo, alias.Get(), false, kSubclassChoose);
    EXPECT_EQ(popup.GetPopup().GetSelectedItemText().ToUTF8(), "Doc.charttemplate");

    // The pop-up keeps this menu, so it is not put in an OwnedMenu.
    MenuRef menu = popup.GetPopup().GetMenuRefData();
    // Index 4 follows the label, a separator, the show item and another separator. Asserted
    // because the command below names the item by the same index.
    ASSERT_EQ(menu->GetItem(4)->text.ToUTF8(), "Revert to Factory Default");
    BCarbonEvent event(kEventClassCommand, kEventCommandProcess);
    event.SetHICommandParam(kEventParamDirectObject, HICommand{kChooseNoFileCommand, menu, 4});
    // Sent to the window and not to the pop-up itself, which has to pick the command up from
    // there.
    event.SendToTarget(window->GetEventTarget());
    EXPECT_EQ(popup.GetPopup().GetSelectedItemText().ToUTF8(), "Factory Default");
    // A null alias stands for no file.
    EXPECT_EQ(popup.GetChosenAlias(), nullptr);
}

} // namespace
} // namespace vexil::test
